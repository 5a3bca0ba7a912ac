#include "ui/images/icon_font.h"

#include "core/log/categories.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QThread>
#include <QtMath>
#include <QRectF>

#include <array>

// The embedded face lives in a resource of its own, pulled in on first use.
static void initIconFontResource() { Q_INIT_RESOURCE(icon_font); }

namespace mahal {

namespace {

struct IconEntry {
    const char* name;
    char32_t code;
};

constexpr std::array<IconEntry, kIconCount> kIcons = {{
#define MAHAL_ICON_ENTRY(name, code) {#name, code},
    MAHAL_ICONS(MAHAL_ICON_ENTRY)
#undef MAHAL_ICON_ENTRY
}};

const QString& iconFamily() {
    static const QString family = [] {
        initIconFontResource();
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons.ttf"));
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) qCWarning(lcUiWidgets) << "icon font not embedded";
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

}  // namespace

char32_t iconGlyph(Icon icon) { return kIcons[std::size_t(icon)].code; }

QString iconName(Icon icon) {
    QString n = QString::fromLatin1(kIcons[std::size_t(icon)].name);
    if (n.endsWith(u'_')) n.chop(1);
    return n;
}

std::optional<Icon> iconByName(QStringView name) {
    static const QHash<QString, Icon> byName = [] {
        QHash<QString, Icon> h;
        for (int i = 0; i < kIconCount; ++i) h.insert(iconName(Icon(i)), Icon(i));
        return h;
    }();
    const auto it = byName.constFind(name.toString());
    if (it == byName.constEnd()) return std::nullopt;
    return *it;
}

bool iconFontLoaded() { return !iconFamily().isEmpty(); }

QFont iconFont(int pixelSize) {
    QFont f(iconFamily());
    f.setPixelSize(qMax(1, pixelSize));
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {

void drawGlyph(QPainter& p, const QRectF& square, Icon icon, const QColor& color) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The set's glyphs fill their em square, so the pixel size is the side.
    p.setFont(iconFont(int(square.width())));
    p.setPen(color);
    const char32_t code = iconGlyph(icon);
    p.drawText(square, Qt::AlignCenter, QString::fromUcs4(&code, 1));
    p.restore();
}

}  // namespace

void paintIcon(QPainter& p, const QRectF& box, Icon icon, const QColor& color) {
    qreal side = qMin(box.width(), box.height());
    if (side <= 0 || !iconFontLoaded()) return;
    const QPointF centre = box.center();
    QPaintDevice* device = p.device();
    // Laying a glyph out costs far more than drawing a small picture: each
    // glyph, colour, size and pixel ratio is drawn once into a picture kept
    // in the pixmap cache (the screens' thread only), and that is drawn
    // wherever the painter only moves.
    const bool cached = device && p.transform().type() <= QTransform::TxTranslate && qApp &&
                        QThread::currentThread() == qApp->thread();
    if (!cached) {
        drawGlyph(p, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), icon, color);
        return;
    }
    const int quarters = qMax(1, qRound(side * 4));  // sizes a quarter pixel apart share a picture
    side = quarters / 4.0;
    const qreal dpr = device->devicePixelRatioF();
    const QString key = QStringLiteral("mahal-icon:%1:%2:%3:%4")
                            .arg(int(icon))
                            .arg(color.rgba(), 0, 16)
                            .arg(quarters)
                            .arg(qRound(dpr * 100));
    QPixmap pm;
    if (!QPixmapCache::find(key, &pm)) {
        const int pixels = qCeil(side * dpr);
        pm = QPixmap(pixels, pixels);
        pm.setDevicePixelRatio(dpr);
        pm.fill(Qt::transparent);
        QPainter g(&pm);
        drawGlyph(g, QRectF(0, 0, side, side), icon, color);
        g.end();
        QPixmapCache::insert(key, pm);
    }
    p.drawPixmap(QPointF(centre.x() - side / 2, centre.y() - side / 2), pm);
}

QPixmap iconPixmap(Icon icon, const QColor& color, int side) {
    side = qMax(1, side);
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintIcon(p, QRectF(0, 0, side, side), icon, color);
    return pm;
}

QIcon iconIcon(Icon icon, const QColor& color, int side) { return QIcon(iconPixmap(icon, color, side)); }

}  // namespace mahal
