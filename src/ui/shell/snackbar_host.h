#pragma once
// Draws snackbars over a window: floating at the bottom, one at a time; a
// new one replaces the one shown; each stays 3 s. While one would cover the
// field that has the keyboard, the window's content is laid out above it
// (the field scrolled into view), and laid out again as it was when it goes.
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
    // Closes the snackbar shown only when it shows this title and message.
    void closeIf(const QString& title, const QString& message);
    SnackbarView* current() const { return current_; }
    // The 3 s timer's tick, callable by tests.
    void expire() { close(); }
    QTimer& timer() { return timer_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place(bool animate);
    // Lifts the window's content above the snackbar when the focused field
    // lies under it; drops the lift once nothing is covered.
    void keepFocusClear();
    void dropLift();
    QPointer<QWidget> window_;
    int lift_ = 0;  // the bottom margin added to the window's content
    QMargins liftedFrom_;
    const ThemeManager& theme_;
    QPointer<SnackbarView> current_;
    QTimer timer_;
};

}  // namespace mahal
