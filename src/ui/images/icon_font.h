#pragma once
// The program's pictures drawn from one icon set: Google's Material Icons
// (Apache 2.0), embedded from Debian's fonts-material-design-icons-iconfont
// as the resource ":/fonts/MaterialIcons.ttf" and drawn through QPainter
// from their code points, in one colour.
//
//     label->setPixmap(iconPixmap(Icon::lock_open, theme.textColor, 24));
//     button->setIcon(iconIcon(Icon::settings, theme.textColor, m.smallIcon));
//     paintIcon(painter, rect, Icon::toys, color);        // inside paintEvent
//     if (auto i = iconByName(u"library_music")) ...      // a name from data
//
// Names are the set's own (a C++ keyword takes a trailing underscore:
// Icon::delete_ is "delete"). A name missing here is one line in the table
// below, with its code point from the package's scss/_variables.scss.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringView>

#include <optional>

class QPainter;
class QRectF;
class QFont;

namespace mahal {

#define MAHAL_ICONS(X) \
    X(home, 0xe88a) \
    X(menu, 0xe5d2) \
    X(help_outline, 0xe8fd) \
    X(person, 0xe7fd) \
    X(tablet_android, 0xe330) \
    X(mail, 0xe158) \
    X(phone_android, 0xe324) \
    X(cloud_download, 0xe2c0) \
    X(search, 0xe8b6) \
    X(archive, 0xe149) \
    X(apps, 0xe5c3) \
    X(download, 0xf090) \
    X(settings, 0xe8b8) \
    X(inbox, 0xe156) \
    X(logout, 0xe9ba) \
    X(expand_more, 0xe5cf) \
    X(expand_less, 0xe5ce) \
    X(headset_mic, 0xe311) \
    X(stairs, 0xf1a9) \
    X(check, 0xe5ca) \
    X(close, 0xe5cd) \
    X(swap_vert, 0xe8d5) \
    X(sync, 0xe627) \
    X(arrow_back, 0xe5c4) \
    X(arrow_forward, 0xe5c8) \
    X(attach_file, 0xe226) \
    X(send, 0xe163) \
    X(edit, 0xe3c9) \
    X(add, 0xe145) \
    X(delete_, 0xe872) \
    X(share, 0xe80d) \
    X(timer, 0xe425) \
    X(select_all, 0xe162) \
    X(deselect, 0xebb6) \
    X(power_settings_new, 0xe8ac) \
    X(gps_fixed, 0xe1b3) \
    X(cloud_upload, 0xe2c3) \
    X(qr_code, 0xef6b) \
    X(content_copy, 0xe14d) \
    X(content_paste, 0xe14f) \
    X(content_cut, 0xe14e) \
    X(file_upload, 0xe2c6) \
    X(create_new_folder, 0xe2cc) \
    X(play_arrow, 0xe037) \
    X(pause, 0xe034) \
    X(stop, 0xe047) \
    X(remove, 0xe15b) \
    X(save, 0xe161) \
    X(ac_unit, 0xeb3b) \
    X(toys, 0xe332) \
    X(mode_fan_off, 0xec17) \
    X(alarm, 0xe855) \
    X(alarm_on, 0xe858) \
    X(alarm_off, 0xe857) \
    X(person_outline, 0xe7ff) \
    X(person_off, 0xe510) \
    X(block, 0xe14b) \
    X(bluetooth, 0xe1a7) \
    X(album, 0xe019) \
    X(call, 0xe0b0) \
    X(videocam, 0xe04b) \
    X(light, 0xf02a) \
    X(lightbulb, 0xe0f0) \
    X(lightbulb_outline, 0xe90f) \
    X(tungsten, 0xf07d) \
    X(wb_incandescent, 0xe42e) \
    X(dvr, 0xe1b2) \
    X(desk, 0xf8f4) \
    X(nightlight, 0xf03d) \
    X(devices, 0xe1b1) \
    X(device_hub, 0xe335) \
    X(speaker, 0xe32d) \
    X(storage, 0xe1db) \
    X(insert_drive_file, 0xe24d) \
    X(folder, 0xe2c7) \
    X(garage, 0xf011) \
    X(shield, 0xe9e0) \
    X(gpp_good, 0xf013) \
    X(gpp_bad, 0xf012) \
    X(gpp_maybe, 0xf014) \
    X(security, 0xe32a) \
    X(theaters, 0xe8da) \
    X(input, 0xe890) \
    X(sim_card, 0xe32b) \
    X(toggle_on, 0xe9f6) \
    X(toggle_off, 0xe9f5) \
    X(laptop, 0xe31e) \
    X(water_drop, 0xe798) \
    X(location_on, 0xe0c8) \
    X(wb_sunny, 0xe430) \
    X(light_mode, 0xe518) \
    X(sd_card, 0xe623) \
    X(mic, 0xe029) \
    X(mic_off, 0xe02b) \
    X(electric_meter, 0xec1b) \
    X(speed, 0xe9e4) \
    X(straighten, 0xe41c) \
    X(library_music, 0xe030) \
    X(music_note, 0xe405) \
    X(queue_music, 0xe03d) \
    X(audiotrack, 0xe3a1) \
    X(power, 0xe63c) \
    X(outlet, 0xf1d4) \
    X(electrical_services, 0xf102) \
    X(settings_remote, 0xe8c7) \
    X(fiber_manual_record, 0xe061) \
    X(stop_circle, 0xef71) \
    X(auto_awesome, 0xe65f) \
    X(auto_mode, 0xec20) \
    X(smart_toy, 0xf06c) \
    X(tune, 0xe429) \
    X(signal_cellular_alt, 0xe202) \
    X(sms, 0xe625) \
    X(tv, 0xe333) \
    X(live_tv, 0xe639) \
    X(cast, 0xe307) \
    X(groups, 0xf233) \
    X(group, 0xe7ef) \
    X(device_thermostat, 0xe1ff) \
    X(thermostat, 0xf076) \
    X(touch_app, 0xe913) \
    X(tablet, 0xe32f) \
    X(wifi, 0xe63e) \
    X(wifi_off, 0xe648) \
    X(sensors, 0xe51e) \
    X(sensor_door, 0xf1b5) \
    X(sensor_window, 0xf1b4) \
    X(lock, 0xe897) \
    X(lock_open, 0xe898) \
    X(vpn_key, 0xe0da) \
    X(key, 0xe73c) \
    X(dashboard, 0xe871) \
    X(grid_view, 0xe9b0) \
    X(schedule, 0xe8b5) \
    X(event, 0xe878) \
    X(notifications, 0xe7f4) \
    X(keyboard, 0xe312) \
    X(swipe, 0xe9ec) \
    X(dialpad, 0xe0bc) \
    X(volume_up, 0xe050) \
    X(volume_off, 0xe04f) \
    X(skip_next, 0xe044) \
    X(skip_previous, 0xe045) \
    X(shuffle, 0xe043) \
    X(repeat, 0xe040) \
    X(repeat_one, 0xe041) \
    X(trending_flat, 0xe8e4) \
    X(favorite_border, 0xe87e) \
    X(check_circle, 0xe86c) \
    X(playlist_play, 0xe05f) \
    X(playlist_add, 0xe03b) \
    X(playlist_remove, 0xeb80) \
    X(delete_forever, 0xe92b) \
    X(mode_edit_outline, 0xf035) \
    X(radio, 0xe03e) \
    X(router, 0xe328) \
    X(bolt, 0xea0b) \
    X(blinds, 0xe286) \
    X(curtains, 0xec1e) \
    X(roller_shades, 0xec12) \
    X(window, 0xf088) \
    X(door_front, 0xeffd) \
    X(sensor_occupied, 0xec10) \
    X(local_fire_department, 0xef55) \
    X(whatshot, 0xe80e) \
    X(water, 0xf084) \
    X(hvac, 0xf10e) \
    X(heat_pump, 0xec18) \
    X(thermostat_auto, 0xf077) \
    X(kitchen, 0xeb47) \
    X(wifi_tethering, 0xe1e2) \
    X(videogame_asset, 0xe338) \
    X(movie, 0xe02c) \
    X(slideshow, 0xe41b) \
    X(photo_camera, 0xe412) \
    X(fullscreen, 0xe5d0) \
    X(fullscreen_exit, 0xe5d1) \
    X(fit_screen, 0xea10) \
    X(add_a_photo, 0xe439) \
    X(linked_camera, 0xe438) \
    X(image, 0xe3f4) \
    X(info, 0xe88e) \
    X(warning, 0xe002) \
    X(error, 0xe000) \
    X(refresh, 0xe5d5) \
    X(more_vert, 0xe5d4) \
    X(more_horiz, 0xe5d3) \
    X(visibility, 0xe8f4) \
    X(visibility_off, 0xe8f5) \
    X(history, 0xe889) \
    X(list, 0xe896) \
    X(layers, 0xe53b) \
    X(map, 0xe55b) \
    X(place, 0xe55f) \
    X(public_, 0xe80b) \
    X(cloud, 0xe2bd) \
    X(cloud_off, 0xe2c1) \
    X(link, 0xe157) \
    X(link_off, 0xe16f) \
    X(favorite, 0xe87d) \
    X(star, 0xe838) \
    X(emergency, 0xe1eb) \
    X(notifications_active, 0xe7f7) \
    X(campaign, 0xef49) \
    X(podcasts, 0xf048) \
    X(equalizer, 0xe01d) \
    X(graphic_eq, 0xe1b8) \
    X(bug_report, 0xe868) \
    X(autorenew, 0xe863) \
    X(phone, 0xe0cd) \
    X(chevron_left, 0xe5cb) \
    X(chevron_right, 0xe5cc) \
    X(arrow_upward, 0xe5d8) \
    X(arrow_downward, 0xe5db) \
    X(air, 0xefd8) \
    X(timer_off, 0xe426)

enum class Icon {
#define MAHAL_ICON_ENUM(name, code) name,
    MAHAL_ICONS(MAHAL_ICON_ENUM)
#undef MAHAL_ICON_ENUM
};

#define MAHAL_ICON_COUNT(name, code) +1
inline constexpr int kIconCount = 0 MAHAL_ICONS(MAHAL_ICON_COUNT);
#undef MAHAL_ICON_COUNT

// The glyph's code point in the icon font.
char32_t iconGlyph(Icon icon);
// The set's name of the icon ("lock_open").
QString iconName(Icon icon);
// The icon of that name, or none.
std::optional<Icon> iconByName(QStringView name);

// The embedded icon face loaded (once); false when the build found no font.
bool iconFontLoaded();
// The icon face at a pixel size.
QFont iconFont(int pixelSize);
// Draws the glyph centred in box, as large as fits, in one colour.
void paintIcon(QPainter& p, const QRectF& box, Icon icon, const QColor& color);
// The glyph on a transparent square of side pixels (at the screen's
// device pixel ratio).
QPixmap iconPixmap(Icon icon, const QColor& color, int side);
QIcon iconIcon(Icon icon, const QColor& color, int side);

}  // namespace mahal
