#pragma once
// The voice messages a board keeps for its alarm panel and its calls: the
// files of its folder "/0:/recorders/" as the board last listed them, an
// upload of a new one and the deletion of one.
//
// An upload goes through the recording transfer the wiring sets in the
// session (RecordingTransfer, the file transfer with replace and CRC on). It
// ends once: true when the board has the whole file (the item then asks
// the board for its state, whose report lists the new file), false when
// the board refuses it or nothing has moved for 20 s on the program's
// clock, however long the transfer takes while its progress moves.

#include "model/items/device_item.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace mahal {

class Session;

class KnxDevice;

struct VoiceRecord {
    QString name;
};

// The file transfer as the recorder uses it, a table of the session
// (ModelRoads::table): writes bytes to path on the board (replace and CRC
// on); done gets 0 when the board has the file; progress each new
// percentage. False when nothing was started.
struct RecordingTransfer {
    std::function<bool(KnxDevice& board, const QString& path, const QByteArray& bytes, std::function<void(int)> done,
                       std::function<void(int)> progress)>
        send;
};
// The session's (ModelRoads::table).
RecordingTransfer& recordingTransfer(Session& session);

class VoiceRecorder : public DeviceItem {
public:
    static constexpr qint64 kUploadIdleMs = 20000;

    explicit VoiceRecorder(const Item& item);
    ~VoiceRecorder() override;
    std::optional<ItemTypes> kind() const override { return ItemTypes::VoiceRecorder; }

    // Uploads bytes as folder + name; done runs once with the outcome (at
    // once with false when the item has no board or no transfer started).
    void saveRecording(const QString& name, const QByteArray& bytes, std::function<void(bool)> done);
    // Asks the board to delete that file of the folder; the list changes
    // with the board's next report.
    void deleteRecording(const QString& name) const;
    bool uploading() const { return upload_ != nullptr; }
    // Ends an upload that has had no progress for kUploadIdleMs (its timer
    // calls it; tests move the clock and call it).
    void tickUpload();

    // The files' names, in the board's order.
    std::vector<QString> recordingNames() const;

    QString folder = QStringLiteral("/0:/recorders/");
    std::vector<VoiceRecord> files;
    bool uploaded = false;

protected:
    void applyReport(const Json& packet) override;

private:
    struct Upload;
    void finishUpload(bool ok);
    std::unique_ptr<Upload> upload_;
};

}  // namespace mahal
