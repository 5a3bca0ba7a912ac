#include "ui/dialogs/base_dialog_structure.h"

#include "core/l10n/texts_common.h"

#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {

using theme_metrics::m;

// The surface: opaque, outlined, with the optional picture behind the
// content.
class DialogSurface : public QWidget {
public:
    DialogSurface(const BaseDialogStructure::Options& o, int radius, QWidget* parent)
        : QWidget(parent), options_(o), radius_(radius),
          border_(o.borderColor.value_or(DialogOverlay::theme().dialogBorder)), picture_(o.background) {
        setObjectName(QStringLiteral("dialogSurface"));
    }
    void setBorder(const QColor& c) {
        border_ = c;
        update();
    }

protected:
    // The rounded box costs far more to fill with smoothed
    // edges than to draw as a picture: a surface without a picture of its
    // own is drawn once for each size and look into a picture kept in the
    // pixmap cache, which every dialog of that size then draws.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paintPicture(p);
    }

public:
    void paintPicture(QPainter& p) const {
        const bool fullScreen = parentWidget() && BaseDialogStructure::isFullScreen(options_, parentWidget()->size());
        if (!picture_.isNull()) {
            paintSurface(p, fullScreen);
            return;
        }
        const ThemeManager& t = DialogOverlay::theme();
        const qreal dpr = devicePixelRatioF();
        const Look look{size(), fullScreen ? 0 : radius_, options_.bottomSheet && !fullScreen, t.dialogSurface.rgba(),
                        border_.rgba(), qRound(dpr * 100)};
        // The picture last drawn, while the look is the same (a list over
        // the frame paints the corners it covers on every step).
        if (look == drawnLook_ && !drawn_.isNull()) {
            p.drawPixmap(0, 0, drawn_);
            return;
        }
        const QString key = QStringLiteral("mahal-dialog-surface:%1x%2:%3:%4:%5:%6:%7")
                                .arg(look.size.width())
                                .arg(look.size.height())
                                .arg(look.radius)
                                .arg(look.sheet ? 1 : 0)
                                .arg(look.surface, 0, 16)
                                .arg(look.border, 0, 16)
                                .arg(look.dpr);
        QPixmap drawn;
        if (!QPixmapCache::find(key, &drawn)) {
            drawn = QPixmap(size() * dpr);
            drawn.setDevicePixelRatio(dpr);
            drawn.fill(Qt::transparent);
            QPainter into(&drawn);
            paintSurface(into, fullScreen);
            into.end();
            QPixmapCache::insert(key, drawn);
        }
        drawn_ = drawn;
        drawnLook_ = look;
        p.drawPixmap(0, 0, drawn);
    }

private:
    void paintSurface(QPainter& p, bool fullScreen) const {
        const ThemeManager& t = DialogOverlay::theme();
        p.setRenderHint(QPainter::Antialiasing);
        const qreal half = m.dialogBorder / 2.0;
        const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
        QPainterPath shape;
        const int radius = fullScreen ? 0 : radius_;
        if (options_.bottomSheet && !fullScreen) {
            // A sheet's foot stands on the window's edge: square corners there.
            const qreal d = 2.0 * std::min<qreal>(radius, std::min(r.width(), r.height()) / 2);
            shape.moveTo(r.bottomLeft());
            shape.arcTo(QRectF(r.left(), r.top(), d, d), 180, -90);
            shape.arcTo(QRectF(r.right() - d, r.top(), d, d), 90, -90);
            shape.lineTo(r.bottomRight());
            shape.closeSubpath();
        } else {
            shape.addRoundedRect(r, radius, radius);
        }
        p.fillPath(shape, t.dialogSurface);
        if (!picture_.isNull()) {
            p.save();
            p.setClipPath(shape);
            p.fillPath(shape, t.dialogPictureShade);
            // The picture covers the box: scaled to fill, the rest cut off.
            const QSizeF pic = picture_.deviceIndependentSize();
            const qreal scale = qMax(r.width() / pic.width(), r.height() / pic.height());
            const QSizeF drawn = pic * scale;
            const QRectF target(r.center().x() - drawn.width() / 2, r.center().y() - drawn.height() / 2, drawn.width(),
                                drawn.height());
            p.setOpacity(0.3);
            p.drawPixmap(target, picture_, QRectF(QPointF(), picture_.size()));
            p.setOpacity(1.0);
            p.fillPath(shape, t.dialogPictureShade);
            p.restore();
        }
        p.setPen(QPen(border_, m.dialogBorder));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }

private:
    // What the surface's picture is drawn for.
    struct Look {
        QSize size;
        int radius = 0;
        bool sheet = false;
        QRgb surface = 0;
        QRgb border = 0;
        int dpr = 0;
        bool operator==(const Look&) const = default;
    };

    const BaseDialogStructure::Options& options_;
    int radius_;
    QColor border_;
    QPixmap picture_;
    mutable QPixmap drawn_;
    mutable Look drawnLook_;
};

