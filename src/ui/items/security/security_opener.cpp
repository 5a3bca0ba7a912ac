/*
 * Narrows a building's items to the panels the session's user may open, gets one of them chosen,
 * and runs the password prompt that leads either to the panel's dialog or to the password
 * recovery. The selector hands its choice to the prompt, whose callbacks hold the panel and the
 * opening widget weakly and check both again, because a reply or a tap can come after either has
 * gone. The installer fills the shell's table with the entry that starts this road, so it has to
 * run before anything looks a security entry up there.
 */
#include "ui/items/security/security_opener.h"

#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_pads.h"
#include "core/l10n/texts_security.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/session.h"
#include "model/user.h"
#include "services/user_messages.h"
#include "ui/context/openers.h"
#include "ui/dialogs/login_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/security/numbers_tab.h"
#include "ui/items/security/recover_password_dialog.h"
#include "ui/items/security/remotes_tab.h"
#include "ui/items/security/security_dialog.h"
#include "ui/items/security/security_page_parts.h"
#include "ui/items/security/settings_tab.h"
#include "ui/items/security/users_tab.h"
#include "ui/context/shell_context.h"

#include <QPointer>

namespace mahal {

using l10n_short::say;

namespace {

// The shown name of a panel.
QString panelName(const Security& panel) {
    const QString t = panel.title();
    return t.isEmpty() ? panel.name() : t;
}

// The settings, remotes, users and numbers screens in ctx's table of the
// dialog's pages, and the password recovery behind the prompt's change
// button.
void installSecurityPages(ShellContext& ctx) {
    // These factories capture nothing: each works with the ctx and ids it is called with. Users
    // and numbers get the whole argument struct because they also report through onChanged.
    auto& pages = ctx.openers.securityPages;
    pages[SecurityPageKind::Settings] = [](ShellContext& ctx, const SecurityPageArgs& a, QWidget* parent) {
        return new SecuritySettingsTab(ctx, a.buildingId, a.panelId, parent);
    };
    pages[SecurityPageKind::Remotes] = [](ShellContext& ctx, const SecurityPageArgs& a, QWidget* parent) {
        return new RemotesTab(ctx, a.buildingId, a.panelId, parent);
    };
    pages[SecurityPageKind::Users] = [](ShellContext& ctx, const SecurityPageArgs& a, QWidget* parent) {
        return new UsersTab(ctx, a, parent);
    };
    pages[SecurityPageKind::Numbers] = [](ShellContext& ctx, const SecurityPageArgs& a, QWidget* parent) {
        return new NumbersTab(ctx, a, parent);
    };
    // Only the ids go on to the recovery dialog, so it is not handed a panel that a
    // synchronisation may replace.
    ctx.openers.securityRecovery = [](ShellContext& ctx, Building& building, const std::shared_ptr<Security>& panel,
                                      QWidget* owner) {
        openDialog<SecurityRecoverPasswordDialog>(owner, ctx, building.id, panel->id);
    };
}

}  // namespace

// With panel users 7 and 9, user 9 gets the panel listed and user 4 does not, unless the building
// marks the login as an employee. Without a logged-in user the employee flag alone decides.
std::vector<std::shared_ptr<Security>> securityPanelsFor(const Session& session, Building& building) {
    std::vector<std::shared_ptr<Security>> out;
    const User* me = session.user();
    const bool employee = building.isEmployee();
    for (const auto& item : building.items) {
        // The cast gives null for a null item as well as for one of another kind, so one test
        // skips both.
        auto panel = std::dynamic_pointer_cast<Security>(item);
        if (!panel) continue;
        // Has to come before the loop below, which reads the users out of the parsed options.
        panel->fillOptions();
        bool listed = employee;
        for (const SecurityUser& u : panel->users)
            if (me && u.user_id == me->id) listed = true;
        if (listed) out.push_back(panel);
    }
    return out;
}

LoginDialog* showSecurityLogin(ShellContext& ctx, const std::shared_ptr<Security>& panel, QWidget* owner) {
    // A panel that no longer belongs to a building has nothing to log in to, so no prompt opens.
    Building* building = panel ? panel->getBuilding() : nullptr;
    if (!building) return nullptr;
    // The road goes on after the password: it is held by what outlasts the
    // button or tile it started from, which a report may build again.
    owner = DialogStack::lastingOwner(owner);
    // The change-password callback needs the dialog that openDialog has yet to return, so both
    // share this cell, filled once the call is done. The QPointer inside turns null when the
    // prompt is destroyed.
    auto prompt = std::make_shared<QPointer<LoginDialog>>();
    std::weak_ptr<Security> weak = panel;
    QPointer<QWidget> opener(owner);
    ShellContext* c = &ctx;
    LoginDialog* d = openDialog<LoginDialog>(
        owner, *c->engine.session, *c->engine.messages,
        [c, weak, opener](bool right) {
            // A wrong password, a replaced panel or a vanished opener each end the road here
            // without a dialog.
            auto p = weak.lock();
            if (!right || !p || !opener) return;
            if (auto* dialog = openDialog<SecurityDialog>(opener.data(), *c, p)) dialog->setDismissible(false);
        },
        panel, *building, say(texts::enterSecurityPassword), true,
        [c, prompt, weak] {
            auto p = weak.lock();
            if (!p || !*prompt) return;
            // The answer arrives later, so the inner callback takes its own copy of the guarded
            // pointer and tests everything again: if the prompt was closed meanwhile, a late "ok"
            // opens nothing.
            requestSecurityVerification(*c, p, [c, prompt = *prompt, weak] {
                auto panel = weak.lock();
                if (!prompt || !prompt->isOpen() || !panel) return;
                // Read before dismiss(), so the prompt is not touched after it has been told to
                // close.
                QWidget* owner = prompt->owner();
                prompt->dismiss();
                Building* b = panel->getBuilding();
                if (!b) return;
                if (const auto& recover = c->openers.securityRecovery)
                    recover(*c, *b, panel, owner);
                else
                    qCInfo(lcUiItemsSecurity) << "no password recovery in this shell";
            });
        });
    *prompt = d;
    return d;
}

void openSecuritySelector(ShellContext& ctx, Building& building, QWidget* owner, std::shared_ptr<Security> selected) {
    if (selected) {
        showSecurityLogin(ctx, selected, owner);
        return;
    }
    std::vector<std::shared_ptr<Security>> panels = securityPanelsFor(*ctx.engine.session, building);
    // Exactly one panel goes straight to its prompt; none or two and more fall through to the
    // picker, which for none gets an empty list.
    if (panels.size() == 1) {
        showSecurityLogin(ctx, panels.front(), owner);
        return;
    }
    QPointer<QWidget> opener(DialogStack::lastingOwner(owner));
    openDialog<PickerDialog<std::shared_ptr<Security>>>(
        opener.data(), say(texts::securitySelect), std::move(panels),
        [](const std::shared_ptr<Security>& p) { return panelName(*p); },
        [c = &ctx, opener](const std::shared_ptr<Security>& p) {
            if (opener) showSecurityLogin(*c, p, opener.data());
        });
}

void installSecurityOpener(ShellContext& ctx) {
    ctx.openers.features[BuildingFeature::Security] = [c = &ctx](Building& building, QWidget* owner) {
        openSecuritySelector(*c, building, owner);
    };
    // The sink keeps the messages pointer and not ctx, so that object must live as long as the
    // session can report through it.
    setSecurityMessageSink(*ctx.engine.session,
                           [messages = ctx.engine.messages](const QString& title, const QString& message) {
                               messages->display(title, message);
                           });
    installSecurityPages(ctx);
}

}  // namespace mahal
