/*
 * Moves files and songs to and from boards in chunks. FTP starts a transfer under a random key and
 * puts an FtpData record into the FtpDataList; the board's start answer, taken by startFtp(),
 * supplies the tag and the number of chunks per window. In a write the board asks for offsets and
 * paced windows answer; in a read the program asks and readFtpData() fills the buffer in order.
 * End answers come through dispatch(), and a transfer ends by leaving the list in remove(), which
 * stops its timers. The records rely on a running event loop.
 */
#include "comm/ftp/ftp.h"

#include "comm/communication_manager.h"
#include "comm/ftp/ftp_roads.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "protocol/commands/ftp/transfer_commands.h"
#include "model/command_sender.h"
#include "comm/ftp/ftp_chunk.h"
#include "core/cipher.h"
#include "core/clock.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "core/drop_log.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mahal {

namespace {

// The "key" of a board answer, none when the text is no object with an
// integer key.
std::optional<std::int64_t> answerKey(const QString& text) {
    const auto j = parseJson(text);
    if (!j || !j->is_object()) return std::nullopt;
    try {
        return json_read::optionalInteger(*j, "key");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// absent is also the result when the text is no JSON object or when reading "r" throws.
std::int64_t answerResult(const QString& text, std::int64_t absent) {
    const auto j = parseJson(text);
    if (!j || !j->is_object()) return absent;
    try {
        return json_read::integer(*j, "r", absent);
    } catch (const std::exception&) {
        return absent;
    }
}

bool sameBoard(const FtpData& d, const QString& uid) { return d.uid == uid; }

}  // namespace

// ---- FTP ----------------------------------------------------------------------

bool FTP::send(bool replace, const QString& path, const QByteArray& bytes, std::function<void(int)> done,
               std::function<void(int)> onProgressChanged, bool crc, bool encrypt) {
    if (!device || !list) return false;
    // One transfer per path and board at a time; the record in the list is what marks it as
    // running.
    if (list->hasTransfer(path, *device)) {
        qCInfo(lcCommFtp).noquote() << "a transfer of" << path << "to board" << device->id << "is running; not started";
        return false;
    }
    auto& list = *this->list;
    rw = 1;
    // An empty callback leaves onDone as it was, because fail() and completeWrite() call it
    // without a test.
    if (done) onDone = std::move(done);
    QByteArray copy = bytes;
    copy.append('\0');  // every file written this way ends with a zero byte
    key = list.drawKey();
    // The record copies this object, so rw, the callbacks and the key must be set before this
    // line; later changes here do not reach it.
    auto record = std::make_shared<FtpData>(*this, path, copy, crc, encrypt, false, std::move(onProgressChanged));
    // Listed before the command leaves, so that the answer finds its record. A send that throws is
    // only logged by sendCommand(): true is still returned and the idle limit ends the transfer.
    // The announced size counts the added zero byte, so a 10-byte file is announced as 11.
    list.add(record);
    list.sendCommand(*device, COMM_FTP_START(0, copy.size(), 0, 1, key, replace, path, crc));
    return true;
}

bool FTP::receive(const QString& path, std::function<void(QByteArray)> received, std::function<void(int)> failed) {
    if (!device || !list) return false;
    if (list->hasTransfer(path, *device)) {
        qCInfo(lcCommFtp).noquote() << "a transfer of" << path << "from board" << device->id << "is running; not started";
        return false;
    }
    auto& list = *this->list;
    rw = 0;
    if (received) onReceived = std::move(received);
    if (failed) onFailed = std::move(failed);
    key = list.drawKey();
    // The buffer starts empty; startFtp() sizes it once the board has told the file's length.
    auto record = std::make_shared<FtpData>(*this, path, QByteArray(), true, true, false, nullptr);
    list.add(record);
    list.sendCommand(*device, COMM_FTP_START(0, 0, 0, 0, key, false, path, true));
    return true;
}

// Lists the song without sending a start command, so the caller has to get it accepted and pass
// the board's answer to acceptSong(). Returns the key, or 0 when there is no device or list;
// drawKey() gives no key below 1000.
std::int64_t FTP::playSong(const QByteArray& song, std::function<void(int)> done) {
    if (!device || !list) return 0;
    auto& list = *this->list;
    rw = 1;
    if (done) onDone = std::move(done);
    key = list.drawKey();
    list.add(std::make_shared<FtpData>(*this, QString(), song, false, false, true, nullptr));
    return key;
}

bool FTP::onResponseReceiver(CommandTypes type, const QString& text) {
    switch (type) {
    case CommandTypes::COMM_FTP_DONE:
    case CommandTypes::COMM_FTP_FAILED:
    case CommandTypes::COMM_FTP_CANCEL:
    case CommandTypes::COMM_FTP_ALREADY_EXIST:
        break;
    default:
        return false;  // progress, data and play answers change nothing here
    }
    // An answer without a readable key compares unequal and is left for another record.
    if (answerKey(text) != key || !list) return false;
    auto& list = *this->list;
    const FtpDataPtr record = list.find(key);
    if (!record) return false;
    switch (type) {
    case CommandTypes::COMM_FTP_DONE:
        if (rw == 1) {
            // A DONE answer whose result cannot be read reports -1, so that it does not pass for a
            // result the board gave.
            list.completeWrite(*record, static_cast<int>(answerResult(text, -1)));
        } else if (record->accepted && record->offset >= record->size) {
            list.completeRead(*record);
        } else {
            // The file has not all come: handing the buffer over now would
            // give the caller zeros for the missing part as if they were data.
            if (drop_log::allow(lcCommFtp(), QtInfoMsg))
                qCInfo(lcCommFtp) << "end of read" << key << "before its last chunk; the read goes on";
        }
        break;
    case CommandTypes::COMM_FTP_FAILED: {
        // A FAILED answer carrying 0 is reported as kFtpFailed, so the callback does not get a
        // zero for a failure. This is the one end answer here that also sends the board a cancel.
        const auto r = answerResult(text, kFtpFailed);
        list.fail(*record, r == 0 ? kFtpFailed : static_cast<int>(r), true);
        break;
    }
    case CommandTypes::COMM_FTP_CANCEL:
        list.fail(*record, kFtpCancelledByBoard, false);
        break;
    default:  // already exists
        list.fail(*record, kFtpAlreadyExists, false);
        break;
    }
    return true;
}

// ---- FtpData ------------------------------------------------------------------

FtpData::FtpData(FTP ftp_, QString path_, QByteArray data_, bool crc_, bool encrypt_, bool isMusic_,
                 std::function<void(int)> onProgressChanged_)
    : ftp(std::move(ftp_)), key(ftp.key), rw(ftp.rw), device(ftp.device), uid(device ? device->uid : QString()),
      path(std::move(path_)), data(std::move(data_)), crc(crc_), encrypt(encrypt_), isMusic(isMusic_),
      onProgressChanged(std::move(onProgressChanged_)) {
    // Both clocks start at creation, so a file transfer the board never answers also runs into the
    // idle limit.
    lastFrameMs_ = lastProgressMs_ = Clock::nowMs();
    tickTimer_.setInterval(1000);
    QObject::connect(&tickTimer_, &QTimer::timeout, this, [this] { timerTick(); });
    tickTimer_.start();
    // The re-request is decided on the clock; the timer only looks often.
    retryTimer_.setInterval(static_cast<int>(kFtpRetryMs / 4));
    QObject::connect(&retryTimer_, &QTimer::timeout, this, [this] { retryTick(); });
    // Single shot: the timer starts again only while sendWindowStep() reports chunks left, so it
    // rests when no window is open.
    pacingTimer_.setSingleShot(true);
    pacingTimer_.setInterval(kFtpChunkPauseMs);
    pacingTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pacingTimer_, &QTimer::timeout, this, [this] {
        if (sendWindowStep()) pacingTimer_.start();
    });
}

FtpData::~FtpData() = default;

// Only tells the board; the record stays in the list until fail() or remove() takes it out.
void FtpData::cancel() {
    if (!device || !ftp.list) return;
    ftp.list->sendCommand(*device, COMM_FTP_CANCEL(tag, key));
}

qint64 FtpData::idleMs() const { return Clock::nowMs() - lastFrameMs_; }

void FtpData::touch() { lastFrameMs_ = Clock::nowMs(); }

void FtpData::setPercent(int value) {
    // Chunks that fall within the same percent give one call, not one each.
    if (value != percent_ && onProgressChanged) {
        onProgressChanged(value);
        touch();
    }
    percent_ = value;
}

void FtpData::timerTick() {
    // A song may stay without traffic for as long as it likes; the idle limit is for files.
    if (isMusic || ended_) return;
    if (idleMs() < kFtpIdleLimitMs) return;
    qCInfo(lcCommFtp).noquote() << "transfer" << key << "of" << path << "idle for" << idleMs() / 1000 << "s; given up";
    if (ftp.list) ftp.list->fail(*this, kFtpTimedOut, true);
}

void FtpData::retryTick() {
    // Only an accepted read asks again; in a write it is the board that asks for what it lacks.
    if (ended_ || rw != 0 || !accepted || !readRoad) return;
    if (Clock::nowMs() - lastProgressMs_ < kFtpRetryMs) return;
    // Set before the request, so the next one waits a full kFtpRetryMs. The count goes back to 0
    // because the new request opens a fresh window at offset.
    lastProgressMs_ = Clock::nowMs();
    chunkCount = 0;
    FtpTransport::sendFtpData(*this, offset, *readRoad);
}

void FtpData::keepChunkCipher() {
    chunkCipher_.reset();
    if (!device) return;
    try {
        chunkCipher_ = Cipher::forKey(device->generateEncryptionKey());
    } catch (const std::exception&) {
        // A key that makes no cipher: each chunk is refused as it comes.
    }
}

void FtpData::acceptSong(std::int64_t buff_, std::int64_t tag_) {
    buff = buff_;
    tag = tag_;
    accepted = true;
    touch();
}

// Sends the first chunk at once and leaves the rest to the pacing timer: with 3 chunks left, one
// goes now and two follow on later ticks. The record must already be held by a shared_ptr, or
// shared_from_this() throws.
void FtpData::startWindow(Window w) {
    if (w.left <= 0) return;
    auto self = shared_from_this();
    if (!sendChunk(w)) return;
    if (--w.left <= 0 || ended_) return;
    windows_.push_back(w);
    // A running pause is not restarted: a second window joins the next tick instead of putting off
    // the first.
    if (!pacingTimer_.isActive()) pacingTimer_.start();
}

// False ends the window, not the transfer: the record stays listed, so a later request from the
// board can open a new window. On success next moves on by a whole chunk, even after a short last
// one.
bool FtpData::sendChunk(Window& w) {
    if (!device) return false;
    try {
        QByteArray frame = ftp_chunk::dataChunk(data, static_cast<std::uint32_t>(w.next), w.tag, w.crc);
        if (w.encipher) frame = ftp_chunk::encipher(frame, device->generateEncryptionKey());
        w.road->sendDirectly(frame, *device);
    } catch (const std::exception& e) {
        qCWarning(lcCommFtp).noquote() << "transfer" << key << "window at" << w.next << "ended:" << e.what();
        return false;
    }
    w.next += ftp_chunk::kChunkSize;
    return true;
}

bool FtpData::sendWindowStep() {
    auto self = shared_from_this();
    for (auto it = windows_.begin(); it != windows_.end() && !ended_;) {
        // Each open window sends one chunk per tick, so overlapping windows advance side by side;
        // a failed or finished one is dropped.
        if (!sendChunk(*it) || --it->left <= 0) it = windows_.erase(it);
        else ++it;
    }
    if (ended_) windows_.clear();
    return !windows_.empty();
}

// ---- FtpDataList --------------------------------------------------------------

FtpDataList::FtpDataList(CommunicationManager& communication, Session& session)
    : sender_(communication), session_(session), localRoad_(std::make_unique<LocalFtpRoad>()),
      brokerRoad_(std::make_unique<BrokerFtpRoad>(communication)) {
    // The first list of a session registers itself, and transfersOf() finds it there. A later list
    // leaves that entry alone, and the destructor clears only its own.
    SessionTransfers& entry = session.roads().table<SessionTransfers>();
    if (!entry.list) entry.list = this;
}

FtpDataList::~FtpDataList() {
    SessionTransfers& entry = session_.roads().table<SessionTransfers>();
    if (entry.list == this) entry.list = nullptr;
}

FtpDataList* transfersOf(const KnxDevice& board) {
    Session* session = board.session();
    return session ? session->roads().table<SessionTransfers>().list : nullptr;
}

bool FtpDataList::hasTransfer(const QString& path, const KnxDevice& board) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const FtpDataPtr& d) { return d->path == path && d->uid == board.uid; });
}