// The header's close button: a cross, on a round shade while the pointer is
// over it. Drawn by hand, as the dialogs open often: a style sheet would
// build a style of its own for it each time.
class CloseButton : public QPushButton {
public:
    explicit CloseButton(QWidget* parent) : QPushButton(parent) {
        setFlat(true);
        setAttribute(Qt::WA_Hover);
        setFixedSize(m.dialogCloseBox, m.dialogCloseBox);
        setIconSize(QSize(m.dialogCloseIcon, m.dialogCloseIcon));  // the cross's square
    }

    // Its size is fixed: the button's own hint would measure a text it
    // does not have in the font (and load the font's engine for it).
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeManager& t = DialogOverlay::theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse() || isDown()) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.textColor36);
            p.drawEllipse(QRectF(rect()));
        }
        const qreal s = iconSize().width();
        const QPointF origin((width() - s) / 2.0, (height() - s) / 2.0);
        p.setPen(QPen(t.textColor, 2.5, Qt::SolidLine, Qt::RoundCap));
        const qreal a = s * 0.27, b = s - a;
        p.drawLine(origin + QPointF(a, a), origin + QPointF(b, b));
        p.drawLine(origin + QPointF(b, a), origin + QPointF(a, b));
    }
};

Qt::Alignment startOf(const QWidget* w) {
    return (w->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
           Qt::AlignVCenter;
}

}  // namespace

BaseDialogStructure::BaseDialogStructure(Options options)
    : BaseDialogStructure(std::move(options), m.dialogRadius, false) {}

BaseDialogStructure::BaseDialogStructure(Options options, int cornerRadius, bool heightFromContent)
    : DialogOverlay(m.dialogBlur), options_(std::move(options)), radius_(cornerRadius),
      heightFromContent_(heightFromContent) {
    build();
}

void BaseDialogStructure::build() {
    const ThemeManager& t = theme();
    setObjectName(QStringLiteral("dialog"));
    surface_ = new DialogSurface(options_, radius_, this);
    auto* col = page::column(surface_, 0, QMargins(m.dialogBorder, m.dialogBorder, m.dialogBorder, m.dialogBorder));
    auto* header = new QHBoxLayout();
    header->setSpacing(0);
    header->setContentsMargins(m.tight, 0, m.tight, 0);
    close_ = new CloseButton(surface_);
    close_->setObjectName(QStringLiteral("closeButton"));
    close_->setToolTip(AppLocalizations::current().text(texts::closeTip));
    close_->setVisible(options_.closeButton);
    connect(close_, &QPushButton::clicked, this, [this] { closeThen(options_.onClose); });
    header->addWidget(close_, 0, Qt::AlignVCenter);
    rightBar_ = new QHBoxLayout();
    rightBar_->setSpacing(m.tight);
    header->addLayout(rightBar_);
    title_ = new FitLabel(options_.title.value_or(QStringLiteral(" ")), m.dialogTitlePx, surface_);
    title_->setObjectName(QStringLiteral("title"));
    title_->setMargin(m.dialogTitleMargin);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, t.textColor);
    title_->setPalette(titlePalette);
    title_->setAlignment(startOf(this));
    header->addWidget(title_, 1);
    leftBar_ = new QHBoxLayout();
    leftBar_->setSpacing(m.tight);
    header->addLayout(leftBar_);
    col->addLayout(header);
    content_ = new QWidget(surface_);
    content_->setObjectName(QStringLiteral("dialogContent"));
    // A plain widget draws no background: no style sheet is needed to keep
    // it clear (one would put every widget of the dialog through the style
    // sheet engine when it is polished).
    col->addWidget(content_, 1);
}

int BaseDialogStructure::capped(int length, double fraction, int cap) {
    return qMin(int(std::lround(fraction * length)), cap);
}

QSize BaseDialogStructure::dialogSize(const Options& o, QSize window) {
    const bool portrait = window.height() >= window.width();
    if (portrait)
        return o.portraitSize ? o.portraitSize(window)
                              : QSize(capped(window.width(), 0.95, INT_MAX), capped(window.height(), 0.85, INT_MAX));
    return o.landscapeSize ? o.landscapeSize(window)
                           : QSize(capped(window.width(), 0.9, 1000), capped(window.height(), 0.85, 800));
}

bool BaseDialogStructure::isFullScreen(const Options& o, QSize window) {
    return o.fullScreen || (o.fullScreenWhen && o.fullScreenWhen(window));
}

