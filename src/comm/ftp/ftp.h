#pragma once
// File transfer to and from one board over the board command channel.
//
// A transfer opens with COMM_FTP_START, its data travels in binary chunks of
// at most 1024 bytes (ftp_chunk.h), and it ends with COMM_FTP_DONE. The board
// sets the pace: its answer to the start gives the window in chunks; on a
// write it asks for every further window, on a read the application asks for
// the next window after each full one and again after a second without an
// in-order chunk. A transfer with no frame for 20 s is given up.
//
// Every transfer reports its end to its caller exactly once: a write through
// onDone (0 = the board has the file, anything else a failure), a read
// through onReceived or onFailed. A busy path is refused without a callback.

#include "core/cipher.h"
#include "protocol/command_types.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class BrokerFtpRoad;
class Command;
class CommandSender;
class CommunicationManager;
class KnxDevice;
class LocalFtpRoad;
class Session;

// Result codes the application gives a failed transfer (the board's own
// failure codes are passed on as they come; a board failure that carries 0
// becomes kFtpFailed).
inline constexpr int kFtpFailed = -1;
inline constexpr int kFtpTimedOut = -2;
inline constexpr int kFtpCancelledByBoard = -3;
inline constexpr int kFtpCancelled = -4;
inline constexpr int kFtpAlreadyExists = 1;

// The idle limit, the read's re-request delay and the pause between the
// chunks of a window.
inline constexpr qint64 kFtpIdleLimitMs = 20000;
inline constexpr qint64 kFtpRetryMs = 1000;
inline constexpr int kFtpChunkPauseMs = 1;
// The largest file a board may announce for a read.
inline constexpr qint64 kFtpMaxReadSize = 64 * 1024 * 1024;

// A road a transfer's frames travel: the one on which the board's frame came.
class FtpRoad {
public:
    virtual ~FtpRoad() = default;
    // A ready frame to the board as it is (the broker road wraps it in its
    // own frame). Throws std::exception when it cannot be sent.
    virtual void sendDirectly(const QByteArray& frame, KnxDevice& board) = 0;
    // A command framed as this road frames commands.
    virtual void send(const Command& command, KnxDevice& board) = 0;
    // The broker road enciphers its whole frame; chunks go in clear inside.
    virtual bool isBroker() const = 0;
};

class FtpData;
class FtpDataList;

// One transfer as its caller sees it.
class FTP {
public:
    // A transfer that runs in list.
    FTP(FtpDataList& list, KnxDevice& device) : list(&list), device(&device) {}

    // Writes data (a zero byte appended) to path on the board. False when a
    // transfer of path to this board is running (nothing is started and no
    // callback will run).
    bool send(bool replace, const QString& path, const QByteArray& data, std::function<void(int)> onDone,
              std::function<void(int)> onProgressChanged = {}, bool crc = true, bool encrypt = true);
    // Reads the file at path; onReceived gets its bytes cut before the first
    // zero byte.
    bool receive(const QString& path, std::function<void(QByteArray)> onReceived,
                 std::function<void(int)> onFailed);
    // Streams song bytes to a music player's board: no zero byte, no CRC,
    // no encipherment, never timed out, and no busy check. The caller sends
    // the play command carrying the returned key; the player's answer sets
    // buff and tag (FtpData::acceptSong) and the board then pulls the data.
    std::int64_t playSong(const QByteArray& song, std::function<void(int)> onDone = {});

    // A board's answer for this transfer (COMM_FTP_DONE, COMM_FTP_FAILED,
    // COMM_FTP_CANCEL, COMM_FTP_ALREADY_EXIST; other types are ignored).
    // True when it was this transfer's.
    bool onResponseReceiver(CommandTypes type, const QString& text);

    FtpDataList* list = nullptr;
    KnxDevice* device = nullptr;
    std::int64_t key = 0;
    int rw = 0;
    std::function<void(int)> onDone = [](int) {};
    std::function<void(QByteArray)> onReceived = [](QByteArray) {};
    std::function<void(int)> onFailed = [](int) {};
};

// The running state of one transfer, in the list from its start to its end.
class FtpData : public QObject, public std::enable_shared_from_this<FtpData> {

public:
    FtpData(FTP ftp, QString path, QByteArray data, bool crc, bool encrypt, bool isMusic,
            std::function<void(int)> onProgressChanged);
    ~FtpData() override;

    // Sends COMM_FTP_CANCEL with the record's tag and key; the record stays.
    void cancel();

    // The 1 s idle tick: gives the transfer up (COMM_FTP_CANCEL, failure
    // reported) after 20 s on the clock without a frame. Music never ends so.
    void timerTick();
    // The read's re-request: after a second on the clock without an in-order
    // chunk, asks again for the current offset.
    void retryTick();
    // Sends the next chunk of every window being sent; true while some
    // window has chunks left (the pacing timer calls it every 1 ms).
    bool sendWindowStep();
    bool windowsPending() const { return !windows_.empty(); }

    // A music player's answer to the play command: window and tag.
    void acceptSong(std::int64_t buff, std::int64_t tag);

    int percent() const { return percent_; }
    void setPercent(int value);
    qint64 idleMs() const;
    void touch();  // a frame of this transfer arrived

