#pragma once
// The item tab of the building management page: one card per region with
// its items as tiles (each item's own live tile), and the dialog that
// renames an item, moves it to another region and switches its log.
// Items are neither added nor removed here.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/pages/management/management_common.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;

namespace mahal {

class Auth;
class Item;
class ItemViewRegistry;
class BusyIndicator;
class TwoPartSwitch;
struct ShellContext;

namespace management {

class ItemView : public Tile {
    Q_OBJECT
public:
    // views: where the item's live tile comes from.
    ItemView(ItemViewRegistry& views, std::shared_ptr<Item> item, int side, QWidget* parent);
    const std::shared_ptr<Item>& item() const { return item_; }

private:
    std::shared_ptr<Item> item_;
};

class ItemPage : public QWidget {
    Q_OBJECT
public:
    ItemPage(ShellContext& ctx, Building& building, int windowWidth, QWidget* owner, std::function<void()> changed,
             QWidget* parent = nullptr);
    const QList<Card*>& cards() const { return cards_; }
    QList<ItemView*> tiles(int card) const;
    void showItemEditDialog(const std::shared_ptr<Item>& item);

private:
    ShellContext& ctx_;
    std::int64_t buildingId_;
    QPointer<QWidget> owner_;
    std::function<void()> changed_;
    QList<Card*> cards_;
};

class ItemEditDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // auth: the login state whose record a saved edit goes into.
    ItemEditDialog(AccountClient account, std::int64_t buildingId, std::shared_ptr<Item> item,
                   std::function<void(bool)> onResult);
    // The window's width capped at 350 by its height capped at 320.
    static QSize dialogSize(QSize window);

    QLineEdit* nameEdit() const { return field_.edit; }
    QLabel* errorLabel() const { return field_.error; }
    QComboBox* regionBox() const { return regions_; }
    QLabel* regionError() const { return regionError_; }
    // The log row, or null when the item's type keeps no log.
    QWidget* logRow() const { return logRow_; }
    QPushButton* logOnButton() const { return logOn_; }
    QPushButton* logOffButton() const { return logOff_; }
    bool editedLog() const { return log_; }
    std::optional<std::int64_t> editedRegion() const;
    QPushButton* saveButton() const { return save_; }
    bool saving() const { return saving_; }
    void save();
    void setLog(bool on);

protected:
    QWidget* initialFocus() const override;

private:
    void setSaving(bool on);
    AccountClient account_;
    Auth& auth_;
    std::int64_t buildingId_;
    std::shared_ptr<Item> item_;
    std::function<void(bool)> onResult_;
    NameField field_;
    QComboBox* regions_;
    QLabel* regionError_;
    QWidget* logRow_ = nullptr;
    QPushButton* logOn_ = nullptr;
    QPushButton* logOff_ = nullptr;
    TwoPartSwitch* logSwitch_ = nullptr;
    QPushButton* save_;
    BusyIndicator* busy_;
    bool log_ = false;
    bool saving_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace management
}  // namespace mahal
