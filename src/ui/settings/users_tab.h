#pragma once
// The Users tab: the building's people (guests left out), each row with its
// admin badge, name, number (masked for a viewer who may not see it), call
// and delete buttons; the owner-admin's add flow (the mobile pad, the
// server's check of the number, the code it sent, the user dialog), the
// edit of a listed user on a long press, and the hand-over of the building's
// administration (a code from the new administrator, one from the old).
#include "ui/settings/settings_tab.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace mahal {

class User;
class UserTabMain;

// A mobile number safe to put in a "tel://" link: digits, with one leading
// "+" at most.
bool isDialableNumber(const QString& number);

class UserTab : public SettingsTab {
    Q_OBJECT
public:
    UserTab(std::int64_t buildingId, SettingsTabHost& dialog);

    SettingPages page() const override { return SettingPages::Users; }
    QString title() const override;
    QString helpTag() const override { return QStringLiteral("userTab"); }
    QList<QWidget*> barControls(QWidget* parent) override;
    QWidget* mainPage(QWidget* parent) override;
    void refreshPage() override;

    void refresh();
    void showMobilePadDialog();
    void showCodePadDialog();
    // user: the listed user to edit (none: the add flow's editedUser).
    void showCreateUserDialog(const User* user = nullptr);

    const std::shared_ptr<User>& editedUser() const { return editedUser_; }

private:
    std::shared_ptr<User> editedUser_;
    QPointer<UserTabMain> page_;
};

class UserTabMain : public QWidget {
    Q_OBJECT
public:
    UserTabMain(UserTab& tab, QWidget* parent);

    void rebuild();
    void showDeleteUserDialog(std::int64_t userId);
    void changeAdmin();

private:
    QWidget* section(const User& user);
    Building* building() const;

    UserTab& tab_;
    QVBoxLayout* rows_;
};

}  // namespace mahal