FtpDataPtr FtpDataList::find(std::int64_t key) const {
    for (const auto& d : items_)
        if (d->key == key) return d;
    return nullptr;
}

bool FtpDataList::keyInUse(std::int64_t key) const { return find(key) != nullptr; }

std::int64_t FtpDataList::drawKey() const {
    // 8999 keys; a free one always exists unless that many transfers run.
    for (;;) {
        // The upper bound is exclusive: keys run from 1000 to 9998.
        const std::int64_t k = QRandomGenerator::global()->bounded(1000, 9999);
        if (!keyInUse(k)) return k;
        if (items_.size() >= 8999) throw std::runtime_error("no free transfer key");
    }
}

void FtpDataList::add(FtpDataPtr record) { items_.push_back(std::move(record)); }

// The one way out of the list. A record that is not in it is left alone, so a second call does
// nothing.
void FtpDataList::remove(const FtpData* record) {
    auto it = std::find_if(items_.begin(), items_.end(), [record](const FtpDataPtr& d) { return d.get() == record; });
    if (it == items_.end()) return;
    // Taken before the erase, which could otherwise drop the last reference while the record is
    // still being changed below.
    FtpDataPtr kept = *it;
    items_.erase(it);
    kept->ended_ = true;
    kept->tickTimer_.stop();
    kept->retryTimer_.stop();
    kept->pacingTimer_.stop();
    kept->windows_.clear();
    // Timers of the record may be running this very call: the last reference
    // goes from the event loop, not from here.
    QTimer::singleShot(0, QCoreApplication::instance(), [kept] {});
}

