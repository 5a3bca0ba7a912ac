#pragma once
// What the alarm panel's dialog and its pages share: the page base, the
// arguments a page screen is made with, and the panel lookup every page
// makes afresh (a synchronisation may have rebuilt the panel).
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

namespace mahal {

class Security;
class Session;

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

}  // namespace mahal
