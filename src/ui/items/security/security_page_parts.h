#pragma once
// What the alarm panel's dialog and its pages share: the page base, the
// arguments a page screen is made with, the panel lookup every page makes
// afresh (a synchronisation may have rebuilt the panel), and the request
// for the verification code that both the password prompt and the
// settings page make before the password recovery.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace mahal {

class Security;
class Session;
struct ShellContext;

// A page of the dialog; refresh() runs at each redraw.
class SecurityPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void refresh() {}
};

// The panel of that id in the building of session's user, or null.
std::shared_ptr<Security> findSecurityPanel(const Session& session, std::int64_t buildingId, std::int64_t panelId);

struct SecurityPageArgs {
    std::int64_t buildingId = 0;
    std::int64_t panelId = 0;
    // The users and numbers pages: whether they changed the panel's
    // configuration on the account server.
    std::function<void(bool changed)> onChanged;
};

// Asks the account server (through ctx's account client) to send the
// panel's verification code; onOk runs on its "ok" (any other answer: the
// request's own messages only).
void requestSecurityVerification(ShellContext& ctx, const std::shared_ptr<Security>& panel, std::function<void()> onOk);

}  // namespace mahal
