/*
 * Turns an ImagesList value into its name, its file paths or a finished pixmap. Two sources are
 * tried in a fixed order: the SVG artwork in the embedded resources, looked up after artworkOf has
 * mapped pictures that share a drawing, then the icon glyph that glyphOf assigns. A value with
 * neither is drawn from Generic.svg. hasOwnPicture, imageGlyph and imagePixmap each apply this
 * order themselves, so a change to it has to be made in all three. Rendered pixmaps are shared
 * through Qt's global pixmap cache.
 */
#include "ui/images/images_list.h"

#include "ui/images/resources.h"
#include "ui/images/icon_font.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace mahal {

namespace {

// A picture without artwork of its own is a glyph of the icon set in the
// tone of its kind, so every picture of one kind reads alike.
namespace tone {
const QColor light(0xFF, 0xB3, 0x00);     // lamps, scenarios: amber 600
const QColor climate(0x29, 0xB6, 0xF6);   // air and water: light blue 400
const QColor warm(0xFF, 0x70, 0x43);      // temperature: deep orange 400
const QColor media(0xAB, 0x47, 0xBC);     // sound and pictures: purple 400
const QColor safe(0x66, 0xBB, 0x6A);      // green 400
const QColor alert(0xEF, 0x53, 0x50);     // red 400
const QColor device(0x78, 0x90, 0x9C);    // boards, files, settings: blue grey 400
const QColor person(0x42, 0xA5, 0xF5);    // people, sharing, links: blue 400
const QColor measure(0x26, 0xA6, 0x9A);   // meters and programs: teal 400
}  // namespace tone

// The colour is held as a pointer to one of the tone constants, which live as long as the program,
// so a Glyph can be copied and returned freely. Don't point it at a local QColor.
struct Glyph {
    Icon icon;
    const QColor* color;
};

// Gives the fallback glyph, whether or not the picture has artwork; callers check for artwork
// first. A row here therefore has no effect on a picture whose SVG exists.
std::optional<Glyph> glyphOf(ImagesList image) {
    using I = ImagesList;
    switch (image) {
    case I::AirConditioner: return Glyph{Icon::ac_unit, &tone::climate};
    case I::AlarmOff: return Glyph{Icon::alarm_off, &tone::device};
    case I::Artist: return Glyph{Icon::person, &tone::media};
    case I::Blocked: return Glyph{Icon::block, &tone::alert};
    case I::Bluetooth: return Glyph{Icon::bluetooth, &tone::person};
    case I::DiscPlayer: return Glyph{Icon::album, &tone::media};
    case I::Call: return Glyph{Icon::call, &tone::safe};
    case I::Cctv: return Glyph{Icon::videocam, &tone::device};
    case I::Chandelier: return Glyph{Icon::light, &tone::light};
    case I::DVDPlayer: return Glyph{Icon::album, &tone::media};
    case I::DVR: return Glyph{Icon::dvr, &tone::device};
    case I::DeskLamp: return Glyph{Icon::lightbulb_outline, &tone::light};
    case I::Device: return Glyph{Icon::devices, &tone::device};
    case I::DeviceMusic: return Glyph{Icon::speaker, &tone::media};
    case I::Drive: return Glyph{Icon::storage, &tone::device};
    case I::File: return Glyph{Icon::insert_drive_file, &tone::device};
    case I::Folder: return Glyph{Icon::folder, &tone::light};
    case I::Garage: return Glyph{Icon::garage, &tone::device};
    case I::HomeTheater: return Glyph{Icon::theaters, &tone::media};
    case I::Input: return Glyph{Icon::input, &tone::device};
    case I::LampToggle: return Glyph{Icon::lightbulb, &tone::light};
    case I::Laptop: return Glyph{Icon::laptop, &tone::device};
    case I::LevelMeter: return Glyph{Icon::water_drop, &tone::climate};
    case I::Location: return Glyph{Icon::location_on, &tone::alert};
    case I::LuxMeterIcon: return Glyph{Icon::wb_sunny, &tone::light};
    case I::MicroSdCard: return Glyph{Icon::sd_card, &tone::device};
    case I::Microphone: return Glyph{Icon::mic, &tone::media};
    case I::MultiMeter: return Glyph{Icon::electric_meter, &tone::measure};
    case I::Music: return Glyph{Icon::library_music, &tone::media};
    case I::MusicDefault: return Glyph{Icon::music_note, &tone::media};
    case I::MusicDefaultSpecial: return Glyph{Icon::queue_music, &tone::media};
    case I::MusicDisc: return Glyph{Icon::album, &tone::media};
    case I::NVR: return Glyph{Icon::dvr, &tone::device};
    case I::Power: return Glyph{Icon::bolt, &tone::light};
    case I::Projector: return Glyph{Icon::slideshow, &tone::media};
    case I::RFRemote: return Glyph{Icon::settings_remote, &tone::device};
    case I::RangeMeter: return Glyph{Icon::straighten, &tone::measure};
    case I::RecordStart: return Glyph{Icon::fiber_manual_record, &tone::alert};
    case I::RecordStop: return Glyph{Icon::stop_circle, &tone::alert};
    case I::Remote: return Glyph{Icon::settings_remote, &tone::device};
    case I::Scenario: return Glyph{Icon::auto_awesome, &tone::light};
    case I::Settings: return Glyph{Icon::settings, &tone::device};
    case I::SharedItem: return Glyph{Icon::share, &tone::person};
    case I::Signal: return Glyph{Icon::signal_cellular_alt, &tone::safe};
    case I::SimCard: return Glyph{Icon::sim_card, &tone::device};
    case I::SmartScenario: return Glyph{Icon::auto_mode, &tone::measure};
    case I::Sms: return Glyph{Icon::sms, &tone::person};
    case I::Socket: return Glyph{Icon::outlet, &tone::device};
    case I::SoundBar: return Glyph{Icon::speaker, &tone::media};
    case I::Switch: return Glyph{Icon::toggle_on, &tone::safe};
    case I::TV: return Glyph{Icon::tv, &tone::media};
    case I::TVBox: return Glyph{Icon::live_tv, &tone::media};
    case I::TableLamp: return Glyph{Icon::wb_incandescent, &tone::light};
    case I::Team: return Glyph{Icon::groups, &tone::person};
    case I::TempHumidity: return Glyph{Icon::thermostat, &tone::warm};
    case I::ThermostatPanel: return Glyph{Icon::device_thermostat, &tone::warm};
    case I::TouchPanel: return Glyph{Icon::tablet_android, &tone::device};
    case I::UniversalRemote: return Glyph{Icon::settings_remote, &tone::person};
    case I::User: return Glyph{Icon::person, &tone::person};
    case I::Wifi: return Glyph{Icon::wifi, &tone::safe};
    // Values without a row end here, ATS for example, and show Generic.svg unless they have
    // artwork. Because of the default, the compiler won't point out a value newly added to
    // MAHAL_IMAGES that lacks a row.
    default: return std::nullopt;
    }
}

// Pictures that share another's artwork.
ImagesList artworkOf(ImagesList image) {
    // The mapping is one step and isn't followed further, so a target must not itself be mapped to
    // another picture. It applies to artwork only: glyphOf is asked with the original value, so
    // FanStand doesn't inherit a glyph from Fan.
    switch (image) {
    case ImagesList::AirConditionerFan:
    case ImagesList::FanStand: return ImagesList::Fan;
    default: return image;
    }
}

}  // namespace

