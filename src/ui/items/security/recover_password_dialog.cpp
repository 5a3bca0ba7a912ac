/*
 * Leads the user through three keypad entries, the sent code, the new password and the password
 * again, and then sends them in one request. showStep() draws the step held in step_, and
 * returnedResult() stores the entry and moves on. Differing passwords lead back to step 2 with the
 * code kept, and a failed reply asks for step 3 again. After an "ok" the account is synchronised
 * and the building's page reopened.
 */
#include "ui/items/security/recover_password_dialog.h"

#include "core/json.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_pads.h"
#include "core/l10n/texts_security.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/items/security/security_pages.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/keypad.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

namespace {
// Indexed by step_: five digits for the code, four for each password entry; place 0 is only a
// filler.
constexpr int kStepDigits[] = {0, 5, 4, 4};
}  // namespace

QSize SecurityRecoverPasswordDialog::dialogSize(QSize) { return {500, 600}; }

SecurityRecoverPasswordDialog::SecurityRecoverPasswordDialog(ShellContext& ctx, std::int64_t buildingId,
                                                             std::int64_t panelId)
    : BaseDialogStructure(
          {.title = say(texts::securityRecoverTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      ctx_(ctx), buildingId_(buildingId), panelId_(panelId) {
    setObjectName(QStringLiteral("securityRecoverPasswordDialog"));
    const ThemeManager& t = theme();
    counter_ = page::plainLabel(QString(), this, {.color = t.textColor});
    counter_->setObjectName(QStringLiteral("recoverStepCounter"));
    leftBar()->addWidget(counter_);
    column_ = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    stepLabel_ = page::plainLabel(QString(), content(),
                                  {.points = m.subtitlePt, .color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
    stepLabel_->setObjectName(QStringLiteral("recoverStepLabel"));
    column_->addWidget(stepLabel_);
    showStep();
}

void SecurityRecoverPasswordDialog::showStep() {
    static constexpr const Tr* labels[] = {nullptr, &texts::enterSentCode, &texts::securityEnterNewPassword,
                                           &texts::securityEnterNewPasswordAgain};
    // step_ must be 1 to 3 here: labels[0] is null, and 4 would run past both tables.
    stepLabel_->setText(say(*labels[step_]));
    counter_->setText(QString::number(step_) + say(texts::securityStepOf) + QStringLiteral("3"));
    // The pad starts empty at every step, with the step's number of digits.
    if (keypad_) {
        column_->removeWidget(keypad_);
        keypad_->hide();
        // This often runs inside the old pad's own callback, by way of returnedResult(), so the
        // pad must not be destroyed at once. It is hidden and out of the layout until the event
        // loop deletes it.
        keypad_->deleteLater();
    }
    QPointer<SecurityRecoverPasswordDialog> self(this);
    keypad_ = new Keypad([self](const QString& typed) {
        if (self) self->returnedResult(typed);
    }, kStepDigits[step_], QStringLiteral(" "), theme(), content());
    keypad_->setObjectName(QStringLiteral("recoverKeypad"));
    keypad_->setMasked(step_ >= 2);  // the new password, not the sent code
    column_->addWidget(keypad_, 1);
    // Each later step has a new pad, which must take the focus for typing to go on; during
    // construction the dialog is not yet visible.
    if (isVisible()) keypad_->setFocus();
}

void SecurityRecoverPasswordDialog::returnedResult(const QString& typed) {
    // A request is under way: further entries are ignored, so no second one starts and the stored
    // values stay put.
    if (waiting_) return;
    const QString entry = typed.trimmed();
    if (step_ == 1) {
        verification_ = entry;
    } else if (step_ == 2) {
        password_ = entry;
    } else {
        if (entry != password_) {
            // Nothing is sent: the new password is asked again.
            ctx_.engine.messages->display(say(texts::warning), say(texts::securityPasswordsDiffer));
            // With 1234 and then 1243, the user goes back to step 2 and types both passwords
            // again, but not the code.
            step_ = 2;
            password_.clear();
            showStep();
            return;
        }
        recoverPassword();
        return;
    }
    ++step_;
    showStep();
}

void SecurityRecoverPasswordDialog::recoverPassword() {
    waiting_ = true;
    ApiManager api = ctx_.account().request(Urls::changeSecurityPassword);
    api.parameters = Json{{"building_id", toStd(QString::number(buildingId_))},
                          {"security_id", toStd(QString::number(panelId_))},
                          {"verification", toStd(verification_)},
                          {"password", toStd(password_)}};
    // The reply may come after the dialog has closed; the guarded pointer is then null and the
    // reply is ignored.
    QPointer<SecurityRecoverPasswordDialog> self(this);
    const std::int64_t building = buildingId_;
    api.connect([self, building](const QString& reply) {
        if (!self) return;
        self->waiting_ = false;
        const std::optional<Json> j = parseJson(reply);
        // The default is a null Json, so a missing msg fails just like unreadable text, a reply
        // that is no object or another msg. The object test has to come before value().
        if (!j || !j->is_object() || j->value("msg", Json()) != "ok") {
            self->showStep();  // still step 3, the pad empty
            return;
        }
        // The dialog may be gone when the synchronisation ends, so its callback holds no pointer
        // to it. This widget may go too, in which case from.data() is null; the shell context has
        // to outlive the wait.
        QPointer<QWidget> from = self->owner() ? self->owner() : self->window();
        // Once the synchronisation has finished, whatever its outcome.
        ShellContext* ctx = &self->ctx_;
        ctx->engine.auth->synchronize({},
                                      [ctx, from, building](bool) { reopenBuildingPage(*ctx, from.data(), building); });
    });
}

}  // namespace mahal
