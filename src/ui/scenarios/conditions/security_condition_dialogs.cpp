/*
 * Lets the user pick an alarm panel and one of three modes, and passes the pair on once the
 * panel's password has been accepted. The shared base dialog does all the work on its own copies,
 * selected_ and mode_, while the two subclasses supply texts, the stored values and a callback
 * that writes into their kind of record. Control runs from Done through askPassword() and
 * closeThen() to that callback. The panel is held weakly and the building is looked up by id at
 * each use, so either may vanish while the dialog is open.
 */
#include "ui/scenarios/conditions/security_condition_dialogs.h"

#include "core/l10n/texts_common.h"
#include "core/l10n/texts_conditions.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/scenarios/actions/then_security.h"
#include "model/scenarios/conditions/security_condition.h"
#include "model/session.h"
#include "model/user.h"
#include "ui/dialogs/login_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
namespace tc = texts::conditions;

// Keeps the order of the building's items, so the front panel is the default choice. A null
// building gives an empty list, which lets the picker code pass building() on unchecked.
std::vector<std::shared_ptr<Security>> panelsOf(const Building* b) {
    std::vector<std::shared_ptr<Security>> out;
    if (!b) return out;
    for (const auto& i : b->items)
        if (auto s = std::dynamic_pointer_cast<Security>(i)) out.push_back(s);
    return out;
}

}  // namespace

QSize SecurityChoiceDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 400), capped(window.height(), 0.9, 300)};
}

SecurityChoiceDialog::SecurityChoiceDialog(ShellContext& ctx, const Texts& texts, std::int64_t storedId,
                                           std::int64_t storedMode, Building& home,
                                           std::function<void(std::int64_t, std::int64_t)> apply)
    : BaseDialogStructure({.title = say(*texts.title), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      ctx_(ctx), buildingId_(home.id),
      // A stored mode without a row opens on the first.
      mode_(storedMode >= 1 && storedMode <= 3 ? int(storedMode) : 1), apply_(std::move(apply)) {
    setObjectName(QStringLiteral("securityChoiceDialog"));
    const ThemeManager& t = theme();
    const auto panels = panelsOf(&home);
    // An id below 1 counts as nothing stored. An id that matches no panel falls back to the first
    // one, but the record keeps its old id until the password is accepted.
    std::shared_ptr<Security> chosen;
    if (storedId >= 1)
        for (const auto& p : panels)
            if (p->id == storedId) chosen = p;
    if (!chosen && !panels.empty()) chosen = panels.front();
    selected_ = chosen;
    auto* col = page::column(content(), m.gap, QMargins(m.blockGap, m.gap, m.blockGap, m.gap));
    // Without panels the constructor ends here: no radio rows and no Done button exist, done_ and
    // panelButton_ stay null, and nothing can be saved.
    if (panels.empty()) {
        auto* nothing = page::plainLabel(say(tc::nothingToChoose), content(),
                                         {.color = t.captionColor, .align = Qt::AlignCenter, .wrap = true});
        nothing->setObjectName(QStringLiteral("nothingToChoose"));
        col->addWidget(nothing, 1);
        return;
    }
    // A single panel needs no line to choose it, so panelButton_ stays null then. Here chosen
    // cannot be null, because the list has entries and the front one is the fallback.
    if (panels.size() > 1) {
        col->addWidget(page::plainLabel(say(tc::securitySelect), content(), {.color = t.textColor}));
        panelButton_ = page::button(t, chosen->name(), content());
        panelButton_->setObjectName(QStringLiteral("panelButton"));
        col->addWidget(panelButton_);
        // The panels are gathered again on each press, so the picker reflects the building as it
        // is now. The QPointer covers a pick that arrives after this dialog is gone.
        connect(panelButton_, &QPushButton::clicked, this, [this] {
            QPointer<SecurityChoiceDialog> self(this);
            openDialog<PickerDialog<std::shared_ptr<Security>>>(
                this, say(tc::securitySelect), panelsOf(building()),
                [](const std::shared_ptr<Security>& s) { return s->name(); },
                [self](const std::shared_ptr<Security>& s) {
                    if (self) self->choosePanel(s);
                });
        });
    }
    // Button ids run from 1 to 3, the same numbers the record stores, so the clicked id goes into
    // mode_ without conversion. The third row is index 2 in texts.modes and id 3 in the group.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(say(*texts.modes[i]), content());
        r->setObjectName(QStringLiteral("mode%1").arg(i + 1));
        r->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(t.textColor)));
        r->setChecked(mode_ == i + 1);
        group->addButton(r, i + 1);
        col->addWidget(r);
        radios_ << r;
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { mode_ = id; });
    col->addStretch(1);
    done_ = page::barButton(lineIcon(LineIcon::check, t.textColor, 24), say(texts::doneTip),
                            QStringLiteral("securityDone"), this);
    leftBar()->addWidget(done_, 0, Qt::AlignVCenter);
    connect(done_, &QPushButton::clicked, this, [this] { askPassword(); });
}

