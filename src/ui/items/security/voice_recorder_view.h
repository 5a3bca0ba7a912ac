#pragma once
// The voice recorder's page, the GSM dialog's second tab: records a
// message of at most 15 s from the computer's microphone (the counter runs
// on the program's clock), converts it to MP3, plays it, uploads it to the
// board under a name the user gives, and lists and deletes the board's
// recordings, as the board reports them.
//
// Closing the page mid-recording ends the recording and deletes its WAV;
// deleting a recording that plays stops it first. A name holding "/", "\",
// ":", ".." or a control character is refused, and the recording kept.
//
// The record button takes a press only as the action it shows, and only
// once the last start or stop is settled: a stop stays pending until its
// conversion ends (or kStopWaitMs pass on the program's clock), and after
// every change of the button's action a press within kPressGuardMs is
// ignored, so that a second press of a double click, or a stop that the
// 15 s limit overtook, never starts a new recording.
#include "services/audio/recorder_backend.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mahal {

namespace media {
struct AudioTable;
}

class BusyIndicator;
class ThemeManager;
class UserMessages;
class VoiceRecorder;

// A rounded card of the recorder's page and the GSM dialog, named name.
QFrame* recorderCard(const ThemeManager& theme, const QString& name, QWidget* parent);

class VoiceRecorderGsmWidgetRecord : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxSeconds = 15;
    static constexpr int kPressGuardMs = 600;
    static constexpr int kStopWaitMs = 10000;

    // What the record button does when pressed.
    enum class RecordAction { Start, Stop };

    // Recordings are made in the folder set in settings; what fails is told
    // through messages.
    VoiceRecorderGsmWidgetRecord(const Settings& settings, UserMessages& messages,
                                 const std::shared_ptr<VoiceRecorder>& recorder, QWidget* parent = nullptr);
    ~VoiceRecorderGsmWidgetRecord() override;

    // Draws recorder from now on (the same recorder read afresh by a
    // synchronisation), drawn again at its reports.
    void follow(const std::shared_ptr<VoiceRecorder>& recorder);

    // Whether a typed name may become a board file name: no "/", "\\",
    // ":", ".." nor control characters.
    static bool nameAllowed(const QString& name);

    // The counter's step: takes the program's clock (its timer calls it;
    // tests move the clock and call it).
    void tick();

    bool isRecording() const { return isRecording_; }
    // A stop whose conversion has not ended yet.
    bool stopPending() const { return stopPending_; }
    RecordAction shownAction() const { return shownAction_; }
    bool isPlaying() const { return isPlaying_; }
    bool isUploading() const { return isUploading_; }
    int seconds() const { return seconds_; }
    const std::optional<RecordingItem>& lastRecording() const { return lastRecording_; }
    RecorderBackend& backend() { return *backend_; }

    QPushButton* recordButton() const { return record_; }
    QLabel* counter() const { return counter_; }
    QWidget* readyCard() const { return ready_; }
    QPushButton* playButton() const { return play_; }
    QPushButton* uploadButton() const { return upload_; }
    BusyIndicator* uploadRing() const { return ring_; }
    QPushButton* deleteLocalButton() const { return deleteLocal_; }
    QLabel* emptyLabel() const { return empty_; }
    // The board's recordings as listed: their names and delete buttons.
    struct Row {
        QLabel* name;
        QPushButton* remove;
    };
    const std::vector<Row>& rows() const { return rows_; }

    void updateView();

private:
    // The record button's press, taken as the action it showed.
    void recordPressed(RecordAction shown);
    // Presses are ignored for a while from now on.
    void guardPresses();
    void stoppedRecording();
    void startRecording();
    void startedRecording();
    void stopRecording();
    void playRecording();
    void uploadRecording();
    void upload(const QString& typed);
    void deleteRecording();
    void deleteDeviceRecording(const QString& name);
    void stopPlayback();
    // A play that failed: what the platform said (text), and the file's facts.
    void playbackFailed(const QString& text);
    void rebuildList();
    std::shared_ptr<VoiceRecorder> recorder() const;

    UserMessages& messages_;
    std::weak_ptr<VoiceRecorder> recorder_;
    RecorderBackend* backend_;
    QTimer recordTimer_;
    qint64 startedMs_ = 0;
    int seconds_ = 0;
    bool isRecording_ = false;
    bool stopPending_ = false;
    qint64 stopStartedMs_ = 0;
    qint64 pressesFromMs_ = 0;
    RecordAction shownAction_ = RecordAction::Start;
    std::optional<RecordingItem> lastRecording_;
    bool isPlaying_ = false;
    QString playingName_;
    // The media module's audio and its player of the last recording, a
    // child of the page, both taken at the first play.
    const media::AudioTable* audio_ = nullptr;
    QObject* player_ = nullptr;
    bool isUploading_ = false;
    std::vector<QString> listed_;

    QPushButton* record_ = nullptr;
    QLabel* counter_ = nullptr;
    QWidget* ready_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* upload_ = nullptr;
    BusyIndicator* ring_ = nullptr;
    QPushButton* deleteLocal_ = nullptr;
    QWidget* listBody_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QLabel* empty_ = nullptr;
    std::vector<Row> rows_;
};

}  // namespace mahal
