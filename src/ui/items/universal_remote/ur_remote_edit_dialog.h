#pragma once
// The remote editor and its small dialogs.
//
// URRemoteEditDialog edits one remote in place: its icon, name and region,
// its rows of key groups (add a group within the row's free units, the
// row's settings, delete a row at once, add a row), and its keys' codes
// (a tap on any key learns it through the transmitter). The check mark
// stores it: no rows gets a warning, keys without a code a question, else
// it is stored and the editor closes. Closing otherwise stores nothing (the
// record keeps the changes in memory).
//
// A remote of a brand frame ("frameId" above 0) fetches the frame's buttons
// from the account server first (a spinner meanwhile; a failure says so and
// offers a retry, the remote as it was); every group added then takes its
// keys' codes from the buttons by the keys' tag names, and a remote without
// rows gets the default layout at once: Power at the start, then Volume,
// Navigator and Page centred.
#include "core/json.h"
#include "model/items/universal_remote/ur_remote.h"
#include "services/account_client.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace mahal {

class Building;
class UniversalRemote;
class URLayoutView;

class URRemoteEditDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // A brand remote's buttons are read with account.
    URRemoteEditDialog(const AccountClient& account, std::shared_ptr<URRemote> remote, UniversalRemote* item,
                       Building& building);

    const std::shared_ptr<URRemote>& remote() const { return remote_; }
    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    const Json& frameButtons() const { return frameButtons_; }

    QPushButton* saveButton() const { return save_; }
    QPushButton* iconButton() const { return icon_; }
    QPushButton* nameButton() const { return name_; }
    QPushButton* regionButton() const { return region_; }
    QPushButton* addRowButton() const { return addRow_; }
    QPushButton* retryButton() const { return retry_; }
    QLabel* brandLabel() const { return brand_; }
    QLabel* failureLabel() const { return failure_; }
    // Per row, in order: its add, settings and delete buttons.
    struct RowControls {
        QPushButton* add;
        QPushButton* settings;
        QPushButton* remove;
    };
    const std::vector<RowControls>& rowControls() const { return rowControls_; }
    // Every group's view, in row then group order.
    const std::vector<URLayoutView*>& groups() const { return groups_; }

    // Fetches the frame's buttons again (the retry).
    void getButtons();
    // The group's keys filled from the frame's buttons, then appended to row.
    void addLayout(URRow& row, URLayout group);

    static QSize dialogSize(QSize window);

private:
    void rebuild();
    void initializeLayout();
    void save();
    void store();
    QWidget* rowsContent(QWidget* parent);

    AccountClient account_;
    std::shared_ptr<URRemote> remote_;
    QPointer<UniversalRemote> item_;
    Building* building_;
    bool loading_ = false;
    bool failed_ = false;
    Json frameButtons_ = Json::array();
    QWidget* body_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* icon_ = nullptr;
    QPushButton* name_ = nullptr;
    QPushButton* region_ = nullptr;
    QPushButton* addRow_ = nullptr;
    QPushButton* retry_ = nullptr;
    QLabel* brand_ = nullptr;
    QLabel* failure_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::vector<RowControls> rowControls_;
    std::vector<URLayoutView*> groups_;
};

// The key groups that fit free units, each a preview over a 12-unit line;
// a choice closes it and hands over a new group of that kind. Reversed for
// a radio transmitter.
class RemoteLayoutSelectorDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    RemoteLayoutSelectorDialog(std::function<void(URLayout)> selection, std::int64_t freeUnits,
                               const UniversalRemote* item);
    // The kinds offered, in order, and their buttons.
    const std::vector<URLayouts>& kinds() const { return kinds_; }
    const std::vector<QPushButton*>& choices() const { return choices_; }
    static QSize dialogSize(QSize window);

private:
    std::vector<URLayouts> kinds_;
    std::vector<URLayout> previews_;
    std::vector<QPushButton*> choices_;
};

// A row's arrangement (right, center, between, left: start, center,
// spaceBetween, end) and its groups, each with a delete button. Every
// change applies to the row at once and calls changed.
class IRRowSettingDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    IRRowSettingDialog(URRow& row, std::function<void()> changed);
    // The toggle's options, in the order right, center, between, left.
    const std::vector<QPushButton*>& alignOptions() const { return options_; }
    const std::vector<bool>& isSelected() const { return isSelected_; }
    const std::vector<QPushButton*>& deleteButtons() const { return deletes_; }
    void changeAlign(int index);
    static QSize dialogSize(QSize window);

private:
    void fillIsSelected();
    void layers();

    URRow* row_;
    std::function<void()> changed_;
    std::vector<bool> isSelected_;
    std::vector<QPushButton*> options_;
    std::vector<QPushButton*> deletes_;
    QWidget* layers_ = nullptr;
};

// The icons 1 to 19 without the air conditioner's 9, ascending for an
// infrared transmitter, descending otherwise; a choice closes it and hands
// over the number.
class IconSelectorDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    IconSelectorDialog(std::function<void(std::int64_t)> selection, const UniversalRemote* item);
    const std::vector<std::int64_t>& numbers() const { return numbers_; }
    const std::vector<QPushButton*>& choices() const { return choices_; }
    static QSize dialogSize(QSize window);

private:
    std::vector<std::int64_t> numbers_;
    std::vector<QPushButton*> choices_;
};

// A remote's name: any text; the check mark closes it and hands it over.
class RemoteNameDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    RemoteNameDialog(const QString& name, const QString& title, std::function<void(const QString&)> done);
    QLineEdit* field() const { return field_; }
    QPushButton* doneButton() const { return done_; }
    static QSize dialogSize(QSize window);

protected:
    QWidget* initialFocus() const override;

private:
    QLineEdit* field_ = nullptr;
    QPushButton* done_ = nullptr;
};

// Whether an infrared transmitter (the icon and group orders).
bool isInfrared(const UniversalRemote* item);

}  // namespace mahal
