/*
 * Wraps an item's view in a flat square button and keeps that button centred and sized to the
 * space the dialog leaves. The view becomes the button's child, so it is deleted with the face,
 * and presses on it reach the button. The same code holds the helper that rotates a picture for
 * views that show a turning fan.
 */
#include "ui/items/climate/climate_face.h"

#include "ui/theme/theme_manager.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

using theme_metrics::m;

ClimateFace::ClimateFace(ItemViewChild* view, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("climateFace"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("faceButton"));
    button_->setFlat(true);
    button_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    button_->setFixedSize(m.lightFaceBox / 3, m.lightFaceBox / 3);
    auto* inside = new QVBoxLayout(button_);
    inside->setContentsMargins(0, 0, 0, 0);
    view_->setParent(button_);
    // Without this the view on top would take the press and the button would never emit clicked.
    view_->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(view_);
    box->addWidget(button_, 0, Qt::AlignCenter);
    // Calling an empty std::function throws, so the click is connected only when an action is
    // given.
    if (onTap) connect(button_, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
}

void ClimateFace::refresh() { view_->refresh(); }

void ClimateFace::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // With a box of 250 and a gap of 10, a face of 300 × 200 gets a side of 180, while one only 60
    // high still gets 83, the lower bound.
    const int side = qMax(m.lightFaceBox / 3, qMin(m.lightFaceBox, qMin(width(), height()) - 2 * m.gap));
    button_->setFixedSize(side, side);
}

// The result keeps the source's size, so corners that turn past the edge are cut off. The canvas
// is made in device pixels and given the source's pixel ratio; the centre is therefore taken from
// the logical size, or the picture would turn about the wrong point on a scaled screen.
QPixmap turnedPixmap(ImagesList image, int side, double degrees) {
    const QPixmap pm = imagePixmap(image, QSize(side, side));
    const QSizeF s = pm.deviceIndependentSize();
    QPixmap out(pm.size());
    out.setDevicePixelRatio(pm.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(s.width() / 2, s.height() / 2);
    p.rotate(degrees);
    p.translate(-s.width() / 2, -s.height() / 2);
    p.drawPixmap(QPointF(0, 0), pm);
    return out;
}

}  // namespace mahal