// Ends a transfer with a code, at most once, as ended_ stops a second call. The cancel goes first,
// while the record is still listed; the callback comes last, so it may start a new transfer of the
// same path without hasTransfer() refusing it.
void FtpDataList::fail(FtpData& record, int code, bool sendCancel) {
    if (record.ended_) return;
    auto self = record.shared_from_this();
    if (sendCancel) record.cancel();
    const FTP ftp = record.ftp;
    remove(&record);
    if (ftp.rw == 1) ftp.onDone(code);
    else ftp.onFailed(code);
}

void FtpDataList::completeWrite(FtpData& record, int code) {
    if (record.ended_) return;
    auto self = record.shared_from_this();
    const FTP ftp = record.ftp;
    remove(&record);
    ftp.onDone(code);
}

void FtpDataList::completeRead(FtpData& record) {
    if (record.ended_) return;
    auto self = record.shared_from_this();
    const FTP ftp = record.ftp;
    // The text ends at the first zero byte, the counterpart of the one send() adds: a buffer of
    // "abc" and two zeros hands over 3 bytes. The cut is made on a copy and leaves the record's
    // data as it is.
    QByteArray bytes = record.data;
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    remove(&record);
    ftp.onReceived(bytes);
}

bool FtpDataList::dispatch(CommandTypes type, const QString& text) {
    // Handling an answer can remove records, and callbacks can add some, so the loop walks a copy
    // and skips those that have ended meanwhile. The first record that takes the answer ends the
    // search.
    const std::vector<FtpDataPtr> snapshot = items_;
    for (const auto& d : snapshot) {
        if (d->ended_) continue;
        FTP ftp = d->ftp;
        if (ftp.onResponseReceiver(type, text)) return true;
    }
    return false;
}