QString imageName(ImagesList image) {
    // Built from the same MAHAL_IMAGES list as the enum, so a name's position equals its
    // enumerator's value: ATS is 0, ArrowDown is 1. This holds as long as no enumerator is given
    // an explicit value.
    static const std::array<const char*, kImageCount> names = {
#define MAHAL_IMAGE_NAME(name) #name,
        MAHAL_IMAGES(MAHAL_IMAGE_NAME)
#undef MAHAL_IMAGE_NAME
    };
    // The index isn't range checked, so the value must be one of the enumerators.
    return QString::fromLatin1(names[size_t(image)]);
}

// Only composes the path and doesn't check that the file exists. The pixmaps below are not read
// from it; they come from the SVG resources or the icon glyphs.
QString imagePath(ImagesList image) {
    return QStringLiteral("assets/images/") + imageName(image) + QStringLiteral(".png");
}

namespace {
// Looks for exactly this name, so callers pass the result of artworkOf where shared drawings
// should count. The resources have to be registered before the lookup, or an embedded SVG could be
// reported as missing.
bool hasArtwork(ImagesList image) {
    initUiResources();
    return QFile::exists(QStringLiteral(":/ui/images/") + imageName(image) + QStringLiteral(".svg"));
}
}  // namespace

bool hasOwnPicture(ImagesList image) { return hasArtwork(artworkOf(image)) || glyphOf(image).has_value(); }

