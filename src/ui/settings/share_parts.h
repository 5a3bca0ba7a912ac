#pragma once
// Pieces the sharing dialogs have in common: the building list's screen and
// the dialogs it opens (the offer, the receiving) build their cards, tiles
// and buttons with these.
#include <QString>

#include <cstdint>
#include <memory>

class QColor;
class QFrame;
class QPushButton;
class QWidget;

namespace mahal {

class Building;
class Item;
class ItemViewRegistry;
class Session;
class UserMessages;

namespace share_ui {
// The side of an item's tile.
inline constexpr int kTileSide = 50;
// The building of the session's user with that id, or null.
Building* buildingOf(const Session& session, std::int64_t id);
// A rounded card in colour, with a row or column laid on it by the caller.
QFrame* card(const QColor& colour, const QString& objectName, QWidget* parent);
// The item's tile at 50 x 50 (a plain picture when its family has none).
QWidget* itemTile(ItemViewRegistry& views, const std::shared_ptr<Item>& item, QWidget* parent);
// A flat square button with a line icon.
QPushButton* iconButton(int lineIcon, const QString& objectName, QWidget* parent);
// Puts the code on the clipboard and says so through messages.
void copyShareCode(UserMessages& messages, const QString& code);
}  // namespace share_ui

}  // namespace mahal