void FtpDataList::sendCommand(KnxDevice& board, const Command& command) const {
    try {
        // A sink, when set, takes the command in place of the sender; otherwise no road is forced
        // and the board's connection mode chooses.
        if (sink_) sink_(board, command);
        else sender_.send(board, command, std::nullopt);
    } catch (const std::exception& e) {
        qCWarning(lcCommFtp) << "transfer command not sent:" << e.what();
    }
}

// Ends the transfers silently: no cancel goes to a board and no callback runs, unlike in
// dropAllButMusic().
void FtpDataList::clear() {
    while (!items_.empty()) remove(items_.front().get());
}

void FtpDataList::dropAllButMusic() {
    // Collected first, because fail() takes records out of items_ and its callbacks may add new
    // ones.
    std::vector<FtpDataPtr> dropped;
    for (const FtpDataPtr& record : items_)
        if (!record->isMusic) dropped.push_back(record);
    for (const FtpDataPtr& record : dropped) fail(*record, kFtpCancelled, true);
}

// ---- frames -------------------------------------------------------------------

void FtpDataList::startFtp(const QString& text, const QString& uid, FtpRoad& road) {
    const auto j = parseJson(text);
    // Text that is not JSON throws, so the caller has to catch; a refusal by the board only
    // returns and leaves the record in the list.
    if (!j) throw JsonTypeError("file-transfer start answer is not JSON");
    const COMM_FTP_START answer = COMM_FTP_START::fromJson(*j);
    if (answer.r != 0) {
        if (drop_log::allow(lcCommFtp(), QtInfoMsg))
            qCInfo(lcCommFtp) << "board refused transfer" << answer.key << "with" << answer.r;
        return;
    }
    const std::vector<FtpDataPtr> snapshot = items_;
    for (const auto& d : snapshot) {
        if (d->ended_ || d->key != answer.key || !sameBoard(*d, uid)) continue;
        // A repeated answer must not throw away what a read has received.
        if (d->rw == 0 && d->accepted) continue;
        // A negative window becomes 0, for which writeData() sends nothing. The tag is stored
        // before the size check below, so that a refusal's cancel carries it.
        d->buff = std::max<std::int64_t>(0, answer.buff);
        d->tag = answer.tag;
        d->accepted = true;
        d->touch();
        if (d->rw == 0) {
            // Checked before the buffer is made, since the size comes from the board and decides
            // how much memory is taken.
            if (answer.size < 0 || answer.size > kFtpMaxReadSize) {
                if (drop_log::allow(lcCommFtp(), QtWarningMsg))
                    qCWarning(lcCommFtp) << "board announced" << answer.size << "bytes for transfer" << d->key << "; refused";
                fail(*d, kFtpFailed, true);
                continue;
            }
            d->size = answer.size;
            // Made at full length at once, so chunks are copied into place and the progress can be
            // reckoned against its size.
            d->data = QByteArray(static_cast<qsizetype>(answer.size), '\0');
            d->offset = 0;
            d->chunkCount = 0;
            // Kept as a plain pointer for retryTick(), so the road has to outlive the read.
            d->readRoad = &road;
            d->keepChunkCipher();
            d->lastProgressMs_ = Clock::nowMs();
            d->retryTimer_.start();
            FtpTransport::sendFtpData(*d, 0, road);
        } else {
            FtpTransport::writeData(*d, 0, answer.tag, d->buff, answer.crc, road);
        }
    }
}

