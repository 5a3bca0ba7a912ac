#pragma once
// One callback of a reply manager or an item that a screen sets while it waits for a
// board's reply. The screen that sets it last wins. The slot holds its
// owner weakly: once the owner (the screen or dialog) is gone the slot counts
// as empty and its callback is never called.
//
//     management.onScenesLoaded.set(dialog, [dialog] { dialog->rebuild(); });
//     if (management.onScenesLoaded.isSet()) ...
//     management.onScenesLoaded.call();   // false when empty or the owner has gone
#include "core/log/categories.h"

#include <QObject>
#include <QPointer>

#include <exception>

#include <functional>
#include <utility>

namespace mahal {

template <class... Args>
class CallbackSlot {
public:
    using Callback = std::function<void(Args...)>;

    void set(const QObject* owner, Callback callback) {
        owner_ = owner;
        callback_ = owner ? std::move(callback) : Callback();
    }
    void clear() {
        owner_.clear();
        callback_ = {};
    }
    bool isSet() const { return callback_ && owner_; }

    // Calls the callback when it is set and its owner is there; the slot
    // keeps it (the next screen replaces it). Exceptions reach the caller.
    bool call(Args... args) const {
        if (!isSet()) return false;
        // A copy: the callback may set the slot again while it runs.
        Callback f = callback_;
        f(std::forward<Args>(args)...);
        return true;
    }

    // Calls as call() does; a screen's exception is logged under `what` (the
    // screen's name) instead of reaching the reply's handler.
    bool notify(const char* what, Args... args) const {
        try {
            return call(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            qCInfo(lcServicesManagers) << what << "failed:" << e.what();
            return true;
        }
    }

private:
    QPointer<const QObject> owner_;
    Callback callback_;
};

}  // namespace mahal
