#pragma once
// The region tab of the building management page: one card per floor with
// its regions as tiles, each showing where the region sits on the floor's
// plan, a delete button on each tile and an add button on each card; and
// the dialog that names a region and places it on the plan by a tap.
//
// A region's position is its marker's top-left corner as fractions of the
// plan's width and height, the plan drawn whole and centred (as on the
// building page's floor map). The dialog's placing area takes the plan's
// own shape, so a tap's fractions of the area are fractions of the plan.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/pages/management/management_common.h"

#include <QPointer>

class QLabel;
class QLineEdit;

namespace mahal {

class Auth;
class Region;
class BusyIndicator;
struct ShellContext;

namespace management {

class RegionView : public Tile {
    Q_OBJECT
public:
    // auth: the login state whose record a deletion goes out of.
    RegionView(AccountClient account, const Building& building, std::shared_ptr<Region> region, int side,
               std::function<void()> deleted, QWidget* parent);
    const std::shared_ptr<Region>& region() const { return region_; }
    PlanArea* planArea() const { return area_; }
    QPushButton* deleteButton() const { return delete_; }
    bool planLoaded() const { return loaded_; }
    // The delete button's question, then the request.
    void askToDelete();

private:
    AccountClient account_;
    Auth& auth_;
    std::int64_t buildingId_;
    std::shared_ptr<Region> region_;
    std::function<void()> deleted_;
    PlanArea* area_;
    QPushButton* delete_;
    bool loaded_ = false;
};

class RegionPage : public QWidget {
    Q_OBJECT
public:
    RegionPage(ShellContext& ctx, Building& building, int windowWidth, QWidget* owner, std::function<void()> changed,
               QWidget* parent = nullptr);
    const QList<Card*>& cards() const { return cards_; }
    QList<RegionView*> tiles() const;
    QPushButton* addButton(int card) const { return adds_.value(card); }
    // A region of the floor (none: a new one).
    void showRegionDialog(std::int64_t floorId, const std::shared_ptr<Region>& region);

private:
    ShellContext& ctx_;
    std::int64_t buildingId_;
    QPointer<QWidget> owner_;
    std::function<void()> changed_;
    QList<Card*> cards_;
    QList<QPushButton*> adds_;
};

class RegionDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // region none: a new region of the floor. auth: the login state whose
    // record a saved region goes into.
    RegionDialog(AccountClient account, std::int64_t buildingId, std::shared_ptr<Region> region, std::int64_t floorId,
                 std::function<void(bool)> onResult);
    // The window's width capped at 400 by its height capped at 400.
    static QSize dialogSize(QSize window);

    QLineEdit* nameEdit() const { return field_.edit; }
    QLabel* errorLabel() const { return field_.error; }
    PlanArea* placingArea() const { return area_; }
    QPushButton* saveButton() const { return save_; }
    bool saving() const { return saving_; }
    bool planLoaded() const { return loaded_; }
    std::optional<double> editedX() const { return area_->spotX(); }
    std::optional<double> editedY() const { return area_->spotY(); }
    void save();

protected:
    QWidget* initialFocus() const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void setSaving(bool on);
    void fitArea();
    AccountClient account_;
    Auth& auth_;
    std::int64_t buildingId_;
    std::shared_ptr<Region> region_;
    std::int64_t floorId_;
    std::function<void(bool)> onResult_;
    NameField field_;
    QWidget* placing_;
    PlanArea* area_;
    QPushButton* save_;
    BusyIndicator* busy_;
    bool saving_ = false;
    bool loaded_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace management
}  // namespace mahal
