#pragma once
// How a dialog is opened and how its answer comes back.
//
// Every dialog is a DialogOverlay: a child of the application window drawn
// over the page (not a window of its own), on the one DialogStack the window
// owns. A dialog is opened with openDialog, naming the widget it is opened
// for (its owner) and the dialog's own constructor arguments; the answer
// comes back through the callbacks given to that constructor:
//
//     openDialog<ConfirmationDialog>(this, question, [this](bool ok) {
//         if (ok) remove();
//     });
//
// A dialog answers by closing itself first and then calling back
// (closeThen), so a callback sees the dialog gone and may open the next one.
// Closing a dialog any other way (a tap outside it, Escape, the close
// button, the stack's own operations) calls back nothing.
//
// A dialog lasts as long as what holds it: the open dialog its owner is in,
// else the page its owner is in (a widget marked with holdDialogs: the
// router's pages), else the window. A part of a page or of a dialog that a
// report builds again (a tile, a row, an entry of a menu) never closes a
// dialog opened for it; the page leaving, or the dialog beneath closing,
// does, and calls nothing. The owner itself guards the answer: once it has
// gone the dialog stays open but its answer is dropped, so a dialog never
// calls into a screen that has gone. An opener whose answer must outlive a
// part of a page opens for lastingOwner(part) and keeps nothing of the part
// in its callbacks.
//
// The backdrop is the window as it looked when the dialog opened, grabbed
// once and blurred once; nothing is redone while the dialog is open. The
// grab is made as the dialog opens; the blur runs on the thread pool while
// the dialog is shown and laid out, and its first paint takes it.
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <future>
#include <utility>

class QPainter;

namespace mahal {

class DialogStack;
class ThemeManager;

class DialogOverlay : public QWidget {
    Q_OBJECT
public:
    // blurSigma: the backdrop's Gaussian blur in pixels (0: the window as it
    // is, under the barrier colour only).
    explicit DialogOverlay(qreal blurSigma);
    ~DialogOverlay() override;

    // Whether a tap outside the dialog or Escape closes it (without an
    // answer); the opener's choice, true unless set.
    void setDismissible(bool dismissible) { dismissible_ = dismissible; }
    bool isDismissible() const { return dismissible_; }

    bool isOpen() const { return open_; }
    // The widget the dialog was opened for (null once it has gone).
    QWidget* owner() const { return owner_; }
    // What the dialog closes with: an open dialog, a page or the window
    // (null for a dialog opened for no widget).
    QWidget* holder() const { return holder_; }
    DialogStack* stack() const { return stack_; }
    // The blurred picture of the window taken when the dialog opened, with
    // the barrier colour laid over it (waits for the blur when it is still
    // being made).
    const QPixmap& backdrop() const;
    qreal blurSigma() const { return blurSigma_; }
    // Paints what the overlay paints of itself (the backdrop, the barrier)
    // on p, in the overlay's coordinates.
    void paintBackdrop(QPainter& p) const;

    // The theme dialogs are drawn in: the application window's, else the
    // dark set.
    static const ThemeManager& theme();

    // Closes the dialog without an answer, as a tap outside does.
    void dismiss();

Q_SIGNALS:
    void closed();

protected:
    // Closes the dialog, then runs then() unless the owner has gone in the
    // meantime. Does nothing on a dialog already closed.
    void closeThen(std::function<void()> then);
    // The part of the overlay that is the dialog itself: presses that reach
    // the overlay outside it dismiss the dialog. Empty: every such press.
    virtual QRect dialogArea() const = 0;
    // The widget the keyboard goes to when the dialog opens; the first in the
    // focus order when none.
    virtual QWidget* initialFocus() const { return nullptr; }

    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Tab and Shift+Tab go round the dialog's own widgets only.
    bool focusNextPrevChild(bool next) override;

private:
    friend class DialogStack;
    QList<QWidget*> focusChain() const;

