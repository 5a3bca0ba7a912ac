/*
 * Shows one message at a time over the bottom of a window. show() replaces the earlier view,
 * places the new one, starts the timer and checks whether the focused field is covered. Timeout,
 * swipe, closeIf() and replacement all end in close(), which also takes back the lift. A resize
 * places the view again, and a focus change repeats the check.
 */
#include "ui/shell/snackbar_host.h"

#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace mahal {

SnackbarView::SnackbarView(const QString& title, const QString& message, const ThemeManager& theme, QWidget* parent)
    : QFrame(parent) {
    const ThemeMetrics& m = theme.metrics;
    setObjectName(QStringLiteral("snackbar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#snackbar{background-color:%1;border-radius:%2px;}"
                                 "QLabel{color:%3;background:transparent;}")
                      .arg(ThemeManager::css(theme.snackbarBackground))
                      .arg(m.panelRadius)
                      .arg(ThemeManager::css(theme.snackbarText)));
    const int pad = m.panelPadding;
    auto* lay = page::column(this, m.tight, QMargins(pad, pad, pad, pad));
    title_ = page::plainLabel(title, this);
    QFont tf = title_->font();
    tf.setPointSize(m.subtitlePt);
    tf.setWeight(QFont::ExtraBold);
    title_->setFont(tf);
    message_ = page::plainLabel(message, this, {.wrap = true});
    QFont mf = message_->font();
    mf.setPointSize(m.messagePt);
    mf.setWeight(QFont::Light);
    message_->setFont(mf);
    // A hidden label takes no room in the layout, so a message without a title starts at the top
    // padding.
    title_->setVisible(!title.isEmpty());
    lay->addWidget(title_);
    lay->addWidget(message_);
}

QString SnackbarView::title() const { return title_->text(); }
QString SnackbarView::message() const { return message_->text(); }

void SnackbarView::mousePressEvent(QMouseEvent* e) { pressX_ = int(e->position().x()); }
void SnackbarView::mouseMoveEvent(QMouseEvent* e) {
    // A drag of more than 40 pixels either way counts: pressed at 100, it fires at 141 or 59.
    // Clearing pressX_ keeps one drag from firing twice.
    if (pressX_ >= 0 && qAbs(int(e->position().x()) - pressX_) > 40) {
        pressX_ = -1;
        Q_EMIT swipedAway();
    }
}

SnackbarHost::SnackbarHost(QWidget* window, const ThemeManager* theme)
    : QObject(window), window_(window), theme_(ThemeManager::orDefault(theme)) {
    timer_.setSingleShot(true);
    timer_.setInterval(kShowMs);
    connect(&timer_, &QTimer::timeout, this, &SnackbarHost::expire);
    if (window) window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (current_) keepFocusClear();
    });
}

bool SnackbarHost::show(const QString& title, const QString& message) {
    if (!window_) return false;
    // Also restores the margins, so a lift for the new snackbar starts from the window's own.
    close();
    current_ = new SnackbarView(title, message, theme_, window_);
    connect(current_, &SnackbarView::swipedAway, this, &SnackbarHost::close);
    place(true);
    current_->show();
    current_->raise();
    timer_.start();
    // Comes after place(), since the check reads the snackbar's final height.
    keepFocusClear();
    return true;
}

void SnackbarHost::close() {
    timer_.stop();
    if (current_) {
        current_->hide();
        // Deleted later because a swipe gets here from inside the view's own mouse handler.
        current_->deleteLater();
        current_ = nullptr;
    }
    dropLift();
}

void SnackbarHost::closeIf(const QString& title, const QString& message) {
    if (current_ && current_->title() == title && current_->message() == message) close();
}

// With a window 700 high and a snackbar 60 high, top is 620. A field ending at 650 is covered, so
// with no bottom margin of its own the window gets a lift of 700 - 620 + 10 = 90, and the content
// ends at 610.
void SnackbarHost::keepFocusClear() {
    if (!current_ || !window_) return;
    constexpr int kGap = 10;
    // The field that has (or, in a window not active, will have) the keyboard.
    QWidget* field = window_->window()->focusWidget();
    const int top = window_->height() - 20 - current_->height();  // where the snackbar comes to rest
    // Only a field typed into: a focused button may lie under the message.
    if (!field || !field->isVisible() || !window_->isAncestorOf(field) ||
        !field->testAttribute(Qt::WA_InputMethodEnabled))
        return;
    const int bottom = field->mapTo(window_, QPoint(0, field->height())).y();
    if (bottom + kGap <= top) return;
    // While lifted, the window's margins already include the lift; the saved ones keep it from
    // being added twice.
    const QMargins base = lift_ == 0 ? window_->contentsMargins() : liftedFrom_;
    // The content ends above the snackbar's band.
    const int lift = window_->height() - top + kGap - base.bottom();
    // Also ends here when the window's own bottom margin is already large enough.
    if (lift <= lift_) return;
    liftedFrom_ = base;
    lift_ = lift;
    window_->setContentsMargins(base + QMargins(0, 0, 0, lift));
    // Once the content is laid out in the smaller height, the field is
    // scrolled into view where its page scrolls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget* w = field->parentWidget(); w && w != window_; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(field, 0, kGap);
            break;
        }
}

void SnackbarHost::dropLift() {
    // Without a lift, liftedFrom_ holds no margins worth restoring.
    if (lift_ == 0 || !window_) return;
    lift_ = 0;
    window_->setContentsMargins(liftedFrom_);
}

void SnackbarHost::place(bool animate) {
    if (!current_ || !window_) return;
    const int w = qMax(100, window_->width() - 20);
    current_->setFixedWidth(w);
    // The width is fixed first because the wrapped message's height depends on it, and the resting
    // place depends on that height.
    current_->adjustSize();
    const QPoint end(10, window_->height() - 20 - current_->height());
    if (animate && window_->isVisible()) {
        // The animation is the snackbar's child, so closing midway removes both.
        auto* anim = new QPropertyAnimation(current_, "pos", current_);
        anim->setDuration(1000);
        anim->setEasingCurve(QEasingCurve::OutCirc);
        anim->setStartValue(QPoint(end.x(), window_->height()));
        anim->setEndValue(end);
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        current_->move(end);
    }
}

bool SnackbarHost::eventFilter(QObject* o, QEvent* e) {
    // Moves without sliding in again; the event itself still reaches the window.
    if (o == window_ && e->type() == QEvent::Resize) place(false);
    return QObject::eventFilter(o, e);
}

}  // namespace mahal
