/*
 * Builds the settings rows of one alarm panel and writes what the user picks back to it. The page
 * keeps only the building's and the panel's ids and looks the panel up again for each action, so a
 * panel that has gone turns the action into a no-op. The pickers store the chosen value in the
 * panel's field and then send the panel through sendLogged, while refresh turns the fields into
 * captions. The password row takes another path: a verification first, then the recovery dialog in
 * place of the enclosing one.
 */
#include "ui/items/security/settings_tab.h"

#include "core/duration.h"
#include "core/l10n/left_to_right_run.h"
#include "core/l10n/texts_security.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/items/security/voice_recorder.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/security/recover_password_dialog.h"
#include "ui/items/security/security_pages.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

namespace {

// Time is built from milliseconds, so 90 seconds goes in as 90000. The caller supplies the wording
// for a zero duration.
QString durationText(std::int64_t seconds, const Tr& zero) {
    return Time::fromMilliseconds(seconds * 1000).getTimeString(say(texts::securityAfter), say(zero));
}

QString unitEntry(std::int64_t number, const Tr& unit) { return QString::number(number) + u' ' + say(unit); }

// The names of the recorder's files; none for another kind of item.
std::vector<QString> recordedNames(Item* recorder) {
    // The cast gives null both for another kind of item and for a null pointer, so either yields
    // an empty list.
    if (auto* r = dynamic_cast<VoiceRecorder*>(recorder)) return r->recordingNames();
    return {};
}

// Callers write the panel's field first and then call this. An exception from set() ends here as a
// log warning, because the callers run inside click and dialog callbacks, where it must not travel
// on into Qt's event loop.
void sendLogged(const Security& panel) {
    try {
        panel.set();
    } catch (const std::exception& e) {
        qCWarning(lcUiItemsSecurity) << "panel" << panel.id << "settings not sent:" << e.what();
    }
}

}  // namespace

// The values are seconds whatever unit the text shows: the entry for 2 minutes carries 120. That
// is why pickDelay passes a scale of 1.
std::vector<std::pair<QString, std::int64_t>> SecuritySettingsTab::delayEntries() {
    std::vector<std::pair<QString, std::int64_t>> out{{say(texts::securityImmediatelyEntry), 0}};
    for (std::int64_t s : {15, 30, 45}) out.emplace_back(unitEntry(s, texts::securitySecondWord), s);
    for (std::int64_t mins : {1, 2, 3}) out.emplace_back(unitEntry(mins, texts::securityMinuteWord), mins * 60);
    return out;
}

// The values here are minutes, unlike those of delayEntries. pickCutOff has to scale them by 60,
// as the panel's field holds seconds.
std::vector<std::pair<QString, std::int64_t>> SecuritySettingsTab::cutOffEntries() {
    std::vector<std::pair<QString, std::int64_t>> out{{say(texts::securityNeverOff), 0}};
    for (std::int64_t mins : {1, 2, 3, 5, 10, 15, 20, 25, 30})
        out.emplace_back(unitEntry(mins, texts::securityMinuteWord), mins);
    return out;
}

// Zero keeps the closing words too, so the text for "immediately" must read well in front of them.
QString SecuritySettingsTab::delayText(std::int64_t seconds) {
    return durationText(seconds, texts::securityImmediately) + say(texts::securityBeActivated);
}

// Zero means that the alarm is never cut off. It returns early because its text stands alone,
// without the closing words that follow a duration.
QString SecuritySettingsTab::cutOffText(std::int64_t seconds) {
    if (seconds == 0) return say(texts::securityNeverOff);
    return durationText(seconds, texts::securityImmediately) + say(texts::securityBeOff);
}

SecuritySettingsTab::SecuritySettingsTab(ShellContext& ctx, std::int64_t buildingId, std::int64_t panelId,
                                         QWidget* parent)
    : SecurityPage(parent), ctx_(ctx), buildingId_(buildingId), panelId_(panelId) {
    setObjectName(QStringLiteral("securitySettingsTab"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, m.gap, QMargins());
    auto* card = new SecurityCard(QStringLiteral("securitySettingsCard"), this);
    auto* cardCol = page::column(card, 0, QMargins(m.gap, m.gap, m.gap, m.gap));
    cardCol->addWidget(page::plainLabel(say(texts::securitySettings), card,
                                        {.points = m.subtitlePt, .color = t.textColor, .align = Qt::AlignCenter}));
    col->addWidget(card);

    QWidget* body = page::scrollBody(col, QStringLiteral("securitySettingsBody"));
    auto* rows = page::column(body, m.gap / 2, QMargins());
    delay_ = new SecurityRow(QStringLiteral("securityDelay"), ImagesList::Clock, QString(), body);
    cutOff_ = new SecurityRow(QStringLiteral("securityCutOff"), ImagesList::AlarmOff, QString(), body);
    password_ = new SecurityRow(QStringLiteral("securityPassword"), ImagesList::Lock,
                                say(texts::securityChangePassword), body);
    voice_ = new SecurityRow(QStringLiteral("securityVoice"), ImagesList::RecordStart, QString(), body);
    // The delete button is a child of the voice row and sits in its line, so hiding the row hides
    // it as well. It has its own click handler, apart from the row's, which opens the picker.
    voiceDelete_ = page::barButton(lineIcon(LineIcon::trash, t.errorColor, m.iconButton), QString(),
                                   QStringLiteral("securityVoiceDelete"), voice_);
    voice_->line()->addWidget(voiceDelete_);
    for (QWidget* w : {static_cast<QWidget*>(delay_), static_cast<QWidget*>(cutOff_),
                       static_cast<QWidget*>(password_), static_cast<QWidget*>(voice_)})
        rows->addWidget(w);
    rows->addStretch(1);

    connect(delay_, &QPushButton::clicked, this, &SecuritySettingsTab::pickDelay);
    connect(cutOff_, &QPushButton::clicked, this, &SecuritySettingsTab::pickCutOff);
    connect(password_, &QPushButton::clicked, this, &SecuritySettingsTab::forgetPassword);
    connect(voice_, &QPushButton::clicked, this, &SecuritySettingsTab::pickVoice);
    connect(voiceDelete_, &QPushButton::clicked, this, [this] {
        // An empty voice name is how the panel says that no message is chosen; refresh then shows
        // the "choose" caption and hides this button.
        auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
        if (!panel) return;
        panel->voice.clear();
        sendLogged(*panel);
        refresh();
    });

    // The recorder's list of files, fresh for the voice picker.
    if (auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_)) {
        // Asking for the state may throw. The page is still usable without a fresh file list, so
        // the failure is only logged and the constructor goes on to fill the rows.
        try {
            if (Item* recorder = panel->getRecorder()) recorder->fullStateRequest();
        } catch (const std::exception& e) {
            qCInfo(lcUiItemsSecurity) << "voice recorder state not asked:" << e.what();
        }
    }
    // Three of the rows were made with empty captions, so this first call has to come after all
    // the widgets exist.
    refresh();
}

