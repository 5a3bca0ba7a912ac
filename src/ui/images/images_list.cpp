#include "ui/images/images_list.h"

#include "ui/shell/resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace mahal {

QString imageName(ImagesList image) {
    static const std::array<const char*, kImageCount> names = {
#define MAHAL_IMAGE_NAME(name) #name,
        MAHAL_IMAGES(MAHAL_IMAGE_NAME)
#undef MAHAL_IMAGE_NAME
    };
    return QString::fromLatin1(names[size_t(image)]);
}

QString imagePath(ImagesList image) {
    return QStringLiteral("assets/images/") + imageName(image) + QStringLiteral(".png");
}

bool hasOwnPicture(ImagesList image) {
    initUiResources();
    return QFile::exists(QStringLiteral(":/ui/images/") + imageName(image) + QStringLiteral(".svg"));
}

QString imageResource(ImagesList image) {
    return hasOwnPicture(image) ? QStringLiteral(":/ui/images/") + imageName(image) + QStringLiteral(".svg")
                                : QStringLiteral(":/ui/images/Generic.svg");
}

QPixmap imagePixmap(ImagesList image, const QSize& size) {
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // Drawn once per picture, size and pixel ratio: views paint their
    // picture on every frame, and an SVG read and drawn each time is most of
    // a building page's paint. Qt's pixmap cache bounds what is kept.
    const QString key = QStringLiteral("mahal.image/%1/%2x%3@%4")
                            .arg(int(image))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    QSvgRenderer svg(imageResource(image));
    QSize target = svg.defaultSize().scaled(size, Qt::KeepAspectRatio);
    if (target.isEmpty()) target = size;
    QPixmap pm(target * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(target)));
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

}  // namespace mahal