// Null once the user or the building is gone from the session, so callers must check.
Building* SecurityChoiceDialog::building() const {
    User* user = userOf(ctx_.engine.session);
    return user ? user->findBuilding(buildingId_) : nullptr;
}

// Changes the dialog's choice and the button text, not the record. Null leaves the earlier choice
// in place.
void SecurityChoiceDialog::choosePanel(const std::shared_ptr<Security>& panel) {
    if (!panel) return;
    selected_ = panel;
    if (panelButton_) panelButton_->setText(panel->name());
}

// Does nothing if the panel or the building has disappeared since the dialog opened, as there is
// then no password to ask for.
void SecurityChoiceDialog::askPassword() {
    const auto panel = selected_.lock();
    Building* home = building();
    if (!panel || !home) return;
    QPointer<SecurityChoiceDialog> self(this);
    openDialog<LoginDialog>(
        this, *ctx_.engine.session, *ctx_.engine.messages,
        [self](bool right) {
            // A wrong password leaves this dialog open with its choices intact. The panel is
            // locked again because it may have been removed while the password was being typed.
            if (!right || !self) return;
            const auto panel = self->selected_.lock();
            if (!panel) return;
            // The values are copied out so that the closing callback captures no pointer to the
            // dialog and does not depend on its members still existing.
            const std::int64_t id = panel->id, mode = self->mode_;
            auto apply = self->apply_;
            self->closeThen([apply, id, mode] {
                if (apply) apply(id, mode);
            });
        },
        panel, *home, say(tc::securityPassword), false);
}

// The unnamed bool is the trigger flag: triggers and conditions offer the same three rows here. A
// record of another type opens with id 0 and mode 1, and nothing is written into it. The callback
// shares ownership of the record, so it stays alive until saved.
SecurityConditionDialog::SecurityConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                                 std::function<void(std::shared_ptr<SmartScenarioCondition>)> onSave,
                                                 Building& building, bool)
    : SecurityChoiceDialog(
          ctx, {&tc::securityConditionTitle, {&tc::securityIfEnabled, &tc::securityIfDisabled, &tc::securityIfAlarm}},
          dynamic_cast<SecurityCondition*>(record.get()) ? dynamic_cast<SecurityCondition*>(record.get())->id : 0,
          dynamic_cast<SecurityCondition*>(record.get()) ? dynamic_cast<SecurityCondition*>(record.get())->mode : 1,
          building, [record, onSave](std::int64_t id, std::int64_t mode) {
              if (auto* c = dynamic_cast<SecurityCondition*>(record.get())) {
                  c->mode = mode;
                  c->id = id;
              }
              if (onSave) onSave(record);
          }) {
    // Runs after the base constructor and so replaces the object name set there.
    setObjectName(QStringLiteral("securityConditionDialog"));
}

// The action counterpart, with the same flow for a ThenSecurity record. Modes are stored counting
// from 1 while selectedMode() counts from 0: the second row is written as 2 and read there as enum
// value 1.
SecurityThenDialog::SecurityThenDialog(ShellContext& ctx, std::shared_ptr<Then> record,
                                       std::function<void(std::shared_ptr<Then>)> onSave, Building& building)
    : SecurityChoiceDialog(
          ctx, {&tc::securityActionTitle, {&tc::securityBeEnabled, &tc::securityBeDisabled, &tc::securityBeAlarm}},
          dynamic_cast<ThenSecurity*>(record.get()) ? dynamic_cast<ThenSecurity*>(record.get())->id : 0,
          dynamic_cast<ThenSecurity*>(record.get()) ? dynamic_cast<ThenSecurity*>(record.get())->mode : 1, building,
          [record, onSave](std::int64_t id, std::int64_t mode) {
              if (auto* a = dynamic_cast<ThenSecurity*>(record.get())) {
                  a->mode = mode;
                  a->id = id;
              }
              if (onSave) onSave(record);
          }) {
    setObjectName(QStringLiteral("securityThenDialog"));
}

}  // namespace mahal
