/*
 * Keeps the list of a board's voice recordings and runs at most one upload at a time.
 * saveRecording creates an Upload, hands the bytes to the session's transfer and starts a timer;
 * progress refreshes a timestamp that the timer checks. Completion and stalling both end in
 * finishUpload, while the destructor ends a running upload by itself.
 */
#include "model/items/security/voice_recorder.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/commands/ftp/file_system_commands.h"

#include <QTimer>

namespace mahal {

struct VoiceRecorder::Upload {
    std::function<void(bool)> done;
    qint64 lastProgressMs = 0;
    QTimer timer;
    // Tells the transfer's late callbacks that this upload has ended.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

VoiceRecorder::VoiceRecorder(const Item& item) : DeviceItem(item) {}

// An item dropped mid-upload (a synchronisation rebuilds the building)
// ends its upload as failed.
VoiceRecorder::~VoiceRecorder() {
    // The flag goes false before done runs, so transfer callbacks that arrive later return without
    // touching the destroyed item.
    if (!upload_) return;
    *upload_->alive = false;
    if (auto done = std::move(upload_->done)) done(false);
}

void VoiceRecorder::applyReport(const Json& packet) {
    if (!packet.contains("files")) return;
    const Json& list = packet.at("files");
    if (!list.is_array()) throw JsonTypeError("\"files\" is not a list");
    std::vector<VoiceRecord> read;
    // A bad entry throws before files is assigned, so the previous list survives.
    for (const Json& entry : list) read.push_back({json_read::requiredText(json_read::requireObject(entry, "file"), "name")});
    files = std::move(read);
}

std::vector<QString> VoiceRecorder::recordingNames() const {
    std::vector<QString> out;
    for (const auto& f : files) out.push_back(f.name);
    return out;
}

void VoiceRecorder::deleteRecording(const QString& name) const {
    sendCommand(COMM_FTP_DELETE_FILES(folder, QStringList{name}));
}

void VoiceRecorder::saveRecording(const QString& name, const QByteArray& bytes, std::function<void(bool)> done) {
    // Cleared even when the call is refused below.
    uploaded = false;
    KnxDevice* board = getDevice();
    const RecordingTransfer* transfer = tableOf<RecordingTransfer>(session);
    if (!board || !transfer || !transfer->send || upload_) {
        qCInfo(lcModelItemsSecurity) << "voice recorder" << id
                                     << (!board ? "has no board" : upload_ ? "is uploading already" : "has no transfer");
        if (done) done(false);
        return;
    }
    auto upload = std::make_unique<Upload>();
    upload->done = std::move(done);
    upload->lastProgressMs = Clock::nowMs();
    upload->timer.setInterval(250);
    QObject::connect(&upload->timer, &QTimer::timeout, [this] { tickUpload(); });
    // Taken before the move, after which the local upload is null. Being weak, it does not keep
    // the flag alive.
    const std::weak_ptr<bool> alive = upload->alive;
    upload_ = std::move(upload);
    const bool started = transfer->send(
        *board, folder + name, bytes,
        [this, alive](int code) {
            // expired() covers an Upload already destroyed; the flag covers one that has ended but
            // still exists while its done callback runs.
            if (alive.expired() || !*alive.lock()) return;
            finishUpload(code == 0);
        },
        [this, alive](int) {
            if (alive.expired() || !*alive.lock()) return;
            upload_->lastProgressMs = Clock::nowMs();
        });
    // Nothing started (a transfer of that path is still running): it ends
    // as one that never moves.
    if (!started) qCInfo(lcModelItemsSecurity) << "voice recorder" << id << ": the upload did not start";
    // The transfer may call done before send returns; finishUpload has then already cleared
    // upload_.
    if (upload_) upload_->timer.start();
}

void VoiceRecorder::tickUpload() {
    // Measured from the last progress, not the start: progress at 5000 ms moves the limit to 25000
    // ms, noticed at the next 250 ms tick.
    if (upload_ && Clock::nowMs() - upload_->lastProgressMs >= kUploadIdleMs) {
        qCInfo(lcModelItemsSecurity) << "voice recorder" << id << ": the upload stalled";
        finishUpload(false);
    }
}

void VoiceRecorder::finishUpload(bool ok) {
    if (!upload_) return;
    // Emptying upload_ first lets done start another upload and makes a nested call return at the
    // check above.
    std::unique_ptr<Upload> ended = std::move(upload_);
    *ended->alive = false;
    ended->timer.stop();
    uploaded = ok;
    if (ok) {
        // A failed state request is only logged; the file is on the board, so done still gets
        // true.
        try {
            fullStateRequest();
        } catch (const std::exception& e) {
            qCInfo(lcModelItemsSecurity) << "voice recorder" << id << ": no state request:" << e.what();
        }
    }
    if (ended->done) ended->done(ok);
}

RecordingTransfer& recordingTransfer(Session& session) { return session.roads().table<RecordingTransfer>(); }

}  // namespace mahal
