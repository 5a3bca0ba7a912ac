#pragma once
// Small icons drawn in one colour, for app bars and menu rows: glyphs of the
// icon set (icon_font.h), in the theme's text colour.
#include <QColor>
#include <QIcon>

namespace mahal {

enum class LineIcon {
    menu, help, person, tablet, mail, phone, cloudDownload, search, archive, tiles, download, settings, inbox,
    logout, chevronDown, headset, stairs, check, close, sync, arrowBack, attach, send, pencil,
    plus, trash, share, timer, selectAll, deselectAll,
    // The board screens' actions.
    power, crosshair, cloudUpload, qrCode,
    copy, paste,
    // Playing a program and stopping it.
    play, pause,
    // The pixel program editor.
    minus, save,
    // The alarm panel: its remotes tab, a faulted zone.
    remote, error,
    // The voice recorder.
    mic, stop,
};

enum class Icon;
// The icon set's glyph each is drawn as.
Icon lineIconGlyph(LineIcon icon);
QIcon lineIcon(LineIcon icon, const QColor& color, int size);

}  // namespace mahal