void SecuritySettingsTab::refresh() {
    auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
    if (!panel) return;
    delay_->setCaption(delayText(panel->enableDelay));
    cutOff_->setCaption(cutOffText(panel->alarmOff));
    // Without a recorder the whole voice row is hidden. The delete button needs both a recorder
    // and a chosen message.
    const bool recorder = panel->hasVoiceRecorder();
    voice_->setVisible(recorder);
    voice_->setCaption(panel->voice.isEmpty() ? say(texts::securityChooseVoice) : leftToRightRun(panel->voice));
    voiceDelete_->setVisible(recorder && !panel->voice.isEmpty());
}

// A list of durations; the chosen entry's value times scale goes into the
// panel's field and the whole state is sent.
void SecuritySettingsTab::pickDuration(const Tr& title, std::vector<std::pair<QString, std::int64_t>> entries,
                                       std::int64_t Security::*field, std::int64_t scale) {
    // The callback captures these copies and not the page, so a choice is still stored and sent if
    // the page has gone meanwhile. The session is held as a plain pointer and must outlive the
    // dialog.
    const std::int64_t b = buildingId_, p = panelId_;
    const Session* session = ctx_.engine.session;
    openDialog<PickerDialog<std::pair<QString, std::int64_t>>>(
        this, say(title), std::move(entries), [](const std::pair<QString, std::int64_t>& e) { return e.first; },
        [session, b, p, field, scale](const std::pair<QString, std::int64_t>& e) {
            if (auto panel = findSecurityPanel(*session, b, p)) {
                (*panel).*field = e.second * scale;
                sendLogged(*panel);
            }
        });
}

void SecuritySettingsTab::pickDelay() { pickDuration(texts::securityActiveAfter, delayEntries(), &Security::enableDelay, 1); }

// The factor 60 turns the picked minutes into the field's seconds: picking 5 stores 300.
void SecuritySettingsTab::pickCutOff() { pickDuration(texts::securityOffAfter, cutOffEntries(), &Security::alarmOff, 60); }

void SecuritySettingsTab::pickVoice() {
    auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
    // A missing panel and a panel without a recorder both end here, before a picker is opened.
    Item* recorder = panel ? panel->getRecorder() : nullptr;
    if (!recorder) return;
    // Only the final refresh needs the page, so it alone depends on this guarded pointer; the name
    // is stored and sent either way.
    QPointer<SecuritySettingsTab> self(this);
    const std::int64_t b = buildingId_, p = panelId_;
    const Session* session = ctx_.engine.session;
    openDialog<PickerDialog<QString>>(
        this, say(texts::securityChooseVoice), recordedNames(recorder), [](const QString& name) { return name; },
        [self, session, b, p](const QString& name) {
            auto panel = findSecurityPanel(*session, b, p);
            if (!panel) return;
            panel->voice = name;
            sendLogged(*panel);
            if (self) self->refresh();
        });
}

void SecuritySettingsTab::forgetPassword() {
    auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
    if (!panel) return;
    QPointer<SecuritySettingsTab> self(this);
    const std::int64_t b = buildingId_, p = panelId_;
    // The rest runs once the verification calls back, possibly much later. The page may have been
    // closed by then, hence the guarded pointer, and the context is captured by address and must
    // still exist.
    requestSecurityVerification(ctx_, panel, [self, ctx = &ctx_, b, p] {
        if (!self) return;
        // The security dialog goes without its close button's follow-up.
        QPointer<QWidget> owner = self->window();
        DialogOverlay* dialog = nullptr;
        // Climbs the parent chain to the nearest enclosing dialog; the loop stops at the first
        // match or at the top.
        for (QWidget* w = self->parentWidget(); w && !dialog; w = w->parentWidget())
            dialog = qobject_cast<DialogOverlay*>(w);
        // The recovery dialog must not hang on the dialog that is about to be dismissed, so it
        // takes that dialog's own owner when there is one.
        if (dialog && dialog->owner()) owner = dialog->owner();
        if (dialog) dialog->dismiss();
        // Dismissing may take widgets with it, so the owner is checked again and nothing of the
        // page is used from here on.
        if (owner) openDialog<SecurityRecoverPasswordDialog>(owner.data(), *ctx, b, p);
    });
}

}  // namespace mahal
