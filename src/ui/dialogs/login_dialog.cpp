/*
 * Checks a code typed on the pad against the password an alarm panel holds. When submitted() runs,
 * it finds the panel, building and user afresh, picks the panel user that applies, deciphers that
 * password and compares it. The result callback runs only after a match, by way of closeThen();
 * the other paths leave the dialog open.
 */
#include "ui/dialogs/login_dialog.h"

#include "core/l10n/texts_pads.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/session.h"
#include "model/user.h"
#include "services/user_messages.h"
#include "ui/theme/theme_manager.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;

// Equal texts, compared without stopping at the first difference.
bool sameCode(const QString& a, const QString& b) {
    // Differing lengths end the comparison at once; only texts of equal length are gone through in
    // full.
    if (a.size() != b.size()) return false;
    char16_t diff = 0;
    // Differing bits pile up and are never cleared: "4" against "7" gives 0x34 ^ 0x37 = 3, so diff
    // stays non-zero whatever follows.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= a.at(i).unicode() ^ b.at(i).unicode();
    return diff == 0;
}

}  // namespace

QSize LoginDialog::dialogSize(QSize) { return {400, 600}; }

LoginDialog::LoginDialog(const Session& session, UserMessages& messages, std::function<void(bool)> result,
                         std::shared_ptr<Security> panel, const Building& building, const QString& title,
                         bool offerChange, std::function<void()> changeAction)
    : PadDialog({.title = title, .size = dialogSize, .length = kLength, .masked = true}),
      session_(session), messages_(messages), result_(std::move(result)), panel_(panel), buildingId_(building.id) {
    setObjectName(QStringLiteral("loginDialog"));
    if (offerChange && !building.isEmployee()) {
        const ThemeManager& t = theme();
        change_ = new QPushButton(AppLocalizations::current().text(texts::changePassword), content());
        change_->setObjectName(QStringLiteral("changePassword"));
        // The Tab key reaches the button, but a click on it does not take the keyboard focus.
        change_->setFocusPolicy(Qt::TabFocus);
        t.applyButton(change_, t.simpleButtonStyle);
        column()->addSpacing(m.gap);
        column()->addWidget(change_, 0, Qt::AlignHCenter);
        connect(change_, &QPushButton::clicked, this, [action = std::move(changeAction)] {
            if (action) action();
        });
    }
}

Building* LoginDialog::building() const {
    User* user = session_.user();
    return user ? user->findBuilding(buildingId_) : nullptr;
}

void LoginDialog::submitted(const QString& code) {
    if (!isOpen() || code.size() != kLength) return;
    const std::shared_ptr<Security> panel = panel_.lock();
    Building* home = building();
    const User* me = session_.user();
    if (!panel || !home || !me) return;
    panel->fillOptions();
    const bool employee = home->isEmployee();
    const SecurityUser* checked = nullptr;
    for (const SecurityUser& u : panel->users) {
        // An employee is matched to the first administrator, anybody else to the entry with their
        // own id.
        if (employee ? u.is_admin == 1 : u.user_id == me->id) {
            checked = &u;
            break;
        }
    }
    if (!checked) {
        qCInfo(lcUiDialogs) << "security password: no panel user to check against";
        return;
    }
    std::optional<QString> stored = checked->decryptedPassword(*home);
    if (!stored) {
        qCInfo(lcUiDialogs) << "security password: the stored password does not decipher";
        return;
    }
    const bool right = sameCode(code, *stored);
    // Overwritten and dropped before the outcome is acted on, so neither the message nor the
    // callback runs while it is held.
    stored->fill(QChar(0));
    stored.reset();
    if (!right) {
        const AppLocalizations& loc = AppLocalizations::current();
        messages_.display(loc.text(texts::warning), loc.text(texts::passwordNotCorrect));
        return;
    }
    closeThen([result = result_] {
        if (result) result(true);
    });
}

}  // namespace mahal
