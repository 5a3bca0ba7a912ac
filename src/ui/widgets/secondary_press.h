#pragma once
// A desktop's long press: a right click on a widget, or the context-menu key
// while it has the keyboard, does what holding a press on it does.
#include <QObject>

#include <functional>

class QWidget;

namespace mahal {

class SecondaryPress : public QObject {
    Q_OBJECT
public:
    // Watches target (and goes with it); longPress runs once per right click
    // or context-menu key.
    static SecondaryPress* attach(QWidget* target, std::function<void()> longPress);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    SecondaryPress(QWidget* target, std::function<void()> longPress);
    std::function<void()> longPress_;
};

}  // namespace mahal