void FtpTransport::writeData(FtpData& record, std::int64_t offset, std::int64_t tag, std::int64_t buff, bool crc,
                             FtpRoad& road) {
    if (!record.device || record.ended_) return;
    const std::int64_t n = record.data.size();
    // Without data the limit is 1, so offset 0 alone passes; otherwise the offset must lie inside
    // the data.
    if (offset < 0 || offset >= std::max<std::int64_t>(n, 1)) return;
    // Rounded up: one byte more than a full chunk counts as 2 chunks.
    const std::int64_t chunks = (n - offset + ftp_chunk::kChunkSize - 1) / ftp_chunk::kChunkSize;
    // The board's window caps the count: 10 chunks left and a buff of 4 send 4, and the board asks
    // again for the rest. Empty data still sends one empty chunk, provided buff is at least 1.
    const std::int64_t count = std::min(std::max<std::int64_t>(chunks, n == 0 ? 1 : 0), std::max<std::int64_t>(buff, 0));
    // An encrypted transfer goes out unenciphered here in one case: on the broker road to a board
    // whose mode is Internet.
    const bool encipher =
        record.encrypt && (!road.isBroker() || record.device->connectionMode() != ConnectionMode::Internet);
    record.startWindow(FtpData::Window{offset, count, static_cast<std::uint32_t>(tag), crc, encipher, &road});
}

