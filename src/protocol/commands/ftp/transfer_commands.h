#pragma once
// The commands that open, end and give up a file transfer. The data itself
// travels in binary chunks (comm/ftp/ftp_chunk.h), never as JSON.

#include "protocol/command.h"

#include <QString>

namespace mahal {

// The application's request to open a transfer, and the board's answer
// (which sets "buff", "tag" and, for a read, "size").
class COMM_FTP_START : public Command {
public:
    COMM_FTP_START(std::int64_t buff, std::int64_t size, std::int64_t tag, std::int64_t rw,
                   std::int64_t key, bool replace, QString path, bool crc,
                   std::optional<std::int64_t> r = std::nullopt,
                   std::optional<std::int64_t> tick = std::nullopt)
        : Command(r, tick), buff(buff), size(size), tag(tag), rw(rw), key(key), replace(replace),
          path(std::move(path)), crc(crc) {}
    // Every key of the body is required with its type; "r" absent: -1.
    static COMM_FTP_START fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_START; }
    Json toJson() const override;

    std::int64_t buff = 0;
    std::int64_t size = 0;
    std::int64_t tag = 0;
    std::int64_t rw = 0;
    std::int64_t key = 0;
    bool replace = false;
    QString path;
    bool crc = true;
};

// The commands that name a transfer by its "tag" and "key" alone; they differ
// in which of the two a reply must carry.
class FtpTagKeyCommand : public Command {
public:
    FtpTagKeyCommand(std::int64_t tag, std::int64_t key, std::optional<std::int64_t> r,
                     std::optional<std::int64_t> tick)
        : Command(r, tick), tag(tag), key(key) {}
    // {"tag", "key", "r", "tick", "user"}
    Json toJson() const override;

    std::int64_t tag = 0;
    std::int64_t key = 0;

protected:
    // Reads "tag" and "key" (each required, or absent as 0) and the common
    // keys ("r" absent: -1).
    void readTagKey(const Json& j, const char* what, bool tagRequired, bool keyRequired);
};

// The end of a transfer, from either side.
class COMM_FTP_DONE : public FtpTagKeyCommand {
public:
    explicit COMM_FTP_DONE(std::int64_t tag, std::int64_t key = 0, std::optional<std::int64_t> r = std::nullopt,
                           std::optional<std::int64_t> tick = std::nullopt)
        : FtpTagKeyCommand(tag, key, r, tick) {}
    // "tag" is required; "key" absent: 0; "r" absent: -1.
    static COMM_FTP_DONE fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_DONE; }
};

// The application gives a transfer up (the board may send it too).
class COMM_FTP_CANCEL : public FtpTagKeyCommand {
public:
    COMM_FTP_CANCEL(std::int64_t tag, std::int64_t key, std::optional<std::int64_t> r = std::nullopt,
                    std::optional<std::int64_t> tick = std::nullopt)
        : FtpTagKeyCommand(tag, key, r, tick) {}
    // "tag" absent: 0, "key" required.
    static COMM_FTP_CANCEL fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_CANCEL; }
};

// A board's failure report; only read.
class COMM_FTP_FAILED : public FtpTagKeyCommand {
public:
    COMM_FTP_FAILED(std::int64_t tag, std::int64_t key, std::optional<std::int64_t> r = std::nullopt,
                    std::optional<std::int64_t> tick = std::nullopt)
        : FtpTagKeyCommand(tag, key, r, tick) {}
    // "key" required; "tag" absent: 0; "r" absent: -1.
    static COMM_FTP_FAILED fromJson(const Json& j);
    CommandTypes commandType() const override { return CommandTypes::COMM_FTP_FAILED; }
};

}  // namespace mahal
