#pragma once
// A vertical roller of texts that turns endlessly both ways: three rows
// show, the middle one is the choice. Turned by the mouse wheel (a notch a
// row), the arrow keys, and a click on the row above or below.
#include <QStringList>
#include <QWidget>

namespace mahal {

class ThemeManager;

class ChoiceRoller : public QWidget {
    Q_OBJECT
public:
    ChoiceRoller(QStringList choices, int current, const ThemeManager& theme, QWidget* parent = nullptr);

    int current() const { return current_; }
    void setCurrent(int index);
    const QStringList& choices() const { return choices_; }
    // Turns by steps rows (down the list for positive steps), round the end.
    void turn(int steps);
    int rowHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int wrapped(int index) const;

    const ThemeManager& theme_;
    QStringList choices_;
    int current_ = 0;
    int wheelRest_ = 0;
};

}  // namespace mahal
