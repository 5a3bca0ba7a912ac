#pragma once
// Draws snackbars over a window: floating at the bottom, one at a time; a
// new one replaces the one shown; each stays 3 s.
#include <QFrame>
#include <QPointer>
#include <QTimer>

class QLabel;

namespace mahal {

class ThemeManager;

class SnackbarView : public QFrame {
    Q_OBJECT
public:
    SnackbarView(const QString& title, const QString& message, const ThemeManager& theme, QWidget* parent);
    QString title() const;
    QString message() const;

Q_SIGNALS:
    void swipedAway();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QLabel* title_;
    QLabel* message_;
    int pressX_ = -1;
};

class SnackbarHost : public QObject {
    Q_OBJECT
public:
    static constexpr int kShowMs = 3000;
    // Without a theme, the dark set's colours.
    explicit SnackbarHost(QWidget* window, const ThemeManager* theme = nullptr);

    bool show(const QString& title, const QString& message);
    void close();
    SnackbarView* current() const { return current_; }
    // The 3 s timer's tick, callable by tests.
    void expire() { close(); }
    QTimer& timer() { return timer_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place(bool animate);
    QPointer<QWidget> window_;
    const ThemeManager& theme_;
    QPointer<SnackbarView> current_;
    QTimer timer_;
};

}  // namespace mahal
