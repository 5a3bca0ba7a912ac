/*
 * Shows dialogs as overlays that cover their window, and keeps the open ones in order on a stack
 * per window. open() takes a picture of the window, parents the dialog to it, shows it and moves
 * the focus in; close() reverses this, schedules the deletion and emits closed() and then
 * changed(). The blur of the picture runs on a pool thread and is collected when the backdrop is
 * first needed. Each dialog remembers the widget it was opened for, which decides whether its
 * answer is still delivered, and a longer-lived holder whose end closes it.
 */
#include "ui/widgets/dialog_stack.h"

#include "ui/context/router.h"

#include "core/log/categories.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/blur.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>

#include <memory>

namespace mahal {

namespace {
// The QPointer turns null when the stack is destroyed with its window, so application() then
// returns null and not a dangling pointer.
QPointer<DialogStack>& applicationStack() {
    static QPointer<DialogStack> stack;
    return stack;
}

// The open dialog of stack (any stack when null) that widget is in.
DialogOverlay* openDialogAround(QWidget* widget, const DialogStack* stack) {
    // Goes up from the widget itself, so the innermost open dialog wins when they are nested.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        auto* d = qobject_cast<DialogOverlay*>(w);
        if (d && d->isOpen() && (!stack || d->stack() == stack)) return d;
    }
    return nullptr;
}
}  // namespace

// --- DialogOverlay -----------------------------------------------------------

DialogOverlay::DialogOverlay(qreal blurSigma) : blurSigma_(blurSigma) {
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

// A dialog deleted without close() is still marked open here and takes itself off the stack's
// list. Listeners get changed() but no closed(). After close(), open_ is false and this part is
// skipped.
DialogOverlay::~DialogOverlay() {
    if (open_ && stack_) {
        open_ = false;
        stack_->dialogs_.removeIf([this](const QPointer<DialogOverlay>& d) { return d == this || d.isNull(); });
        Q_EMIT stack_->changed();
    }
    // The blurred backdrop's memory serves the next dialog's blur.
    if (shadedBackdrop_ && !backdrop_.isNull()) {
        QImage picture = backdrop_.toImage();
        // The pixmap is let go before the image is handed on, so that it no longer shares the
        // pixels.
        backdrop_ = QPixmap();
        keepForBlurs(std::move(picture));
    }
}

const ThemeManager& DialogOverlay::theme() {
    DialogStack* app = DialogStack::application();
    return ThemeManager::orDefault(app ? app->theme() : nullptr);
}

// Without a stack, as after the stack's destructor has cleared stack_, the dialog hides itself and
// reports closed(), but is not deleted here. A second call does nothing.
void DialogOverlay::dismiss() {
    if (!open_) return;
    if (stack_) {
        stack_->close(this);
    } else {
        open_ = false;
        hide();
        Q_EMIT closed();
    }
}

// Closes first and answers afterwards, so then may open another dialog with this one already off
// the stack. The answer runs if there never was an owner or the owner still lives; hadOwner_ tells
// the first case from an owner that has gone, as the pointer is null in both.
void DialogOverlay::closeThen(std::function<void()> then) {
    if (!open_) return;
    const QPointer<QWidget> owner = owner_;
    const bool hadOwner = hadOwner_;
    dismiss();
    if (!then) return;
    if (!hadOwner || owner)
        then();
    else
        qCInfo(lcUiDialogs) << metaObject()->className() << "answer dropped: the widget it was opened for has gone";
}

// The pixmap becomes an image here because pixmaps belong to the GUI thread. Sigma is given in
// logical pixels and is scaled to the image's own: 10 at a device pixel ratio of 2 blurs with 20.
// The barrier colour is copied now too, so the worker does not touch the theme.
std::future<QImage> DialogOverlay::blurLater(const QPixmap& window, qreal sigma) {
    QImage image = window.toImage();
    image.setDevicePixelRatio(window.devicePixelRatio());
    // Shared because a packaged_task cannot be copied, while the pool's function must be.
    auto task = std::make_shared<std::packaged_task<QImage()>>(
        [image = std::move(image), sigma = sigma * window.devicePixelRatio(), over = theme().dialogBarrier] {
            return blurredPicture(image, sigma, over);
        });
    // tryStart() does not queue: with no thread free, the blur runs right here, otherwise the
    // future would never be filled. Dropping this future does not wait for the task, so a dialog
    // closed early is not held up.
    std::future<QImage> out = task->get_future();
    // The task owns what it works on: a dialog closed before it ends leaves
    // it nothing to reach.
    if (!QThreadPool::globalInstance()->tryStart([task] { (*task)(); })) (*task)();
    return out;
}

// Ends in one of two states: the plain window picture, not shaded, when there is no blur or no
// picture; or a pending blur with an empty backdrop_, marked as shaded.
void DialogOverlay::startBackdrop(const QPixmap& window) {
    pendingBackdrop_ = {};
    backdrop_ = window;
    shadedBackdrop_ = false;
    if (blurSigma_ <= 0 || window.isNull()) return;
    pendingBackdrop_ = blurLater(window, blurSigma_);
    backdrop_ = {};
    shadedBackdrop_ = true;
}

// Collects the blur on first use, waiting if it is not ready yet. get() leaves the future invalid,
// so later calls return the stored pixmap directly.
const QPixmap& DialogOverlay::backdrop() const {
    if (pendingBackdrop_.valid()) backdrop_ = pixmapOfBlurred(pendingBackdrop_.get());
    return backdrop_;
}

void DialogOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintBackdrop(p);
}

