#pragma once
// The touch-key panel's dialogs.
//
// The panel dialog: the panel's grid with the key names (where scene keys
// get their scenarios) over a "Key status" page: the key lock (lockable
// panels), the logo colour (boards of version 33 or older), the on and off
// colours, the key and logo night brightness (the logo's on boards of
// version 33 or older), and copying the settings to all keys or to every
// panel of the region. Each change goes to the panel at once.
//
// TouchkeyLockDialog: which keys are locked (only the toggle keys can be)
// and for how long; only "Save" sends, then closes.
#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QList>

#include <memory>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace mahal {

class ItemDialog;
struct ShellContext;

ItemDialog* openTouchKeyToggleDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<TouchKeyToggle>& panel);

class TouchkeyLockDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static QSize dialogSize(QSize window);  // 400 × 600

    explicit TouchkeyLockDialog(const std::shared_ptr<TouchKeyToggle>& panel);

    const TouchKeyToggle::LockMap& lockMap() const { return lockMap_; }
    std::int64_t lockTime() const { return lockTime_; }
    QPushButton* timeButton() const { return time_; }
    QPushButton* saveButton() const { return save_; }
    // The grid's cells; a lockable key's is its round button, else an empty box.
    const QList<QWidget*>& cells() const { return cells_; }
    QAbstractButton* keyButton(int key) const;

private:
    void fillGrid();
    void showTime();

    std::weak_ptr<TouchKeyToggle> panel_;
    TouchKeyToggle::LockMap lockMap_;
    std::int64_t lockTime_ = 0;
    QPushButton* time_ = nullptr;
    QPushButton* save_ = nullptr;
    QWidget* card_ = nullptr;
    QList<QWidget*> cells_;
};

}  // namespace mahal
