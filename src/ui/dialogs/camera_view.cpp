/*
 * Shows a camera's panel that can be zoomed and dragged, with its controls laid over it, either
 * inside a page or over the whole window. The surface keeps one transform, which the wheel and the
 * mouse change and painting applies. The frame places the HD switch and the buttons on top of the
 * surface but leaves their clicks to its owner. CameraView is such a frame tied to a camera link,
 * while the full-screen dialog contains a frame of its own, so zoom and HD are separate in the
 * two.
 */
#include "ui/dialogs/camera_view.h"

#include "model/camera.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/toggle_switch.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {
using theme_metrics::m;

constexpr int kCameraIcon = 30;
constexpr double kCameraZoomStep = 1.2;
}  // namespace

// ---- the surface ----------------------------------------------------------------

CameraSurface::CameraSurface(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cameraSurface"));
    setCursor(Qt::OpenHandCursor);
}

void CameraSurface::resetTransform() {
    transform_.reset();
    update();
}

// The transform applies to the whole panel, so the rounded rectangle itself grows and moves, and
// whatever leaves the widget is clipped. After a drag, the uncovered part shows what lies behind
// the widget.
void CameraSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(transform_);
    p.setPen(Qt::NoPen);
    p.setBrush(DialogOverlay::theme().dialogBackground);
    p.drawRoundedRect(QRectF(rect()), m.cardRadius, m.cardRadius);
}

void CameraSurface::wheelEvent(QWheelEvent* e) {
    // In a list that scrolls, the wheel scrolls it; Ctrl and the wheel zoom.
    if (!(e->modifiers() & Qt::ControlModifier)) {
        // Any scrolling ancestor counts, however far up. Ignoring the event lets it travel on to
        // the parents; without such an ancestor a plain wheel zooms too.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            if (qobject_cast<QAbstractScrollArea*>(w)) {
                e->ignore();
                return;
            }
        }
    }
    // Qt reports 120 for one notch of a common wheel, so -240 is two steps out, and a delta
    // smaller than 120 either way gives no step.
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    // The transform is built solely from uniform scales and translations, so m11 is the current
    // zoom.
    const double now = transform_.m11();
    // Zoom multiplies per step: two steps in from 1.0 give 1.44, and one step out from 1.1 would
    // give about 0.92 and is held at 1.0.
    const double next = std::clamp(now * std::pow(kCameraZoomStep, steps), 1.0, kMaxScale);
    // The point under the cursor stays where it is.
    const QPointF at = e->position();
    // Finds the panel point under the cursor with the old transform, then scales afresh and shifts
    // that point back. With no zoom yet and the cursor at (100, 50), one step in moves the point
    // to (120, 60), so the shift is (-20, -10). The old panning is not lost, as it is already part
    // of the mapped point.
    const QPointF content = transform_.inverted().map(at);
    transform_ = QTransform::fromScale(next, next);
    const QPointF moved = transform_.map(content);
    transform_ = transform_ * QTransform::fromTranslate(at.x() - moved.x(), at.y() - moved.y());
    update();
    e->accept();
}

void CameraSurface::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) dragFrom_ = e->position();
}

void CameraSurface::mouseMoveEvent(QMouseEvent* e) {
    if (!dragFrom_) return;
    // Each move adds the distance since the last event. The translation is multiplied on after the
    // scale, so it is in widget pixels and the panel follows the cursor at the same pace at any
    // zoom.
    const QPointF d = e->position() - *dragFrom_;
    dragFrom_ = e->position();
    transform_ = transform_ * QTransform::fromTranslate(d.x(), d.y());
    update();
}

void CameraSurface::mouseReleaseEvent(QMouseEvent* e) {
    // Applies the last stretch between the final move event and the release before the drag ends.
    if (dragFrom_) mouseMoveEvent(e);
    dragFrom_.reset();
}

// ---- the frame ------------------------------------------------------------------

CameraFrame::CameraFrame(bool hd, std::optional<int> cornerIcon, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cameraFrame"));
    // The language's direction, even inside a grid laid out left to right.
    setLayoutDirection(QGuiApplication::layoutDirection());
    // The flag tells a layout that the preferred height depends on the width it gives the frame.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const ThemeManager& t = DialogOverlay::theme();
    surface_ = new CameraSurface(this);
    hdRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(hdRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.tight);
    hd_ = new ToggleSwitch(QStringLiteral("cameraHd"), hdRow_);
    hd_->setOnColour(t.cameraHdOn);
    hd_->setChecked(hd);
    row->addWidget(hd_);
    row->addWidget(page::plainLabel(QStringLiteral("HD"), hdRow_, {.bold = true}));
    const auto iconButton = [&](Icon icon, const QString& name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setIcon(iconIcon(icon, t.textColor, kCameraIcon));
        b->setIconSize(QSize(kCameraIcon, kCameraIcon));
        b->setFixedSize(kCameraIcon + 8, kCameraIcon + 8);
        b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
        return b;
    };
    fit_ = iconButton(Icon::fit_screen, QStringLiteral("cameraFit"));
    // Without an icon there is no corner button, so code that uses corner_ or cornerButton() on a
    // frame in general has to test it for null.
    if (cornerIcon) corner_ = iconButton(Icon(*cornerIcon), QStringLiteral("cameraCorner"));
}