    qreal blurSigma_;
    bool dismissible_ = true;
    bool open_ = false;
    bool hadOwner_ = false;
    bool pressedOutside_ = false;
    QPointer<QWidget> owner_;
    QPointer<QWidget> holder_;
    QPointer<DialogOverlay> ownerDialog_;
    QPointer<QWidget> focusBefore_;
    QPointer<DialogStack> stack_;
    // The blur of the window grabbed at opening, until backdrop() takes it.
    void startBackdrop(const QPixmap& window);
    static std::future<QImage> blurLater(const QPixmap& window, qreal sigma);
    mutable std::future<QImage> pendingBackdrop_;
    mutable QPixmap backdrop_;
    // Whether backdrop_ has the barrier in it (a blurred one) or the
    // barrier is drawn over it (the window as it is).
    bool shadedBackdrop_ = false;
};

class DialogStack : public QObject {
    Q_OBJECT
public:
    // The stack of window, drawn over it; theme: the dialogs' colours.
    DialogStack(QWidget* window, const ThemeManager* theme = nullptr);
    ~DialogStack() override;

    // The stack of the window that widget is in (one is made for a window
    // that has none); for no widget, the application window's.
    static DialogStack* of(QWidget* widget);
    // The application window's stack (the one made by MyApp), if any.
    static DialogStack* application();
    // Makes page a holder of the dialogs opened for the widgets inside it
    // (the router marks each page it shows).
    static void holdDialogs(QWidget* page);
    // What a dialog opened for widget is held by: the open dialog widget is
    // in, else the page (holdDialogs) it is in, else its window; null for
    // no widget. Opened for this, an answer outlives widget.
    static QWidget* lastingOwner(QWidget* widget);
    // Makes this the application window's stack.
    void makeApplicationStack();

    // The window grabbed now and its blur started at the dialog frames'
    // sigma, for a frame still to be made (openDialog starts it before the
    // dialog's constructor, which the blur then runs beside).
    struct EarlyBackdrop {
        QPixmap window;
        qreal sigma = 0;
        std::future<QImage> blurred;
    };
    EarlyBackdrop grabForFrame();

    // Opens dialog over the window, for owner (may be null: the dialog then
    // always calls back), held by lastingOwner(owner). The stack owns the
    // dialog from here on. early: the
    // window as grabbed for it, taken when it was blurred at the dialog's
    // sigma (else the window is grabbed and blurred here).
    DialogOverlay* open(QWidget* owner, DialogOverlay* dialog);
    DialogOverlay* open(QWidget* owner, DialogOverlay* dialog, EarlyBackdrop early);

    // Closes the topmost dialog, without an answer.
    void closeTop();
    // Closes the dialog directly beneath dialog, without an answer; dialog
    // stays open unless it was opened for the one beneath. False when
    // dialog is not open or nothing is beneath it.
    bool closeBeneath(const DialogOverlay* dialog);
    // Closes dialog (and the dialogs opened for it), without an answer.
    void close(DialogOverlay* dialog);
    void closeAll();

    int depth() const { return int(dialogs_.size()); }
    DialogOverlay* top() const { return dialogs_.isEmpty() ? nullptr : dialogs_.last().data(); }
    // Bottom to top.
    QList<DialogOverlay*> dialogs() const;
    QWidget* window() const { return window_; }
    const ThemeManager* theme() const { return theme_; }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class DialogOverlay;
    void prune();
    QPointer<QWidget> window_;
    const ThemeManager* theme_;
    QList<QPointer<DialogOverlay>> dialogs_;
};

// Opens a new D(args...) for owner on owner's window: the one way to open a
// dialog. Returns the dialog (the stack owns it), or null when there is no
// window to open it on.
template <class D, class... Args>
D* openDialog(QWidget* owner, Args&&... args) {
    DialogStack* stack = DialogStack::of(owner);
    if (!stack) return nullptr;
    // A dialog frame's backdrop is grabbed before its constructor runs.
    DialogStack::EarlyBackdrop early;
    if constexpr (requires { D::kFrameBackdrop; }) early = stack->grabForFrame();
    auto* dialog = new D(std::forward<Args>(args)...);
    stack->open(owner, dialog, std::move(early));
    return dialog;
}

}  // namespace mahal
