/*
 * Draws single-colour icons by mapping each LineIcon to a glyph of the icon set and painting it
 * into pixmaps. lineIcon bundles a normal and a double density pixmap into one QIcon and keeps
 * both in Qt's pixmap cache, so repeated requests for the same icon, colour and size skip the
 * painting.
 */
#include "ui/images/line_icons.h"

#include "ui/images/icon_font.h"

#include <QPainter>
#include <QPixmapCache>
#include <QPixmap>

namespace mahal {

Icon lineIconGlyph(LineIcon icon) {
    using L = LineIcon;
    // There is no default on purpose of the check it allows: with switch warnings on, the compiler
    // reports a LineIcon that has no row.
    switch (icon) {
    case L::menu: return Icon::menu;
    case L::help: return Icon::help_outline;
    case L::person: return Icon::person;
    case L::tablet: return Icon::tablet_android;
    case L::mail: return Icon::mail;
    case L::phone: return Icon::phone_android;
    case L::cloudDownload: return Icon::cloud_download;
    case L::search: return Icon::search;
    case L::archive: return Icon::archive;
    case L::tiles: return Icon::apps;
    case L::download: return Icon::download;
    case L::settings: return Icon::settings;
    case L::inbox: return Icon::inbox;
    case L::logout: return Icon::logout;
    case L::chevronDown: return Icon::expand_more;
    case L::headset: return Icon::headset_mic;
    case L::stairs: return Icon::stairs;
    case L::check: return Icon::check;
    case L::close: return Icon::close;
    case L::sync: return Icon::sync;
    case L::arrowBack: return Icon::arrow_back;
    case L::attach: return Icon::attach_file;
    case L::send: return Icon::send;
    case L::pencil: return Icon::edit;
    case L::plus: return Icon::add;
    case L::trash: return Icon::delete_;
    case L::mic: return Icon::mic;
    case L::stop: return Icon::stop;
    case L::share: return Icon::share;
    case L::timer: return Icon::timer;
    case L::selectAll: return Icon::select_all;
    case L::deselectAll: return Icon::deselect;
    case L::power: return Icon::power_settings_new;
    case L::crosshair: return Icon::gps_fixed;
    case L::cloudUpload: return Icon::cloud_upload;
    case L::qrCode: return Icon::qr_code;
    case L::copy: return Icon::content_copy;
    case L::paste: return Icon::content_paste;
    case L::play: return Icon::play_arrow;
    case L::pause: return Icon::pause;
    case L::minus: return Icon::remove;
    case L::save: return Icon::save;
    case L::remote: return Icon::settings_remote;
    case L::error: return Icon::error;
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return Icon::help_outline;
}

QIcon lineIcon(LineIcon icon, const QColor& color, int size) {
    QIcon out;
    // With size 24 this gives pixmaps of 24 and 48 device pixels, and QIcon picks the one that
    // suits the screen's pixel ratio.
    for (const qreal dpr : {1.0, 2.0}) {
        // Drawn once for each picture, colour and size (Qt's pixmap cache).
        const QString key =
            QStringLiteral("lineIcon:%1:%2:%3@%4").arg(int(icon)).arg(color.rgba()).arg(size).arg(dpr);
        // The key takes the colour through rgba(), alpha included, so a translucent colour doesn't
        // get the opaque icon. The density is part of it too, keeping the two pixmaps apart.
        QPixmap pm;
        if (!QPixmapCache::find(key, &pm)) {
            pm = QPixmap(QSize(size, size) * dpr);
            // With the ratio set first, the glyph is painted in a size by size rectangle at both
            // densities.
            pm.setDevicePixelRatio(dpr);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            paintIcon(p, QRectF(0, 0, size, size), lineIconGlyph(icon), color);
            // Painting must be finished before the pixmap is copied into the cache and the icon.
            p.end();
            QPixmapCache::insert(key, pm);
        }
        out.addPixmap(pm);
    }
    return out;
}

}  // namespace mahal