QRect BaseDialogStructure::frameRect(const Options& o, QSize window) {
    if (isFullScreen(o, window)) return QRect(QPoint(), window);
    const QSize s = dialogSize(o, window);
    const int w = s.width() > 0 ? qMin(s.width(), window.width()) : qMax(0, window.width() - 2 * m.dialogInsetX);
    const int h = s.height() > 0 ? qMin(s.height(), window.height()) : qMax(0, window.height() - 2 * m.dialogInsetY);
    return {(window.width() - w) / 2, o.bottomSheet ? window.height() - h : (window.height() - h) / 2, w, h};
}

void BaseDialogStructure::place() {
    QRect r = frameRect(options_, size());
    if (heightFromContent_ && !isFullScreen(options_, size())) {
        QLayout* l = surface_->layout();
        l->activate();
        const int need = l->hasHeightForWidth() ? l->totalHeightForWidth(r.width()) : l->totalSizeHint().height();
        const int h = qMin(need, qMax(0, height() - 2 * m.dialogInsetY));
        r = QRect(r.x(), options_.bottomSheet ? height() - h : (height() - h) / 2, r.width(), h);
    }
    surface_->setGeometry(r);
}

QRect BaseDialogStructure::dialogArea() const { return surface_->geometry(); }

void BaseDialogStructure::resizeEvent(QResizeEvent* e) {
    DialogOverlay::resizeEvent(e);
    place();
}

bool BaseDialogStructure::event(QEvent* e) {
    if (e->type() == QEvent::LayoutDirectionChange && title_) title_->setAlignment(startOf(this));
    if (e->type() == QEvent::LayoutRequest && heightFromContent_) place();
    return DialogOverlay::event(e);
}

QRegion BaseDialogStructure::surfaceEdges() const {
    const int w = surface_->width(), h = surface_->height();
    const int radius = isFullScreen(options_, size()) ? 0 : radius_;
    if (edgesOf_ == QSize(w, h) && edgesRadius_ == radius) return edges_;
    // The outline, a pixel more for its smoothing; at a rounded corner, row
    // by row, the pixels not wholly inside the outline's inner side less a
    // pixel (the arc, its smoothing and the window round it).
    const int band = m.dialogBorder + 1;
    QRegion edges;
    edges += QRect(0, 0, w, band);
    edges += QRect(0, h - band, w, band);
    edges += QRect(0, 0, band, h);
    edges += QRect(w - band, 0, band, h);
    if (radius > 0 && 2 * radius > std::min(w, h) - m.dialogBorder) {
        // A box too small for its corners draws them narrower (or not
        // round): the whole corner.
        const int corner = radius + band;
        edges += QRect(0, 0, corner, corner);
        edges += QRect(w - corner, 0, corner, corner);
        edges += QRect(0, h - corner, corner, corner);
        edges += QRect(w - corner, h - corner, corner, corner);
    } else if (radius > 0) {
        const qreal half = m.dialogBorder / 2.0;
        const qreal centre = half + radius;  // the arc's, from both sides
        const qreal flat = radius - half - 1;
        const bool roundFoot = !options_.bottomSheet;  // a sheet's foot is square
        for (int i = 0; i < int(std::ceil(centre)); ++i) {
            // Row i from the top or the foot: the pixels from the side
            // whose far corner lies outside the flat circle.
            const qreal dy = centre - i;
            const int across =
                dy >= flat ? int(std::ceil(centre)) : int(std::ceil(centre - std::sqrt(flat * flat - dy * dy)));
            if (across <= band) continue;
            edges += QRect(0, i, across, 1);
            edges += QRect(w - across, i, across, 1);
            if (roundFoot) {
                edges += QRect(0, h - 1 - i, across, 1);
                edges += QRect(w - across, h - 1 - i, across, 1);
            }
        }
    }
    edges_ = edges;
    edgesOf_ = QSize(w, h);
    edgesRadius_ = radius;
    return edges_;
}

void BaseDialogStructure::paintBeneath(QPainter& p, const QWidget* w, const QRegion& region) const {
    if (!surface_->isAncestorOf(w)) return;
    const QPoint inSurface = w->mapTo(surface_, QPoint());
    // The edges near the region first: the corners' arcs are many rows.
    const QRegion edges = (surfaceEdges() & region.boundingRect().translated(inSurface)).translated(-inSurface) & region;
    for (const QRect& r : region - edges) p.fillRect(r, theme().dialogSurface);
    if (edges.isEmpty()) return;
    p.save();
    p.setClipRegion(edges, Qt::IntersectClip);
    p.translate(-w->mapTo(this, QPoint()));
    paintBackdrop(p);
    p.translate(surface_->pos());
    static_cast<const DialogSurface*>(surface_)->paintPicture(p);
    p.restore();
}

void BaseDialogStructure::setBorderColor(const QColor& colour) {
    options_.borderColor = colour;
    if (auto* s = static_cast<DialogSurface*>(surface_)) s->setBorder(colour);
}

}  // namespace mahal
