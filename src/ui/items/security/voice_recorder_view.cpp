/*
 * Records a voice message, lets the user play, delete or upload it, and lists the files held by
 * the recorder item. The flags isRecording_, stopPending_, isPlaying_ and isUploading_ together
 * with lastRecording_ hold the page's state; methods change them and then call updateView, which
 * redraws the widgets from them. A recording runs from recordPressed through startedRecording and
 * the timer's tick to stopRecording, whose callback delivers the finished item. The list follows
 * the recorder's own names, so uploads and deletions show up there only through the item.
 */
#include "ui/items/security/voice_recorder_view.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/left_to_right_run.h"
#include "core/l10n/texts_gsm.h"
#include "core/log/categories.h"
#include "core/media_module.h"
#include "media/audio_table.h"
#include "model/items/security/voice_recorder.h"
#include "services/user_messages.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/two_buttons_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

namespace {

QString recorderText(const char* text) { return QString::fromUtf8(text); }

// The icon is 8 pixels smaller than the fixed square button, which leaves a margin of 4 on each
// side.
QPushButton* iconButton(const ThemeManager& t, LineIcon icon, const QString& name, QWidget* parent) {
    auto* b = page::barButton(lineIcon(icon, t.textColor, m.iconButton - 8), QString(), name, parent);
    b->setFixedSize(m.iconButton, m.iconButton);
    return b;
}

}  // namespace

// The style is tied to the object name, so the background and the rounded corners apply to this
// card and not to the labels inside it. The name must therefore be usable as a style sheet id,
// such as "recorderFile0".
QFrame* recorderCard(const ThemeManager& t, const QString& name, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                            .arg(name, ThemeManager::css(t.recorderCard))
                            .arg(m.cardRadius));
    return card;
}

// Refuses whatever could act as a path: slashes, colons and double dots. A single dot is fine, so
// "a.b" passes and "a..b" doesn't. An empty name passes here; upload turns it away before asking.
bool VoiceRecorderGsmWidgetRecord::nameAllowed(const QString& name) {
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')) ||
        name.contains(QStringLiteral("..")))
        return false;
    // Control characters and the Unicode line and paragraph separators are refused too. Going
    // through UCS-4 tests whole code points instead of surrogate halves.
    for (const char32_t c : name.toUcs4())
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029) return false;
    return true;
}

