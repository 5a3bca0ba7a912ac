/*
 * Joins the lock's picture and the swipe control and runs the cycle between them. A full swipe
 * calls onWaiting, which sends the command and starts the timer; the timer's end marks the control
 * finished, its completion animation plays, and onFinish makes it ready for another swipe. The
 * cycle is timed only and does not wait for an answer from the lock.
 */
#include "ui/items/climate/door_lock/door_lock_dialog.h"

#include "core/l10n/texts_climate.h"
#include "core/log/categories.h"
#include "model/items/climate/door_lock/door_lock.h"
#include "ui/items/climate/door_lock/door_lock_view.h"
#include "ui/items/climate/door_lock/swipe_confirm.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QTimer>
#include <QVBoxLayout>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

namespace {
// The lock's title, else its name.
QString titleOf(const std::shared_ptr<DoorLock>& lock) {
    if (!lock) return {};
    const QString t = lock->title();
    return t.isEmpty() ? lock->name() : t;
}
}  // namespace

QSize DoorLockDialog::dialogSize(QSize window) {
    // A window of 400 × 700 gives 360 × 500: the width is under its cap, while 560 for the height
    // is cut to 500.
    return {capped(window.width(), 0.9, 400), capped(window.height(), 0.8, 500)};
}

DoorLockDialog::DoorLockDialog(const std::shared_ptr<DoorLock>& lock)
    : BaseDialogStructure({.title = titleOf(lock),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      lock_(lock), wait_(new QTimer(this)) {
    setObjectName(QStringLiteral("doorLockDialog"));
    auto* col = new QVBoxLayout(content());
    col->setContentsMargins(m.gap, m.gap, m.gap, 2 * m.gap);
    col->setSpacing(m.gap);
    view_ = new DoorLockView(lock, content());
    col->addWidget(view_, 1);
    swipe_ = new SwipeConfirm(say(texts::swipeToOpen), content());
    col->addWidget(swipe_);
    wait_->setSingleShot(true);
    wait_->setInterval(kWaitMs);
    connect(wait_, &QTimer::timeout, this, &DoorLockDialog::endWait);
    swipe_->onWaiting = [this] {
        // If the lock has gone or the command throws, the wait still starts; otherwise the control
        // would stay in its waiting phase and take no more swipes.
        if (auto l = lock_.lock()) {
            try {
                l->sendOnOffCommand();
            } catch (const std::exception& e) {
                qCWarning(lcUiItemsClimateDoorLock) << "lock" << l->id << ":" << e.what();
            }
        }
        wait_->start();
    };
    swipe_->onFinish = [this] {
        // The mark is cleared before the redraw, and setFinished(false) puts the thumb back at its
        // start.
        finished_ = false;
        swipe_->setFinished(false);
        redraw();
    };
    redraw();
}

void DoorLockDialog::endWait() {
    // endWait() is public, so it can run before the timer is due; stopping the timer prevents a
    // second call for the same swipe.
    wait_->stop();
    finished_ = true;
    swipe_->setFinished(true);
    redraw();
}

void DoorLockDialog::redraw() { view_->refresh(); }

}  // namespace mahal
