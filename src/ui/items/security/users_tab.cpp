/*
 * Shows the panel's users as cards and turns each change into a request through send(). The panel
 * supplies the user ids and flags, the building supplies names and mobiles, and the two are joined
 * by user id. No handler edits the panel itself: the cards are rebuilt from its data by refresh.
 * Dialog callbacks carry ids instead of user pointers and look the user up again, since the page
 * or the user may go while a dialog is open.
 */
#include "ui/items/security/users_tab.h"

#include "core/l10n/texts_security.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/user.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

namespace {

// A user without a name is shown by mobile number.
QString personName(const User& u) { return u.name.isEmpty() ? u.mobile : u.name; }

QString idText(std::int64_t id) { return QString::number(id); }

// A picker's label for a building user's id.
std::function<QString(const std::int64_t&)> nameIn(QPointer<UsersTab> tab) {
    // Called for each id the picker labels; a closed page or a user who has left the building
    // gives an empty label.
    return [tab](const std::int64_t& id) {
        const User* u = tab ? tab->buildingUser(id) : nullptr;
        return u ? personName(*u) : QString();
    };
}

}  // namespace

UsersTab::UsersTab(ShellContext& ctx, const SecurityPageArgs& args, QWidget* parent)
    : SecurityServerPage(ctx, args, QStringLiteral("securityUsersTab"), parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* row = securityHeaderRow(header());
    changeAdmin_ = page::button(t, say(texts::securityChangeAdmin), header());
    changeAdmin_->setObjectName(QStringLiteral("securityChangeAdmin"));
    row->addWidget(changeAdmin_);
    row->addWidget(page::plainLabel(say(texts::securityUsersTitle), header(),
                                    {.points = m.subtitlePt, .color = t.textColor, .align = Qt::AlignCenter}),
                   1);
    add_ = securityAddButton(QStringLiteral("securityAddUser"), header());
    row->addWidget(add_);
    connect(add_, &QPushButton::clicked, this, &UsersTab::pickNewUser);
    connect(changeAdmin_, &QPushButton::clicked, this, &UsersTab::pickAdmin);
    refresh();
}

// The pointers belong to the building's user list, so use them at once and don't keep them.
// Without a building or a panel the result is empty, which also hides the add button.
std::vector<const User*> UsersTab::addableUsers() const {
    std::vector<const User*> out;
    const Building* b = building();
    auto p = panel();
    if (!b || !p) return out;
    for (const auto& u : b->users) {
        if (!u || u->isGuest()) continue;
        const bool already = std::any_of(p->users.begin(), p->users.end(),
                                         [&u](const SecurityUser& s) { return s.user_id == u->id; });
        if (!already) out.push_back(u.get());
    }
    return out;
}

// The reverse test of addableUsers, but without its guest check: a guest who is already a panel
// user is a candidate here.
std::vector<const User*> UsersTab::adminCandidates() const {
    std::vector<const User*> out;
    const Building* b = building();
    auto p = panel();
    if (!b || !p) return out;
    for (const auto& u : b->users)
        if (u && std::any_of(p->users.begin(), p->users.end(),
                             [&u](const SecurityUser& s) { return s.user_id == u->id; }))
            out.push_back(u.get());
    return out;
}