VoiceRecorderGsmWidgetRecord::VoiceRecorderGsmWidgetRecord(const Settings& settings, UserMessages& messages,
                                                           const std::shared_ptr<VoiceRecorder>& recorder,
                                                           QWidget* parent)
    : QWidget(parent), messages_(messages), recorder_(recorder), backend_(new RecorderBackend(settings, this)) {
    setObjectName(QStringLiteral("voiceRecorderView"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, 0, QMargins(m.gap, m.gap, m.gap, m.gap));

    // The new recording.
    auto* newCard = recorderCard(t, QStringLiteral("recorderNewCard"), this);
    auto* newCol = page::column(newCard, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    newCol->addWidget(page::plainLabel(say(texts::recorderTitle), newCard,
                                       {.points = m.messagePt, .bold = true, .align = Qt::AlignCenter, .wrap = true}));
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addStretch(1);
    record_ = page::button(t, QString(), newCard);
    record_->setObjectName(QStringLiteral("recorderRecord"));
    record_->setIconSize(QSize(m.smallIcon + 2, m.smallIcon + 2));
    row->addWidget(record_);
    counter_ = page::plainLabel(QString(), newCard, {.points = m.bodyPt, .color = t.recorderStop});
    counter_->setObjectName(QStringLiteral("recorderCounter"));
    row->addWidget(counter_);
    row->addStretch(1);
    newCol->addLayout(row);
    col->addWidget(newCard);
    // Hands over the action the button was last drawn with, so that recordPressed can tell a press
    // meant for an earlier state.
    connect(record_, &QPushButton::clicked, this, [this] { recordPressed(shownAction_); });

    // The finished one.
    ready_ = recorderCard(t, QStringLiteral("recorderReadyCard"), this);
    auto* readyRow = new QHBoxLayout(ready_);
    readyRow->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    readyRow->setSpacing(m.tight);
    readyRow->addWidget(page::plainLabel(say(texts::recorderReady), ready_, {.points = m.bodyPt}), 1);
    play_ = iconButton(t, LineIcon::play, QStringLiteral("recorderPlay"), ready_);
    upload_ = iconButton(t, LineIcon::cloudUpload, QStringLiteral("recorderUpload"), ready_);
    ring_ = new BusyIndicator(ThemeMetrics::Busy{16, 2}, t.textColor, ready_);
    ring_->setObjectName(QStringLiteral("recorderUploadRing"));
    ring_->setFixedSize(16, 16);
    deleteLocal_ = iconButton(t, LineIcon::trash, QStringLiteral("recorderDeleteLocal"), ready_);
    readyRow->addWidget(play_);
    readyRow->addWidget(upload_);
    readyRow->addWidget(ring_);
    readyRow->addWidget(deleteLocal_);
    col->addSpacing(20);
    col->addWidget(ready_);
    connect(play_, &QPushButton::clicked, this, [this] { playRecording(); });
    connect(upload_, &QPushButton::clicked, this, [this] { uploadRecording(); });
    connect(deleteLocal_, &QPushButton::clicked, this, [this] { deleteRecording(); });

    // The board's.
    col->addSpacing(20);
    col->addWidget(page::plainLabel(say(texts::recorderListTitle), this, {.points = m.bodyPt, .bold = true}));
    col->addSpacing(8);
    listBody_ = page::scrollBody(col, QStringLiteral("recorderList"));
    list_ = page::column(listBody_, m.rowGap, QMargins());
    // This label and the stretch after it stay in the layout for good; rebuildList inserts the
    // file cards ahead of them and only shows or hides the label.
    empty_ = page::plainLabel(say(texts::recorderListEmpty), listBody_,
                              {.points = m.bodyPt, .color = t.captionColor, .align = Qt::AlignCenter, .wrap = true});
    empty_->setObjectName(QStringLiteral("recorderListEmpty"));
    list_->addWidget(empty_);
    list_->addStretch(1);

    // Four ticks a second keep the shown seconds at most about a quarter of a second late, and the
    // same timer watches over a pending stop.
    recordTimer_.setInterval(250);
    connect(&recordTimer_, &QTimer::timeout, this, [this] { tick(); });

    // The callback redraws the page whenever the recorder reports a change. A failed state request
    // is only logged, as the page can still record without the list.
    if (recorder) {
        recorder->addViewCallback(this, [this] { updateView(); });
        try {
            recorder->fullStateRequest();
        } catch (const std::exception& e) {
            qCInfo(lcUiItemsSecurity) << "voice recorder" << recorder->id << ": no state request:" << e.what();
        }
    }
    updateView();
}

VoiceRecorderGsmWidgetRecord::~VoiceRecorderGsmWidgetRecord() {
    recordTimer_.stop();
    // The recording in progress goes with the page, its WAV deleted.
    backend_->discard();
    // player_ is created only after audio_ has been found, so a set player means the table is
    // there too.
    if (player_) audio_->stopFile(player_);
}

std::shared_ptr<VoiceRecorder> VoiceRecorderGsmWidgetRecord::recorder() const { return recorder_.lock(); }

// Switches the page to another recorder object. A null or unchanged one is ignored, so the
// callback isn't added again for the recorder already followed.
void VoiceRecorderGsmWidgetRecord::follow(const std::shared_ptr<VoiceRecorder>& recorder) {
    if (!recorder || recorder == recorder_.lock()) return;
    recorder_ = recorder;
    recorder->addViewCallback(this, [this] { updateView(); });
    updateView();
}

// Redraws everything from the state fields and changes none of them but shownAction_. It is cheap
// to call often, as rebuildList leaves an unchanged list alone.
void VoiceRecorderGsmWidgetRecord::updateView() {
    const ThemeManager& t = DialogOverlay::theme();
    const QColor fill = isRecording_ ? t.recorderStop : t.recorderStart;
    // Remembered together with the icon and text set below, so it matches what the user sees on
    // the button.
    shownAction_ = isRecording_ ? RecordAction::Stop : RecordAction::Start;
    record_->setIcon(lineIcon(isRecording_ ? LineIcon::stop : LineIcon::mic, t.buildingCardText, m.smallIcon + 2));
    record_->setText(say(isRecording_ ? texts::recorderStop : texts::recorderStart));
    record_->setStyleSheet(ButtonStyle{fill, t.buildingCardText, m.buttonPaddingY, m.buttonRadius}.styleSheet());
    counter_->setVisible(isRecording_);
    counter_->setText(recorderText(texts::recorderTimePrefix) + QString::number(seconds_) + recorderText(texts::recorderTimeSuffix));
    ready_->setVisible(lastRecording_.has_value());
    // The stop icon appears only if the file being played is the one on offer, compared by name.
    const bool playingThis = isPlaying_ && lastRecording_ && playingName_ == lastRecording_->name;
    play_->setIcon(lineIcon(playingThis ? LineIcon::stop : LineIcon::play, t.textColor, m.iconButton - 8));
    // The upload button and the busy ring take turns, so a second upload can't be started from the
    // button while one runs.
    upload_->setVisible(!isUploading_);
    ring_->setVisible(isUploading_);
    rebuildList();
}

void VoiceRecorderGsmWidgetRecord::rebuildList() {
    const auto item = recorder();
    const std::vector<QString> names = item ? item->recordingNames() : std::vector<QString>{};
    // updateView comes here on each counted second, and an unchanged list must not lose its cards
    // then. On the first call with no names both sides are empty, and the label for an empty list
    // simply stays as it was built.
    if (names == listed_ && rows_.size() == names.size()) return;
    listed_ = names;
    // The name label's parent is the whole card, so the button goes with it. Deleting later keeps
    // a card alive while a signal of its own button may still be running.
    for (const Row& r : rows_) r.name->parentWidget()->deleteLater();
    rows_.clear();
    const ThemeManager& t = DialogOverlay::theme();
    int at = 0;
    for (const QString& name : names) {
        auto* card = recorderCard(t, QStringLiteral("recorderFile%1").arg(at), listBody_);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
        auto* label = page::plainLabel(leftToRightRun(name), card, {.points = 14});
        label->setObjectName(QStringLiteral("recorderFileName"));
        row->addWidget(label, 1);
        auto* remove = iconButton(t, LineIcon::trash, QStringLiteral("recorderFileDelete"), card);
        row->addWidget(remove);
        list_->insertWidget(at++, card);
        // The name is captured by value, because the list it came from is local to this call and
        // the question is answered later.
        connect(remove, &QPushButton::clicked, this, [this, name] {
            openDialog<TwoButtonsDialog>(this,
                                         say(texts::recorderDeleteTitle) + QLatin1Char('\n') +
                                             say(texts::recorderDeleteQuestion),
                                         say(texts::recorderYes), say(texts::recorderNo),
                                         [this, name](TwoButtons answer) {
                                             if (answer == TwoButtons::Button1) deleteDeviceRecording(name);
                                         });
        });
        rows_.push_back({label, remove});
    }
    empty_->setVisible(names.empty());
}

// Opens a short span in which recordPressed ignores presses. It is renewed on a press, on a real
// start, and at the beginning and end of a stop.
void VoiceRecorderGsmWidgetRecord::guardPresses() { pressesFromMs_ = Clock::nowMs() + kPressGuardMs; }

void VoiceRecorderGsmWidgetRecord::recordPressed(RecordAction shown) {
    // The last start or stop is still under way: nothing, never the
    // opposite action.
    if (stopPending_ || backend_->converting() || Clock::nowMs() < pressesFromMs_) return;
    const RecordAction now = isRecording_ ? RecordAction::Stop : RecordAction::Start;
    // A press meant for the other state is dropped. If the time limit ends a recording just as the
    // user presses "stop", the press must not start a new one.
    if (shown != now) return;
    guardPresses();
    if (now == RecordAction::Start)
        startRecording();
    else
        stopRecording();
}

// Tries the first format and, only when that is refused, tells the user and tries once more with
// the flag set. The known failures have their own message; the rest fall through to the general
// one with the error's text. The page's state changes only in startedRecording, so a failed start
// keeps the earlier recording on offer.
void VoiceRecorderGsmWidgetRecord::startRecording() {
    auto error = backend_->start(false);
    if (!error) return startedRecording();
    switch (error->failure) {
    case VoiceStartFailure::NoDevice: return messages_.display(QString(), say(texts::recorderNoDevice));
    case VoiceStartFailure::PermissionRefused:
        return messages_.display(QString(), say(texts::recorderPermissionRefused));
    case VoiceStartFailure::NoMicrophone: return messages_.display(QString(), say(texts::recorderNoMicrophone));
    case VoiceStartFailure::FormatRefused: {
        messages_.display(QString(), say(texts::recorderFormatRefused));
        auto second = backend_->start(true);
        if (!second) return startedRecording();
        return messages_.display(QString(), recorderText(texts::recorderDefaultFailed) + second->text);
    }
    case VoiceStartFailure::Other: break;
    }
    messages_.display(QString(), recorderText(texts::recorderStartFailed) + error->text);
}

// Reached only after the backend has really started. The previous recording leaves the ready card
// here, and the guard is renewed because starting the device may have used up the span set at the
// press.
void VoiceRecorderGsmWidgetRecord::startedRecording() {
    isRecording_ = true;
    lastRecording_.reset();
    seconds_ = 0;
    startedMs_ = Clock::nowMs();
    guardPresses();
    recordTimer_.start();
    updateView();
}

// Has two jobs: while recording it updates the counter and enforces the time limit, and while a
// stop is pending it only checks how long that has taken.
void VoiceRecorderGsmWidgetRecord::tick() {
    if (!isRecording_) return;
    if (stopPending_) {
        // A conversion that never ends gives the button back.
        if (Clock::nowMs() - stopStartedMs_ >= kStopWaitMs) {
            qCInfo(lcUiItemsSecurity) << "voice recorder: the conversion has not ended; the stop is given up";
            stoppedRecording();
        }
        return;
    }
    // Taken from the clock and not from the number of ticks, so late ticks cause no drift: 2600 ms
    // gives 2. The cap keeps the counter from passing the limit.
    const int elapsed = int(std::min<qint64>((Clock::nowMs() - startedMs_) / 1000, kMaxSeconds));
    // Most ticks fall within the same second and need no redraw.
    if (elapsed != seconds_) {
        seconds_ = elapsed;
        updateView();
    }
    // The limit goes through the same stop as the button does, so the recording is kept and
    // offered.
    if (seconds_ >= kMaxSeconds) stopRecording();
}

// Starts the stop but doesn't finish it: isRecording_ stays true and the timer keeps running until
// stoppedRecording, so tick can give up on a conversion that takes too long.
void VoiceRecorderGsmWidgetRecord::stopRecording() {
    if (!isRecording_ || stopPending_ || backend_->converting()) return;
    // Set before the backend is called, so the callback finds it set even if it runs at once.
    stopPending_ = true;
    stopStartedMs_ = Clock::nowMs();
    guardPresses();
    QPointer<VoiceRecorderGsmWidgetRecord> self(this);
    // The outcome is either the finished recording or an error text. The page may be gone by then,
    // so everything goes through the guarded pointer.
    const bool started = backend_->stop([self](std::variant<RecordingItem, QString> outcome) {
        if (!self) return;
        if (auto* done = std::get_if<RecordingItem>(&outcome)) self->lastRecording_ = *done;
        else self->messages_.display(recorderText(texts::recorderStopFailed), std::get<QString>(outcome));
        if (self->stopPending_) self->stoppedRecording();
        else self->updateView();  // given up already: the recording is offered all the same
    });
    // If the backend didn't begin a stop, the button is given back right away instead of after the
    // waiting time.
    if (!started) stoppedRecording();
}

// The common end of each stop: finished, failed, given up or not begun. It leaves lastRecording_
// alone, as the callback has already set it if there is a result.
void VoiceRecorderGsmWidgetRecord::stoppedRecording() {
    recordTimer_.stop();
    stopPending_ = false;
    isRecording_ = false;
    seconds_ = 0;
    guardPresses();  // the button now starts: a stop pressed just now is not taken as a start
    updateView();
}

// Works without a player too, which playbackFailed relies on when the media module is missing. It
// doesn't redraw; the callers do that.
void VoiceRecorderGsmWidgetRecord::stopPlayback() {
    if (player_) {
        audio_->stopFile(player_);
        audio_->openFile(player_, QString());  // lets go of the file
    }
    isPlaying_ = false;
    playingName_.clear();
}

void VoiceRecorderGsmWidgetRecord::playbackFailed(const QString& text) {
    // The path is copied before anything is reset, and is empty when there is no recording or no
    // file.
    const QString path = lastRecording_ && lastRecording_->path ? *lastRecording_->path : QString();
    stopPlayback();
    updateView();
    // The message adds what is known of the file: whether it exists, its length and its first
    // bytes. Each value has a default, so a missing key gives "unknown" or an empty text.
    const Json info = RecorderBackend::fileInfo(path);
    const bool exists = info.value("exists", false);
    const QString message =
        text + QLatin1Char('\n') + QStringLiteral("فایل: ") +
        (exists ? QStringLiteral("وجود دارد") : QStringLiteral("وجود ندارد")) + QStringLiteral("، اندازه: ") +
        (exists ? QString::number(info.value("length", std::int64_t(0))) : QStringLiteral("unknown")) +
        QStringLiteral(" bytes") + QLatin1Char('\n') + QStringLiteral("هدر: ") +
        toQString(info.value("firstBytesHex", std::string()));
    messages_.display(recorderText(texts::recorderPlayFailed), message);
}

void VoiceRecorderGsmWidgetRecord::playRecording() {
    // The button is a toggle: a press during playback only stops it, and another press is needed
    // to play.
    if (isPlaying_) {
        stopPlayback();
        return updateView();
    }
    if (!lastRecording_ || !lastRecording_->path) return;
    // The player is made on first use and kept for later plays. Its two callbacks cover the normal
    // end and a failure, and both bring the play icon back.
    if (!player_) {
        // Without the media module nothing plays, and the play fails as an
        // unplayable file does.
        audio_ = media_module::table<media::AudioTable>();
        if (!audio_) return playbackFailed(QStringLiteral("No audio player is available"));
        player_ = audio_->filePlayer(
            this,
            [this] {
                isPlaying_ = false;
                playingName_.clear();
                updateView();
            },
            [this](const QString& text) { playbackFailed(text); });
    }
    audio_->openFile(player_, *lastRecording_->path);
    // Set before playFile, so a failure reported from within that call clears the flags last and
    // isn't overwritten.
    isPlaying_ = true;
    playingName_ = lastRecording_->name;
    audio_->playFile(player_);
    updateView();
}

void VoiceRecorderGsmWidgetRecord::uploadRecording() {
    if (!lastRecording_) return;
    const auto item = recorder();
    // The count only feeds the suggested name: with 3 files the proposal ends in 4, and with the
    // recorder gone it ends in 1.
    const std::size_t count = item ? item->files.size() : 0;
    openDialog<RenameDialog>(this, messages_, recorderText(texts::recorderNamePrefix) + QString::number(count + 1),
                             say(texts::recorderNameTitle), 1, [this](const QString& text) { upload(text); },
                             RenameDialog::Options{.textDirection = Qt::RightToLeft});
}

// Checks the name, the local file and the recorder in that order, and shows a message for each
// refusal except an empty name or a missing recording, which end silently. The extension comes
// from the recording and not from what was typed.
void VoiceRecorderGsmWidgetRecord::upload(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty() || !lastRecording_) return;
    if (!nameAllowed(name))
        return messages_.display(say(texts::recorderNameRefusedTitle), say(texts::recorderNameRefused));
    const auto item = recorder();
    // A copy, because a new recording may replace lastRecording_ while the upload is under way.
    const RecordingItem recording = *lastRecording_;
    auto fail = [this](const QString& why) { messages_.display(recorderText(texts::recorderSaveFailed), why); };
    if (!recording.path) return fail(QStringLiteral("Exception: ") + say(texts::recorderFileMissing));
    QFile file(*recording.path);
    // A file that can't be opened and one without content both give no bytes and share one
    // message.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes.isEmpty()) return fail(QStringLiteral("Exception: ") + say(texts::recorderFileEmpty));
    if (!item) return fail(QStringLiteral("Exception: the voice recorder has gone"));
    // The last dot counts, and mid(dot) keeps it: typing "door" for a recording named "a.b.mp3"
    // gives "door.mp3". A name without a dot gets ".wav".
    const qsizetype dot = recording.name.lastIndexOf(QLatin1Char('.'));
    const QString boardName = name + (dot < 0 ? QStringLiteral(".wav") : recording.name.mid(dot));
    // Set before the save begins, so a callback that comes at once clears it last and the ring
    // doesn't stay on.
    isUploading_ = true;
    updateView();
    QPointer<VoiceRecorderGsmWidgetRecord> self(this);
    item->saveRecording(boardName, bytes, [self, name, recording](bool ok) {
        if (!self) return;
        if (ok) {
            self->messages_.display(recorderText(texts::recorderSavedPrefix) + QStringLiteral(" \"") + name +
                                        QStringLiteral("\" ") + recorderText(texts::recorderSavedSuffix),
                                    QString());
            // A newer recording made meanwhile stays.
            if (self->lastRecording_ && self->lastRecording_->path == recording.path) self->lastRecording_.reset();
        }
        // Cleared on failure as well, which brings the upload button back; the recording is still
        // there for another try.
        self->isUploading_ = false;
        self->updateView();
    });
}

void VoiceRecorderGsmWidgetRecord::deleteRecording() {
    if (!lastRecording_) return;
    // Playback has to let go of the file before it is removed, since an open file can't be deleted
    // on some platforms.
    if (isPlaying_ && playingName_ == lastRecording_->name) stopPlayback();
    if (!RecorderBackend::remove(*lastRecording_))
        qCInfo(lcUiItemsSecurity) << "a local recording could not be deleted";
    lastRecording_.reset();
    updateView();
}

// The list isn't touched here. The card goes when the recorder no longer gives the name and its
// callback runs updateView.
void VoiceRecorderGsmWidgetRecord::deleteDeviceRecording(const QString& name) {
    if (const auto item = recorder()) item->deleteRecording(name);
}

}  // namespace mahal
