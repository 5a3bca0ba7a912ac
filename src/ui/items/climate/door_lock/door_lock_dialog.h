#pragma once
// The door lock's dialog: the lock's picture over a swipe control. A swipe
// to the end sends the open pulse; two seconds on the control completes
// and is ready again. The dialog redraws when it opens and when the
// control's finished mark changes; it does not follow the lock's reports,
// and it stays open.
#include "ui/dialogs/base_dialog_structure.h"

#include <memory>

class QTimer;

namespace mahal {

class DoorLock;
class DoorLockView;
class SwipeConfirm;

class DoorLockDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kWaitMs = 2000;

    explicit DoorLockDialog(const std::shared_ptr<DoorLock>& lock);

    // min(0.9 × window width, 400) × min(0.8 × window height, 500).
    static QSize dialogSize(QSize window);

    DoorLockView* view() const { return view_; }
    SwipeConfirm* swipe() const { return swipe_; }
    bool finished() const { return finished_; }
    // The end of the wait after a swipe (its timer calls it).
    void endWait();

private:
    void redraw();

    std::weak_ptr<DoorLock> lock_;
    DoorLockView* view_;
    SwipeConfirm* swipe_;
    QTimer* wait_;
    bool finished_ = false;
};

}  // namespace mahal
