/*
 * Helpers without state of their own for the sharing screens: they look up a building, build
 * styled widgets and copy a share code. The widgets are created under the parent passed in, which
 * owns them in Qt's usual way, and the caller places them in a layout.
 */
#include "ui/settings/share_parts.h"

#include "core/l10n/texts_sharing.h"
#include "model/building.h"
#include "model/session.h"
#include "model/user.h"
#include "services/user_messages.h"
#include "ui/images/images_list.h"
#include "ui/images/line_icons.h"
#include "ui/items/item_view_registry.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/dialog_stack.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace mahal::share_ui {

namespace {
using l10n_short::say;
using theme_metrics::m;
}  // namespace

// Null without a signed-in user as well as for an unknown id, so callers must check. The pointer
// is borrowed; the dialogs fetch it again for each use rather than storing it.
Building* buildingOf(const Session& session, std::int64_t id) {
    const User* u = session.user();
    return u ? u->findBuilding(id) : nullptr;
}

// The object name becomes the style's selector, as in #receivedRow, so the background and radius
// apply to the card and not to its children. It therefore has to be a valid style sheet
// identifier, without spaces.
QFrame* card(const QColor& colour, const QString& objectName, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(objectName);
    f->setAttribute(Qt::WA_StyledBackground);
    f->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                         .arg(objectName, ThemeManager::css(colour))
                         .arg(m.cardRadius));
    return f;
}

QWidget* itemTile(ItemViewRegistry& views, const std::shared_ptr<Item>& item, QWidget* parent) {
    const int side = kTileSide;
    // A missing item and a view that makes no thumbnail both lead to the picture below; name and
    // fixed size are then set on either kind of tile.
    QWidget* tile = item ? views.makeThumbnail(item, parent) : nullptr;
    if (!tile) {
        auto* picture = new QLabel(parent);
        picture->setPixmap(imagePixmap(ImagesList::SharedItem, QSize(side, side)));
        picture->setAlignment(Qt::AlignCenter);
        tile = picture;
    }
    tile->setObjectName(QStringLiteral("itemTile"));
    tile->setFixedSize(side, side);
    return tile;
}

// The icon comes as an int so that the header need not include the LineIcon type, and is cast back
// here.
QPushButton* iconButton(int icon, const QString& objectName, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    // Drawn at the same size as setIconSize asks for, 4 above the metric, so a smallIcon of 16
    // gives 20; change both together to avoid scaling.
    b->setIcon(lineIcon(LineIcon(icon), t.textColor, m.smallIcon + 4));
    b->setIconSize(QSize(m.smallIcon + 4, m.smallIcon + 4));
    b->setFixedSize(m.iconButton + 4, m.iconButton + 4);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:%1px;}"
                                    "QPushButton:pressed{background:%2;}")
                         .arg(m.buttonRadius)
                         .arg(ThemeManager::css(t.textColor36)));
    return b;
}

// Needs a running QGuiApplication for the clipboard. The code replaces what the clipboard held,
// and the message follows once it is set.
void copyShareCode(UserMessages& messages, const QString& code) {
    QGuiApplication::clipboard()->setText(code);
    messages.display(say(texts::sharedCopyTitle), say(texts::sharedCopyText));
}

}  // namespace mahal::share_ui
