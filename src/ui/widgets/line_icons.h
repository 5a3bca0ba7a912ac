#pragma once
// Small line icons drawn in one colour, for app bars and menu rows: no
// picture files, and they follow the theme's text colour.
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
};

QIcon lineIcon(LineIcon icon, const QColor& color, int size);

}  // namespace mahal
