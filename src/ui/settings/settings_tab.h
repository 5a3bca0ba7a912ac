#pragma once
// One tab of the building settings dialog: it knows its building (by id, so
// a fresher record of the same building is found after a synchronisation)
// and the dialog that holds it (as the few things a tab asks of it, below),
// and supplies the frame's title, the help tag of the bar's
// first button, the bar's further controls and the page under the tab bar.
// A tab starts its own work when it is made; the dialog drops it (and every
// connection it holds) when another tab is chosen or the dialog goes.
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class QVariantAnimation;
class QWidget;

namespace mahal {

class AccountClient;
class Auth;
class Building;
class DialogOverlay;
struct ShellContext;

enum class SettingPages { General, Users, Wifi, Camera, Clock, Location };
// "SettingPages.General", ...
QString toString(SettingPages page);

// What a tab asks of the dialog that holds it.
class SettingsTabHost {
public:
    // Asks the shown tab for the title, bar controls and page again.
    virtual void rebuild() = 0;
    // The shared turn of the tabs' refresh icons.
    virtual QVariantAnimation* rotationController() const = 0;
    // The shell the dialog was opened in.
    virtual ShellContext& context() const = 0;
    // The dialog itself: the tab's own dialogs open over it, and its closing
    // ends what the tab listens to.
    virtual DialogOverlay* overlay() = 0;

protected:
    ~SettingsTabHost() = default;
};

class SettingsTab : public QObject {
    Q_OBJECT
public:
    SettingsTab(std::int64_t buildingId, SettingsTabHost& dialog);

    virtual SettingPages page() const = 0;
    virtual QString title() const = 0;
    virtual QString helpTag() const = 0;
    // The bar's controls after the help button, made anew at each rebuild.
    virtual QList<QWidget*> barControls(QWidget* parent) {
        (void)parent;
        return {};
    }
    // The page, made once for the tab; the dialog owns it.
    virtual QWidget* mainPage(QWidget* parent) = 0;
    // The dialog was rebuilt: the page shows the tab's data again.
    virtual void refreshPage() {}

    // The logged-in user's record of the building; none once it has gone.
    Building* building() const;
    std::int64_t buildingId() const { return buildingId_; }
    SettingsTabHost& dialog() const { return dialog_; }
    // The shell the dialog was opened in, its login state, and what its
    // requests to the account server are made with.
    ShellContext& context() const;
    Auth& auth() const;
    AccountClient account() const;

private:
    std::int64_t buildingId_;
    SettingsTabHost& dialog_;
};

}  // namespace mahal