    FTP ftp;
    std::int64_t key = 0;
    int rw = 0;
    KnxDevice* device = nullptr;
    QString uid;  // the board's uid when the transfer started
    QString path;
    QByteArray data;
    std::int64_t tag = 0;
    std::int64_t buff = 0;
    std::int64_t size = 0;
    std::int64_t offset = 0;
    std::int64_t chunkCount = 0;
    bool crc = true;
    bool encrypt = true;
    bool isMusic = false;
    bool accepted = false;
    std::function<void(int)> onProgressChanged;
    FtpRoad* readRoad = nullptr;  // read: the road the board answered on

private:
    friend class FtpTransport;
    friend class FtpDataList;
    struct Window {
        std::int64_t next;  // offset of the next chunk
        std::int64_t left;  // chunks still to send
        std::uint32_t tag;
        bool crc;
        bool encipher;
        FtpRoad* road;
    };
    void startWindow(Window w);
    bool sendChunk(Window& w);
    // The cipher of the board's key, made as a read starts.
    void keepChunkCipher();

    int percent_ = 0;
    qint64 lastFrameMs_ = 0;
    qint64 lastProgressMs_ = 0;
    QTimer tickTimer_;
    QTimer retryTimer_;
    QTimer pacingTimer_;
    std::list<Window> windows_;
    std::optional<Cipher> chunkCipher_;
    bool ended_ = false;
};

using FtpDataPtr = std::shared_ptr<FtpData>;

// A session's file transfers, in the session's tables (model/session.h): the
// list made for a session enters itself there while it lives (the session's
// first), for what reaches the transfers through a board.
struct SessionTransfers {
    FtpDataList* list = nullptr;
};
// The transfers that run to board: its session's; none for a board of no
// session, or of a session no list was made for.
FtpDataList* transfersOf(const KnxDevice& board);

// The running transfers, and the two roads they travel.
class FtpDataList {
public:
    // communication: where COMM_FTP_START and COMM_FTP_CANCEL go while no
    // sink is set, and the broker road while the wiring gave none; session:
    // whose boards transfers may run to (the list enters itself in its
    // tables as its SessionTransfers).
    FtpDataList(CommunicationManager& communication, Session& session);
    ~FtpDataList();
    FtpDataList(const FtpDataList&) = delete;
    FtpDataList& operator=(const FtpDataList&) = delete;

    const std::vector<FtpDataPtr>& items() const { return items_; }
    // True when a transfer of path to a board of the same uid is running.
    bool hasTransfer(const QString& path, const KnxDevice& board) const;
    FtpDataPtr find(std::int64_t key) const;
    bool keyInUse(std::int64_t key) const;
    // A key from 1000 to 9998 that no running transfer uses.
    std::int64_t drawKey() const;

    void add(FtpDataPtr record);
    // Removes that record only; its timers stop.
    void remove(const FtpData* record);
    // Ends a transfer: removes it, then reports code (success is 0 for a
    // write; a read's success goes through completeRead). Runs once.
    void fail(FtpData& record, int code, bool sendCancel);
    void completeWrite(FtpData& record, int code);
    void completeRead(FtpData& record);

    // A board's transfer answer: offered to the transfers in order until one
    // takes it.
    bool dispatch(CommandTypes type, const QString& text);

    // Where COMM_FTP_START and COMM_FTP_CANCEL go (the command routing by
    // default).
    using CommandSink = std::function<void(KnxDevice&, const Command&)>;
    void setCommandSink(CommandSink sink) { sink_ = std::move(sink); }
    void sendCommand(KnxDevice& board, const Command& command) const;

    // Gives every transfer up without callbacks (logout, tests).
    void clear();
    // Ends every transfer but music uploads (a synchronisation replaces the
    // boards they were for): each is cancelled on its board and its caller
    // hears kFtpCancelled.
    void dropAllButMusic();
    // Ends, as cancelled, every transfer whose board is not among the
    // logged-in user's boards any more (the wiring runs it whenever the user
    // record changes).
    void dropTransfersOfGoneBoards();

    // The frame side, called by the transports: a board's COMM_FTP_START
    // answer (its JSON text) on road, which throws for a body that cannot be
    // read; a COMM_FTP_FILE_DATA frame from board on road, dropped with a
    // log line when it cannot be read.
    void startFtp(const QString& text, const QString& uid, FtpRoad& road);
    void readFtpData(const QByteArray& bytes, KnxDevice& board, FtpRoad& road);

    // The local road (frames straight to the board's address, once the
    // wiring binds it to the local transport) and the broker road (as the
    // wiring provides it).
    LocalFtpRoad& localRoad() { return *localRoad_; }
    BrokerFtpRoad& brokerRoad() { return *brokerRoad_; }
    // What the broker transport calls for a board's COMM_FTP_START answer
    // and COMM_FTP_FILE_DATA frame.
    void brokerStart(const QString& text, const QString& uid);
    void brokerData(const QByteArray& frame, KnxDevice& board);
    // Forgets the transports the wiring gave and gives every running
    // transfer up without callbacks (before those transports go away).
    void uninstallFileTransfer();

private:
    CommandSender& sender_;
    Session& session_;
    std::unique_ptr<LocalFtpRoad> localRoad_;
    std::unique_ptr<BrokerFtpRoad> brokerRoad_;
    std::vector<FtpDataPtr> items_;
    CommandSink sink_;
};

// The frame side of a transfer, called by the transports.
class FtpTransport {
public:
    // One window of a write from offset.
    static void writeData(FtpData& record, std::int64_t offset, std::int64_t tag, std::int64_t buff, bool crc,
                          FtpRoad& road);
    // A read's request for offset.
    static void sendFtpData(FtpData& record, std::int64_t offset, FtpRoad& road);
};

}  // namespace mahal