// The children are in no layout, so each resize places them by hand. In a left-to-right frame 400
// wide with a pad of 4, the 38-pixel fit button starts at 400 - 38 - 4 = 358; from right to left
// it starts at 4.
void CameraFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    surface_->setGeometry(rect());
    const int pad = m.tight;
    // The HD row at the bottom corner where lines start, the fit button at
    // the other bottom corner (the bottom left in a right-to-left layout),
    // the corner button at the top left.
    const QSize row = hdRow_->sizeHint();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    hdRow_->setGeometry(rtl ? width() - row.width() - pad : pad, height() - row.height() - pad, row.width(), row.height());
    const QSize b = fit_->size();
    if (rtl) fit_->move(pad, height() - b.height() - pad);
    else fit_->move(width() - b.width() - pad, height() - b.height() - pad);
    if (corner_) corner_->move(pad, pad);
    // The surface fills the whole frame, so the controls must be above it to be seen and to
    // receive clicks.
    hdRow_->raise();
    fit_->raise();
    if (corner_) corner_->raise();
}

// ---- the view -------------------------------------------------------------------

CameraView::CameraView(Building&, std::shared_ptr<CameraRegion> link, bool hd, bool hideFullScreen, QWidget* parent)
    : CameraFrame(hd, hideFullScreen ? std::nullopt : std::optional<int>(int(Icon::fullscreen)), parent),
      link_(std::move(link)),
      hd_(hd) {
    setObjectName(QStringLiteral("cameraView"));
    videoPlayer(link_);
    // hd_ decides and the switch is set from it. setChecked() does not emit clicked, so this
    // handler does not call itself.
    connect(hdSwitch(), &QAbstractButton::clicked, this, [this] {
        hd_ = !hd_;
        hdSwitch()->setChecked(hd_);
        changeCamera(link_);
    });
    connect(fitButton(), &QPushButton::clicked, this, [this] { surface()->resetTransform(); });
    if (cornerButton()) connect(cornerButton(), &QPushButton::clicked, this, &CameraView::fullscreenCamera);
}

// Prepares a camera just when its id differs from the one last prepared, whereas changeCamera()
// prepares even the same camera again.
void CameraView::videoPlayer(const std::shared_ptr<CameraRegion>& link) {
    if (link && link->id != prepared_) prepareCamera(link);
}

void CameraView::prepareCamera(const std::shared_ptr<CameraRegion>& link) {
    if (link) prepared_ = link->id;
}

void CameraView::changeCamera(const std::shared_ptr<CameraRegion>& link) {
    prepareCamera(link);
    link_ = link;
    surface()->resetTransform();
}

// The dialog shares the link but gets its own copy of the HD state, so switching it there leaves
// this view as it was.
void CameraView::fullscreenCamera() { openDialog<CameraFullScreenDialog>(this, link_, hd_); }

// ---- full screen ----------------------------------------------------------------

CameraFullScreenDialog::CameraFullScreenDialog(std::shared_ptr<CameraRegion> link, bool hd)
    : BaseDialogStructure({.title = QString(), .closeButton = false, .fullScreen = true}),
      link_(std::move(link)),
      hd_(hd) {
    setObjectName(QStringLiteral("cameraFullScreen"));
    auto* col = new QVBoxLayout(content());
    col->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    // This stretch and the one after the frame share the spare height, which centres the frame
    // vertically.
    col->addStretch(1);
    frame_ = new CameraFrame(hd, int(Icon::fullscreen_exit), content());
    col->addWidget(frame_);
    col->addStretch(1);
    // Its own HD and zoom: switching either resets this dialog's zoom only.
    connect(frame_->hdSwitch(), &QAbstractButton::clicked, this, [this] {
        hd_ = !hd_;
        frame_->hdSwitch()->setChecked(hd_);
        frame_->surface()->resetTransform();
    });
    connect(frame_->fitButton(), &QPushButton::clicked, this, [this] { frame_->surface()->resetTransform(); });
    // The frame was made with an icon, so the corner button exists here; with the header's close
    // button switched off, it serves as the way out.
    connect(frame_->cornerButton(), &QPushButton::clicked, this, &DialogOverlay::dismiss);
}

}  // namespace mahal