void DialogOverlay::paintBackdrop(QPainter& p) const {
    const QPixmap& b = backdrop();
    if (!b.isNull()) p.drawPixmap(rect(), b);
    // The blur was given the barrier colour when it was made, so the colour is laid on just for a
    // plain picture or none; doing it over a shaded one would darken it twice.
    if (b.isNull() || !shadedBackdrop_) p.fillRect(rect(), theme().dialogBarrier);
}

// A click outside counts when both press and release fall outside: dragging a text selection out
// of the dialog does not close it. Accepting both events keeps them from the window beneath.
void DialogOverlay::mousePressEvent(QMouseEvent* e) {
    pressedOutside_ = !dialogArea().contains(e->position().toPoint());
    e->accept();
}

void DialogOverlay::mouseReleaseEvent(QMouseEvent* e) {
    const bool outside = pressedOutside_ && !dialogArea().contains(e->position().toPoint());
    pressedOutside_ = false;
    e->accept();
    if (outside && dismissible_) dismiss();
}

void DialogOverlay::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Accepted even when the dialog may not be dismissed, so that Escape does not travel on to
        // the window.
        e->accept();
        if (dismissible_) dismiss();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Walks the window's whole focus ring from the dialog round to itself and keeps the dialog's own
// widgets that Tab can reach. isVisibleTo() asks whether a widget would show with the dialog, so
// it also works while the dialog is hidden.
QList<QWidget*> DialogOverlay::focusChain() const {
    QList<QWidget*> out;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) out << w;
    }
    return out;
}

// Reports the key as handled in each case, which keeps Tab inside the dialog. With three widgets,
// forward from the last is (2 + 1 + 3) % 3 = 0 and back from the first is (0 - 1 + 3) % 3 = 2.
// When the focus is elsewhere, it enters at the first or the last.
bool DialogOverlay::focusNextPrevChild(bool next) {
    const QList<QWidget*> chain = focusChain();
    if (chain.isEmpty()) {
        setFocus(Qt::TabFocusReason);
        return true;
    }
    const int at = chain.indexOf(QApplication::focusWidget());
    const int n = int(chain.size());
    const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : -1) + n) % n;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// --- DialogStack -------------------------------------------------------------

DialogStack::DialogStack(QWidget* window, const ThemeManager* theme) : QObject(window), window_(window), theme_(theme) {
    setObjectName(QStringLiteral("dialogStack"));
    // The filter is how open dialogs learn of the window's new size; see eventFilter().
    if (window) window->installEventFilter(this);
}

