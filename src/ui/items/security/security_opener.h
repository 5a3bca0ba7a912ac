#pragma once
// Every road into an alarm panel passes its security password. The opener
// lists the building's panels the person logged in may open (a panel user's
// own panels; every panel for an employee of the building), lets them pick
// one when there are none or several, asks that panel's password on the
// pad (LoginDialog) and, when it is right, opens the panel's SecurityDialog,
// which a tap outside does not close. A tile opens its own panel's prompt
// directly.
//
// The prompt's "Change Password" asks the account server for a verification
// code; on its "ok" the prompt gives way to the password recovery, which
// the recovery screen puts in the shell's table (openers.securityRecovery).
#include <memory>
#include <vector>

class QWidget;

namespace mahal {

class Building;
class LoginDialog;
class Security;
class Session;
struct ShellContext;

// The panels of building session's user may open, in item order (their
// options parsed).
std::vector<std::shared_ptr<Security>> securityPanelsFor(const Session& session, Building& building);

// Opens the prompt for selected, else for the only panel listed, else the
// picker over the list; the panel's dialog opens in ctx.
void openSecuritySelector(ShellContext& ctx, Building& building, QWidget* owner,
                          std::shared_ptr<Security> selected = {});
// The password prompt for one panel; null without a window.
LoginDialog* showSecurityLogin(ShellContext& ctx, const std::shared_ptr<Security>& panel, QWidget* owner);

// Puts in ctx's table the flow menu's and the feature menu's security
// entries (opening in ctx, which outlives them), the dialog's pages and the
// password recovery, and joins the panels' messages to the snackbar.
void installSecurityOpener(ShellContext& ctx);

}  // namespace mahal
