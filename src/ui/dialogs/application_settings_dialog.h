#pragma once
// The application's own settings: the language of the interface and, in
// advanced mode, whether the side menu offers the logout. Both live in the
// store ("locale", "showLogout"). A language chosen here is stored and
// applied to the whole window at once, this dialog included.
#include "ui/dialogs/base_dialog_structure.h"

class QCheckBox;

namespace mahal {

struct ShellContext;

class ApplicationSettingsDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    ApplicationSettingsDialog(ShellContext& ctx, bool advanced);

    // The stored "showLogout": false only for the text "false".
    static bool showLogout(const ShellContext& ctx);
    // 400 × 200, cut to the window.
    static QSize dialogSize(QSize window);

    QPushButton* doneButton() const { return done_; }
    QPushButton* languageRow() const { return language_; }
    QPushButton* logoutRow() const { return logoutRow_; }
    QCheckBox* logoutBox() const { return logoutBox_; }

    // The language row's press: the language picker.
    void chooseLanguage();
    // The logout row's press: stores the opposite of the stored value.
    void toggleShowLogout();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void refresh();

    ShellContext& ctx_;
    bool advanced_;
    QPushButton* done_ = nullptr;
    QPushButton* language_ = nullptr;
    QLabel* languageLabel_ = nullptr;
    QLabel* languageName_ = nullptr;
    QPushButton* logoutRow_ = nullptr;
    QCheckBox* logoutBox_ = nullptr;
    QLabel* logoutLabel_ = nullptr;
};

}  // namespace mahal