// Dialogs that outlive the stack lose their pointer to it, and dismiss() then takes its path
// without a stack.
DialogStack::~DialogStack() {
    for (const QPointer<DialogOverlay>& d : dialogs_)
        if (d) d->stack_ = nullptr;
}

DialogStack* DialogStack::application() { return applicationStack(); }

void DialogStack::makeApplicationStack() { applicationStack() = this; }

void DialogStack::holdDialogs(QWidget* page) { markDialogHolder(page); }

// Finds what a dialog's life should hang on: the nearest open dialog or marked page around the
// widget, else its window. The widget itself may be rebuilt while the dialog is open.
QWidget* DialogStack::lastingOwner(QWidget* widget) {
    if (!widget) return nullptr;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        auto* d = qobject_cast<DialogOverlay*>(w);
        if ((d && d->isOpen()) || isDialogHolder(w)) return w;
    }
    return widget->window();
}

// Each window gets its stack on first demand. The new one is a direct child of the window, which
// is where the next call looks for it. Without a widget the application's stack is used, which may
// be null.
DialogStack* DialogStack::of(QWidget* widget) {
    if (!widget) {
        if (!application()) qCWarning(lcUiDialogs) << "no window to open a dialog on";
        return application();
    }
    QWidget* window = widget->window();
    if (auto* s = window->findChild<DialogStack*>(QString(), Qt::FindDirectChildrenOnly)) return s;
    return new DialogStack(window, application() ? application()->theme() : nullptr);
}

QList<DialogOverlay*> DialogStack::dialogs() const {
    QList<DialogOverlay*> out;
    for (const QPointer<DialogOverlay>& d : dialogs_)
        if (d) out << d.data();
    return out;
}

// Takes the picture and starts the blur before there is a dialog. The result is meant for open(),
// which grabs the window itself when the picture is empty.
DialogStack::EarlyBackdrop DialogStack::grabForFrame() {
    EarlyBackdrop early;
    if (!window_) return early;
    early.window = window_->grab();
    early.sigma = ThemeManager::metrics.dialogBlur;
    if (early.sigma > 0 && !early.window.isNull()) early.blurred = DialogOverlay::blurLater(early.window, early.sigma);
    return early;
}

DialogOverlay* DialogStack::open(QWidget* owner, DialogOverlay* dialog) { return open(owner, dialog, EarlyBackdrop()); }

// Takes the dialog over even when it fails: with the window gone, the dialog is scheduled for
// deletion and null is returned. The window must be grabbed before the dialog is shown on it, or
// the dialog would be in its own backdrop.
DialogOverlay* DialogStack::open(QWidget* owner, DialogOverlay* dialog, EarlyBackdrop early) {
    if (!dialog) return nullptr;
    if (!window_) {
        qCWarning(lcUiDialogs) << "the dialog's window has gone";
        dialog->deleteLater();
        return nullptr;
    }
    prune();
    dialog->stack_ = this;
    dialog->owner_ = owner;
    dialog->hadOwner_ = owner != nullptr;
    dialog->ownerDialog_ = openDialogAround(owner, this);
    dialog->holder_ = dialog->ownerDialog_ ? static_cast<QWidget*>(dialog->ownerDialog_.data()) : lastingOwner(owner);
    // Noted before the focus moves into the dialog, so that close() can give it back.
    dialog->focusBefore_ = QApplication::focusWidget();
    // The window as it looks now, blurred: grabbed and blurred this once.
    const QPixmap window = early.window.isNull() ? window_->grab() : early.window;
    // An early blur is used when its strength is the one this dialog wants; otherwise the same
    // picture is blurred again.
    if (early.blurred.valid() && early.sigma == dialog->blurSigma_) {
        dialog->backdrop_ = {};
        dialog->pendingBackdrop_ = std::move(early.blurred);
        dialog->shadedBackdrop_ = true;
    } else {
        dialog->startBackdrop(window);
    }
    // An opaque window gives an opaque backdrop, drawn over all of the
    // dialog: nothing beneath it is painted while the dialog is open.
    dialog->setAttribute(Qt::WA_OpaquePaintEvent, !window.isNull() && !window.hasAlphaChannel());
    dialog->setParent(window_);
    dialog->setGeometry(window_->rect());
    dialog->open_ = true;
    dialogs_.push_back(dialog);
    // The holder going takes the dialog with it; the owner going (a part of
    // the page built again) only stops the answer.
    if (QWidget* holder = dialog->holder_) {
        // With the dialog as context, the connection ends when the dialog is destroyed first.
        connect(holder, &QObject::destroyed, dialog, [this, dialog] {
            dialog->focusBefore_ = nullptr;  // inside the holder that is going
            close(dialog);
        });
    }
    // setParent() hides a widget, so it has to be shown again here, and raised over the dialogs
    // opened before it.
    dialog->show();
    dialog->raise();
    QWidget* focus = dialog->initialFocus();
    if (!focus) {
        const QList<QWidget*> chain = dialog->focusChain();
        focus = chain.isEmpty() ? dialog : chain.first();
    }
    focus->setFocus(Qt::PopupFocusReason);
    Q_EMIT changed();
    return dialog;
}

