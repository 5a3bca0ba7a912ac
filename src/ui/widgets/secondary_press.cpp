#include "ui/widgets/secondary_press.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace mahal {

SecondaryPress* SecondaryPress::attach(QWidget* target, std::function<void()> longPress) {
    return new SecondaryPress(target, std::move(longPress));
}

SecondaryPress::SecondaryPress(QWidget* target, std::function<void()> longPress)
    : QObject(target), longPress_(std::move(longPress)) {
    target->installEventFilter(this);
}

bool SecondaryPress::eventFilter(QObject* watched, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(watched);
    const auto run = [this, w] {
        if (!w || !w->isEnabled() || !longPress_) return;
        // The action may close what holds the widget: the filter may go with it.
        const auto act = longPress_;
        act();
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        if (static_cast<QMouseEvent*>(e)->button() != Qt::RightButton) break;
        // The press acts; its release and double click are the same gesture.
        if (e->type() == QEvent::MouseButtonPress) run();
        return true;
    }
    case QEvent::ContextMenu:
        // The window system's menu request after a right press has been
        // acted on; the keyboard's, when no key press came first, acts.
        if (static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) run();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Menu) break;
        run();
        return true;
    default: break;
    }
    return QObject::eventFilter(watched, e);
}

}  // namespace mahal
