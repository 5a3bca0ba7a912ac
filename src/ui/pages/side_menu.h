#pragma once
// The dashboard's drawer: the user's profile (name and e-mail, editable),
// the account actions, the version, the settings, the inbox and the logout.
// Which rows show depends on touch-panel mode, on the user being a guest,
// on the role, on the stored "showLogout" and on the user's messages. It is
// built anew each time the drawer opens; rows are named "menu:<row>".
#include "core/json_fwd.h"
#include "ui/dialogs/rename_dialog.h"

#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace mahal {

struct ShellContext;
class User;
enum class LineIcon;

// A row of the menu: an icon, a gap and the label. A press held for
// kLongPressMs is a long press (and no click).
class MenuRow : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    MenuRow(const QString& name, LineIcon icon, const QString& label, const QColor& color, QWidget* parent);
    QLabel* label() const { return label_; }
    QTimer& holdTimer() { return hold_; }

Q_SIGNALS:
    void activated();
    void longPressed();

private:
    QLabel* label_;
    QTimer hold_;
    bool longFired_ = false;
};

class SideMenu : public QWidget {
    Q_OBJECT
public:
    explicit SideMenu(ShellContext& ctx, QWidget* parent = nullptr);

    // The names of the rows shown, top to bottom ("name", "email", ...).
    QStringList rowNames() const;
    MenuRow* row(const QString& name) const;

private:
    MenuRow* addRow(const QString& name, LineIcon icon, const QString& label);
    // A text of the user's profile edited in the rename dialog and sent to
    // the server; once it took it, the record changes and is stored, and
    // the menu, if still open, shows it.
    struct ProfileEdit {
        std::function<Json(const QString&)> request;
        std::function<void(User&, const QString&)> change;
        std::function<void(SideMenu&, const User&)> shown;
    };
    void editProfileText(const QString& now, const QString& title, RenameDialog::Options options, ProfileEdit edit);
    void renameUser();
    void editEmail();
    void verifyEmail();
    void synchronize();
    void openSettings(bool advanced);
    void confirmLogout();

    ShellContext& ctx_;
    QWidget* rows_ = nullptr;
    QList<MenuRow*> shown_;
};

}  // namespace mahal