// A picture drawn as a glyph also gets the Generic.svg path here, so a caller that wants the real
// picture has to ask imageGlyph first.
QString imageResource(ImagesList image) {
    const ImagesList art = artworkOf(image);
    return hasArtwork(art) ? QStringLiteral(":/ui/images/") + imageName(art) + QStringLiteral(".svg")
                           : QStringLiteral(":/ui/images/Generic.svg");
}

// Artwork wins over a row in glyphOf, the same choice imagePixmap makes. An empty result means
// either artwork or the generic picture; hasOwnPicture tells the two apart.
std::optional<Icon> imageGlyph(ImagesList image) {
    if (hasArtwork(artworkOf(image))) return std::nullopt;
    const auto g = glyphOf(image);
    return g ? std::optional<Icon>(g->icon) : std::nullopt;
}

QPixmap imagePixmap(ImagesList image, const QSize& size) {
    // Without an application object the ratio falls back to 1. Otherwise it is the application's
    // ratio, not that of the particular screen the picture will appear on.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // Drawn once per picture, size and pixel ratio: views paint their
    // picture on every frame, and an SVG read and drawn each time is most of
    // a building page's paint. Qt's pixmap cache bounds what is kept.
    const QString key = QStringLiteral("mahal.image/%1/%2x%3@%4")
                            .arg(int(image))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr);
    // ArrowDown at 24x24 with a ratio of 2 has the key "mahal.image/1/24x24@2". The key uses the
    // picture itself and not its artwork, so Fan and FanStand are cached separately. Anything new
    // that changes the drawing must go into the key, or stale pixmaps would be returned.
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    if (!hasArtwork(artworkOf(image)))
        if (const auto g = glyphOf(image)) {
            // The glyph is asked for by one side length, the shorter edge: a 40x24 request gives
            // 24. qMax keeps the side at 1 or more when the requested size is empty.
            QPixmap glyph = iconPixmap(g->icon, *g->color, qMax(1, qMin(size.width(), size.height())));
            QPixmapCache::insert(key, glyph);
            return glyph;
        }
    // The hasArtwork call above has already registered the resources, so the SVG can be opened by
    // its resource path here.
    QSvgRenderer svg(imageResource(image));
    // Fits the drawing inside the requested size: a 100x50 drawing asked for at 24x24 becomes
    // 24x12, and the pixmap has that smaller size without padding.
    QSize target = svg.defaultSize().scaled(size, Qt::KeepAspectRatio);
    // Rounding can leave no height or width, as when a 100x1 drawing fitted into 24x24 comes to
    // 24x0. The full requested size is used then.
    if (target.isEmpty()) target = size;
    // The pixmap is allocated in device pixels: a 24x12 target at ratio 2 takes 48x24.
    QPixmap pm(target * dpr);
    // Set before the painter is opened, so that the painter works in logical units and the render
    // rectangle below can stay at target, unscaled.
    pm.setDevicePixelRatio(dpr);
    // A new pixmap's contents are undefined, and the SVG needn't cover all of it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p, QRectF(QPointF(0, 0), QSizeF(target)));
    // The painter has to let go of the pixmap before it is shared with the cache and the caller.
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

}  // namespace mahal