void UsersTab::refresh() {
    // While a request is under way the existing cards stay as they are; clearing them comes only
    // after this check.
    if (busy()) return;
    clearList();
    cards_.clear();
    auto p = panel();
    const Building* b = building();
    if (!p || !b) {
        add_->hide();
        return;
    }
    p->fillOptions();
    add_->setVisible(!addableUsers().empty());
    // Counts up the insert position, so the cards keep the order of the panel's users and stay
    // ahead of whatever the list layout already holds.
    int at = 0;
    for (const SecurityUser& su : p->users) {
        // Null when the building doesn't have this user; the card then shows the "unknown" text
        // for both name and mobile.
        const User* person = su.getUser(*b);
        const QString unknown = say(texts::securityZoneUnknown);
        SecurityEntryCard card =
            securityEntryCard(listBody(), QStringLiteral("securityUser%1").arg(su.user_id), su.call == 1,
                              person ? personName(*person) : unknown, 20, person ? person->mobile : unknown,
                              su.is_admin != 1);
        // Copied out because su refers into the panel's list, which may have changed by the time a
        // handler runs.
        const std::int64_t id = su.user_id;
        // The switch shows the stored flag until the options say otherwise.
        connect(card.call, &QAbstractButton::clicked, this, [this, id, toggle = card.call](bool on) {
            // The click has already flipped the switch, so this flips it back: a press on an "off"
            // switch arrives with on = true, shows "off" again and requests "on". setChecked
            // doesn't emit clicked, so the handler isn't entered twice.
            toggle->setChecked(!on);
            setCallReceive(id, on);
        });
        // The admin's card has no delete button, so the pointer may be null.
        if (card.remove)
            connect(card.remove, &QPushButton::clicked, this, [this, id] {
                QPointer<UsersTab> self(this);
                openDialog<ConfirmationDialog>(this, say(texts::securityDeleteUser), [self, id](bool ok) {
                    if (ok && self) self->deleteUser(id);
                });
            });
        list()->insertWidget(at++, card.card);
        cards_.push_back(card);
    }
}

void UsersTab::pickNewUser() {
    std::vector<const User*> addable = addableUsers();
    // The users may have changed since the button was last shown; refresh brings it up to date
    // instead of opening an empty picker.
    if (addable.empty()) {
        refresh();
        return;
    }
    std::vector<std::int64_t> ids;
    for (const User* u : addable) ids.push_back(u->id);
    QPointer<UsersTab> self(this);
    const auto nameOf = nameIn(self);
    openDialog<PickerDialog<std::int64_t>>(this, say(texts::securitySelectUser), ids, nameOf, [self](std::int64_t id) {
        if (!self) return;
        openDialog<CodePadDialog>(
            self.data(),
            [self, id](const QString& code) {
                if (!self) return;
                // The user is looked up once more after the code is typed; if gone by then,
                // nothing is sent.
                if (const User* u = self->buildingUser(id)) self->addUser(*u, code);
            },
            4, say(texts::securityNewUserCode), /*masked=*/true);
    });
}

void UsersTab::pickAdmin() {
    std::vector<std::int64_t> ids;
    for (const User* u : adminCandidates()) ids.push_back(u->id);
    QPointer<UsersTab> self(this);
    const auto nameOf = nameIn(self);
    openDialog<PickerDialog<std::int64_t>>(this, say(texts::securityChangeAdmin), ids, nameOf, [self](std::int64_t id) {
        if (!self) return;
        if (const User* u = self->buildingUser(id)) self->setAdmin(*u);
    });
}

// Mind the keys: here "id" is the panel and "user_id" the user, while the other requests on this
// page call the panel "security_id" and the user "id".
void UsersTab::addUser(const User& user, const QString& code) {
    send({.url = Urls::addSecurityUser,
          .parameters = Json{{"id", toStd(idText(args_.panelId))},
                             {"user_id", toStd(idText(user.id))},
                             {"password", toStd(code)}}});
}

void UsersTab::deleteUser(std::int64_t userId) {
    send({.url = Urls::deleteSecurityUser,
          .parameters = Json{{"security_id", toStd(idText(args_.panelId))}, {"id", toStd(idText(userId))}},
          .busyUntilSynced = true});
}

void UsersTab::setCallReceive(std::int64_t userId, bool on) {
    Json params{{"security_id", toStd(idText(args_.panelId))}, {"id", toStd(idText(userId))}};
    // "Off" is expressed by leaving the key out; no "false" is sent.
    if (on) params["checked"] = "true";
    send({.url = Urls::userCall, .parameters = params, .suffix = idText(args_.panelId), .needsOk = false});
}

void UsersTab::setAdmin(const User& user) {
    send({.url = Urls::setSecurityAdmin,
          .parameters = Json{{"security_id", toStd(idText(args_.panelId))}, {"id", toStd(idText(user.id))}}});
}

}  // namespace mahal
