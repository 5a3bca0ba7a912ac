#pragma once
// The General tab: the building's and its main board's facts, the rename of
// the building, and the support access that an administrator grants the
// installer's staff for a while (a duration, a confirmation, then a code
// the server sends), renews or cancels (the main board first, the server
// once the board has answered). Its bar adds the building management page
// (administrators), the name-debug switch and the main board's restart.
#include "services/account_client.h"
#include "ui/settings/settings_tab.h"


#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;
class QVBoxLayout;

namespace mahal {

class GeneralTabMain;

class GeneralTab : public SettingsTab {
    Q_OBJECT
public:
    GeneralTab(std::int64_t buildingId, SettingsTabHost& dialog) : SettingsTab(buildingId, dialog) {}

    SettingPages page() const override { return SettingPages::General; }
    QString title() const override;
    QString helpTag() const override { return QStringLiteral("generalTab"); }
    QList<QWidget*> barControls(QWidget* parent) override;
    QWidget* mainPage(QWidget* parent) override;
    void refreshPage() override;

    // Asks, then sends the restart to the main board.
    void restart();

private:
    QPointer<GeneralTabMain> page_;
};

class GeneralTabMain : public QWidget {
    Q_OBJECT
public:
    GeneralTabMain(AccountClient account, std::int64_t buildingId, QWidget* parent);

    void rebuild();
    // The building's remaining support minutes from the server (only for a
    // user with an employee link to the building). userAsked: a failure is
    // said.
    void getEmployeeAccessTime(bool userAsked = false);
    void activate();
    void enableEmployeeAccessRequest(int minutes, const std::optional<QString>& code = std::nullopt);
    void cancelEmployeeAccess();
    void renameBuilding();

    QVariantAnimation* rotationController() const { return rotation_; }

private:
    QWidget* supportCard();
    QWidget* section(const QString& title, const QString& value, const QString& name, bool pressable);
    Building* building() const;

    AccountClient account_;
    Auth& auth_;
    std::int64_t buildingId_;
    QVariantAnimation* rotation_;
    QVBoxLayout* rows_;
};

}  // namespace mahal
