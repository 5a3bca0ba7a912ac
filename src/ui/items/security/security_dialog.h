#pragma once
// The control screen of one alarm panel, opened once its security password
// has been accepted: the panel's state beside the title, the help, the two
// buttons that arm and disarm it, and, while the panel is not armed, a tab
// bar over its pages (zones, settings, then by role remotes, users and
// numbers). While the panel is armed only the zones show, and they cannot
// be switched.
//
// The dialog asks the board for the panel's state when it opens and puts
// its refresh in the panel's update slot: each report of the panel notifies
// the building controller, and the dialog draws again whenever it notifies,
// taking the panel afresh from the building (a synchronisation may have
// rebuilt it). A refresh that reaches a closed dialog only notifies.
//
// The pages other than the zones are the settings', remotes', users' and
// numbers' screens, each in the shell's table (openers.securityPages); a page
// with no screen there has no tab. When the users or numbers page says it has
// changed the panel on the account server, closing the dialog opens the
// building page anew.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/items/security/security_page_parts.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace mahal {

class Building;
class BuildingController;
class RegionsTab;
class Security;
struct ShellContext;

enum class SecurityPageKind { Zones, Settings, Remotes, Users, Numbers };

// The screens of the other pages than the zones (the dialog's own) are the
// shell's: ShellContext::openers.securityPages, of type SecurityPageFactory.

// The pages of building's panel dialog for the logged-in user, in tab
// order: zones and settings always; remotes for the building's admins and
// employees; users and numbers for its admins.
std::vector<SecurityPageKind> securityPageKinds(const Building& building);

class SecurityDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // ctx: the shell (the session and login state, the building controller,
    // the help, the router); a bare window's has no controllers or router.
    SecurityDialog(ShellContext& ctx, const std::shared_ptr<Security>& panel);

    // min(0.9 × window width, 500) × 0.9 × window height.
    static QSize dialogSize(QSize window);

    QLabel* stateLabel() const { return state_; }
    QPushButton* activateButton() const { return activate_; }
    QPushButton* deactivateButton() const { return deactivate_; }
    QPushButton* helpButton() const { return help_; }
    // Null while the tabs are not shown (an armed panel).
    QTabBar* tabBar() const;
    const std::vector<SecurityPageKind>& pageKinds() const { return kinds_; }
    SecurityPage* page(int index) const;
    // The zones page in view: the tabbed one, or the armed panel's own.
    RegionsTab* zonesPage() const;
    bool changed() const { return *changed_; }

    // Draws the panel's state again.
    void redraw();

private:
    SecurityDialog(ShellContext& ctx, const std::shared_ptr<Security>& panel, std::shared_ptr<bool> changed);
    std::shared_ptr<Security> panel() const;
    void hookPanel(Security& panel);
    void notifyOrRedraw();

    ShellContext& ctx_;
    QPointer<BuildingController> controller_;
    std::int64_t buildingId_;
    std::int64_t panelId_;
    std::shared_ptr<bool> changed_;
    std::vector<SecurityPageKind> kinds_;
    QLabel* state_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* activate_ = nullptr;
    QPushButton* deactivate_ = nullptr;
    QStackedWidget* body_ = nullptr;  // 0: the tabs and pages, 1: the armed zones
    QWidget* tabbed_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::vector<SecurityPage*> pageWidgets_;
    RegionsTab* armedZones_ = nullptr;
};

}  // namespace mahal
