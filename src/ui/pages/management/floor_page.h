#pragma once
// The floor tab of the building management page: one card of the
// building's floors, each a tile with its plan, and the dialog that renames
// a floor. Floors are neither added nor removed here.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/pages/management/management_common.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace mahal {

class Auth;
class Floor;
class BusyIndicator;
struct ShellContext;

namespace management {

class FloorView : public Tile {
    Q_OBJECT
public:
    // Its plan comes with auth's account client.
    FloorView(Auth& auth, const Building& building, std::shared_ptr<Floor> floor, int side, QWidget* parent);
    const std::shared_ptr<Floor>& floor() const { return floor_; }
    // The picture shown: the no-plan picture until the plan has come.
    QLabel* planPicture() const { return plan_; }
    bool planLoaded() const { return loaded_; }

private:
    std::shared_ptr<Floor> floor_;
    QLabel* plan_;
    bool loaded_ = false;
};

class FloorPage : public QWidget {
    Q_OBJECT
public:
    // owner: what the edit dialog is opened for; changed: after a save.
    FloorPage(ShellContext& ctx, Building& building, int windowWidth, QWidget* owner, std::function<void()> changed,
              QWidget* parent = nullptr);
    Card* card() const { return card_; }
    QList<FloorView*> tiles() const;
    void showItemEditDialog(const std::shared_ptr<Floor>& floor);

private:
    ShellContext& ctx_;
    std::int64_t buildingId_;
    QPointer<QWidget> owner_;
    std::function<void()> changed_;
    Card* card_;
};

class FloorEditDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // auth: the login state whose record a saved name goes into.
    FloorEditDialog(AccountClient account, std::int64_t buildingId, std::shared_ptr<Floor> floor,
                    std::function<void(bool)> onResult);
    // The window's width capped at 350 by its height capped at 200.
    static QSize dialogSize(QSize window);

    QLineEdit* nameEdit() const { return field_.edit; }
    QLabel* errorLabel() const { return field_.error; }
    QPushButton* saveButton() const { return save_; }
    bool saving() const { return saving_; }
    void save();

    // A new plan picture, sent with the save (a multipart form, its bytes
    // shown going out); the server names it and the floor takes that name
    // once the save is "ok". The plan button asks the chooser for the file.
    using PlanChooser = std::function<QString(QWidget* over)>;
    static void setPlanChooser(PlanChooser chooser);
    QPushButton* planButton() const { return plan_; }
    QProgressBar* uploadBar() const { return upload_; }
    QString pickedPlan() const { return planPath_; }
    void pickPlan();

protected:
    QWidget* initialFocus() const override;

private:
    void setSaving(bool on);
    AccountClient account_;
    Auth& auth_;
    std::int64_t buildingId_;
    std::shared_ptr<Floor> floor_;
    std::function<void(bool)> onResult_;
    NameField field_;
    QPushButton* save_;
    QPushButton* plan_;
    BusyIndicator* busy_;
    QProgressBar* upload_;
    QString planPath_;
    bool saving_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace management
}  // namespace mahal
