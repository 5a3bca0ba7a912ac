/*
 * Reads and writes the JSON that opens and closes a transfer. The done, cancel and failed commands
 * share one body, so their toJson and readTagKey live in FtpTagKeyCommand, and each fromJson only
 * chooses which of the two keys must be present.
 */
#include "protocol/commands/ftp/transfer_commands.h"

#include "core/json.h"

namespace mahal {

COMM_FTP_START COMM_FTP_START::fromJson(const Json& j) {
    json_read::requireObject(j, "COMM_FTP_START");
    // The keys are read as constructor arguments, whose evaluation order C++ leaves open, so with
    // several bad keys the one named in the error may vary.
    COMM_FTP_START c(json_read::requiredInteger(j, "buff"), json_read::requiredInteger(j, "size"),
                     json_read::requiredInteger(j, "tag"), json_read::requiredInteger(j, "rw"),
                     json_read::requiredInteger(j, "key"), json_read::requiredBoolean(j, "replace"),
                     json_read::requiredText(j, "path"), json_read::requiredBoolean(j, "crc"));
    c.readCommon(j);
    return c;
}

Json COMM_FTP_START::toJson() const {
    Json j = Json::object();
    j["buff"] = buff;
    j["size"] = size;
    j["tag"] = tag;
    j["rw"] = rw;
    j["key"] = key;
    j["replace"] = replace;
    j["path"] = toStd(path);
    j["crc"] = crc;
    appendCommon(j);
    return j;
}

Json FtpTagKeyCommand::toJson() const {
    Json j = Json::object();
    j["tag"] = tag;
    j["key"] = key;
    appendCommon(j);
    return j;
}

void FtpTagKeyCommand::readTagKey(const Json& j, const char* what, bool tagRequired, bool keyRequired) {
    json_read::requireObject(j, what);
    tag = tagRequired ? json_read::requiredInteger(j, "tag") : json_read::integer(j, "tag", 0);
    key = keyRequired ? json_read::requiredInteger(j, "key") : json_read::integer(j, "key", 0);
    readCommon(j);
}

COMM_FTP_DONE COMM_FTP_DONE::fromJson(const Json& j) {
    // The zero is a placeholder that readTagKey overwrites: {"tag": 7} gives tag 7 and key 0,
    // while a reply without "tag" throws.
    COMM_FTP_DONE c(0);
    c.readTagKey(j, "COMM_FTP_DONE", true, false);
    return c;
}

COMM_FTP_CANCEL COMM_FTP_CANCEL::fromJson(const Json& j) {
    COMM_FTP_CANCEL c(0, 0);
    c.readTagKey(j, "COMM_FTP_CANCEL", false, true);
    return c;
}

COMM_FTP_FAILED COMM_FTP_FAILED::fromJson(const Json& j) {
    COMM_FTP_FAILED c(0, 0);
    c.readTagKey(j, "COMM_FTP_FAILED", false, true);
    return c;
}

}  // namespace mahal