// Asks the board for the chunks from offset on. A failed send is logged and not thrown; for an
// accepted read retryTick() asks again.
void FtpTransport::sendFtpData(FtpData& record, std::int64_t offset, FtpRoad& road) {
    if (!record.device) return;
    try {
        road.sendDirectly(ftp_chunk::request(static_cast<std::uint32_t>(record.tag),
                                             static_cast<std::uint32_t>(record.key),
                                             static_cast<std::uint32_t>(offset)),
                          *record.device);
    } catch (const std::exception& e) {
        qCWarning(lcCommFtp) << "request of transfer" << record.key << "not sent:" << e.what();
    }
}

void FtpDataList::readFtpData(const QByteArray& bytes, KnxDevice& board, FtpRoad& road) {
    // A read of this board keeps the cipher of the board's key from its
    // start: its chunks are read without the key made again for each.
    const Cipher* kept = nullptr;
    for (const auto& d : items_)
        if (!d->ended_ && d->device == &board && d->chunkCipher_) {
            kept = &*d->chunkCipher_;
            break;
        }
    ftp_chunk::Parsed p;
    try {
        // Without a kept cipher, as in a write, the key is made from the board for this frame.
        p = kept ? ftp_chunk::parse(bytes, *kept) : ftp_chunk::parse(bytes, board.generateEncryptionKey());
    } catch (const std::exception& e) {
        if (drop_log::allow(lcCommFtp(), QtWarningMsg))
            qCWarning(lcCommFtp).noquote() << "FTP Receive Error : " + QString::fromUtf8(e.what());
        return;
    }
    // Keys are unique among the running transfers (drawKey): the chunk is
    // one transfer's at most. A record taken out of the list while this
    // runs lives on until the event loop lets it go (remove).
    FtpData* d = nullptr;
    for (const auto& r : items_)
        if (!r->ended_ && r->key == static_cast<std::int64_t>(p.header.word) && sameBoard(*r, board.uid)) {
            d = r.get();
            break;
        }
    if (!d) return;
    // Counts for chunks that are refused below too: they hold off the idle limit but not the
    // re-request, which looks at lastProgressMs_.
    d->touch();
    const std::int64_t off = p.header.offset;
    // Empty data would divide by zero. The offset is capped at the size, so the percent stays
    // within 100: offset 500 of 2000 gives 25.
    if (!d->data.isEmpty())
        d->setPercent(static_cast<int>(
            std::lround(double(std::min<std::int64_t>(off, d->data.size())) * 100.0 / double(d->data.size()))));
    // In a write this frame is the board's request: a new window starts at the offset it names,
    // which also repeats chunks that were lost.
    if (p.header.rw == 1) {
        if (d->rw == 1 && d->accepted) FtpTransport::writeData(*d, off, p.header.tag, d->buff, d->crc, road);
        return;
    }
    // A read takes just the next chunk in order. A repeated one or one past a gap is dropped, and
    // retryTick() asks again from the last good offset.
    if (d->rw != 0 || !d->accepted || off != d->offset) return;
    d->lastProgressMs_ = d->lastFrameMs_;  // the chunk just come in order
    const qsizetype carried = ftp_chunk::copyInto(d->data, p);
    // Moves by a whole chunk even when the last one is shorter, so offset can pass size;
    // onResponseReceiver() therefore tests for at least the size.
    d->offset += ftp_chunk::kChunkSize;
    ++d->chunkCount;
    const bool complete = off + carried >= d->size;
    // The board sends buff chunks per request: with a buff of 4 the next request leaves after the
    // fourth, unless the file is complete.
    if (!complete && d->chunkCount == d->buff) {
        d->chunkCount = 0;
        FtpTransport::sendFtpData(*d, d->offset, road);
    }
    if (complete) {
        d->retryTimer_.stop();
        try {
            // Sent before completeRead(), which takes the record out and runs the callback. If
            // this send fails, the file is handed over all the same.
            road.send(COMM_FTP_DONE(d->tag, 0, 0), board);
        } catch (const std::exception& ex) {
            qCWarning(lcCommFtp) << "end of transfer" << d->key << "not sent:" << ex.what();
        }
        completeRead(*d);
    }
}

}  // namespace mahal