// The checks make a repeated or nested call harmless: open_ is cleared before the focus moves and
// before the signals, so a handler that closes the dialog again returns at once. The loop for the
// dependent dialogs runs over a copy, since each nested close() removes entries from dialogs_.
void DialogStack::close(DialogOverlay* dialog) {
    if (!dialog || !dialog->open_ || dialog->stack_ != this) return;
    // First the dialogs opened for it: they would call into it.
    for (const QPointer<DialogOverlay>& d : QList<QPointer<DialogOverlay>>(dialogs_))
        if (d && d->ownerDialog_ == dialog) close(d);
    dialog->open_ = false;
    dialogs_.removeIf([dialog](const QPointer<DialogOverlay>& d) { return d == dialog; });
    prune();
    dialog->hide();
    // The focus goes back to where it was if that widget still exists and shows, else into the
    // dialog that is now on top.
    if (dialog->focusBefore_ && dialog->focusBefore_->isVisible()) {
        dialog->focusBefore_->setFocus(Qt::PopupFocusReason);
    } else if (DialogOverlay* t = top()) {
        const QList<QWidget*> chain = t->focusChain();
        (chain.isEmpty() ? static_cast<QWidget*>(t) : chain.first())->setFocus(Qt::PopupFocusReason);
    }
    // Deletion waits for the event loop, because close() is often reached from the dialog's own
    // event handlers, and closed() is still to be emitted from it.
    dialog->deleteLater();
    Q_EMIT dialog->closed();
    Q_EMIT changed();
}

void DialogStack::prune() {
    dialogs_.removeIf([](const QPointer<DialogOverlay>& d) { return d.isNull(); });
}

void DialogStack::closeTop() {
    prune();
    if (DialogOverlay* t = top()) close(t);
}

// False when the dialog is not on the stack or has none beneath it. If it was opened from the one
// beneath, close() takes it along as a dependant.
bool DialogStack::closeBeneath(const DialogOverlay* dialog) {
    prune();
    int at = -1;
    for (int i = 0; i < dialogs_.size(); ++i)
        if (dialogs_[i] == dialog) at = i;
    if (at <= 0) return false;
    close(dialogs_[at - 1]);
    return true;
}

// Asks for the top anew on each round, as one close() may remove several dialogs.
void DialogStack::closeAll() {
    while (DialogOverlay* t = top()) close(t);
}

// Keeps the dialogs covering the window when it is resized. The event is passed on, so the window
// still handles it.
bool DialogStack::eventFilter(QObject* o, QEvent* e) {
    if (o == window_ && e->type() == QEvent::Resize) {
        for (const QPointer<DialogOverlay>& d : dialogs_)
            if (d) d->setGeometry(window_->rect());
    }
    return QObject::eventFilter(o, e);
}

}  // namespace mahal
