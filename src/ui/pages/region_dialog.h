#pragma once
// The region pop-up: everything a region holds, as live tiles, with a bar of
// region-wide actions.
//
// RegionDialog: the pop-up, titled with the region's name and outlined in
// its colour; a palette button (building admins only) opens the colour
// selector, an edit button renames the region on the account server.
//
// RegionDialogFrame: its body, the action bar and the content. The bar (all
// off and all on, the region's music volume and input, each only where the
// region has something for it) runs along the bottom in a portrait window
// and down the start side in a landscape one, and fades in half a second
// after the frame is first shown. The building page shows the frame inline
// when the building has a single region with items.
//
// RegionDialogContent: the grid of tiles, always left to right, under one
// camera view (ui/dialogs/camera_view.h) for every link of the building's
// cameras to the region, each the grid's width (its full-screen button only
// in a landscape window): the region's item groups (GroupView), its items
// (ItemView: the item's main view over its name) and, where the building has
// a universal remote, its stored remotes. A family without a main view gets no tile. The items'
// frames redraw themselves on the items' reports; nothing here registers on
// an item.
//
// All off and all on send one bridge telegram to the building's main board
// holding the on/off telegram of every switch light, dimmer, light and RGB
// light of the region (exactly those classes), whichever boards they are on;
// nothing changes here until the boards report.
#include "core/json_fwd.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;
class QPushButton;
class QPropertyAnimation;

namespace mahal {

class Auth;
class Building;
class CameraView;
class Item;
class ItemGroup;
class ItemViewRegistry;
class MusicPlayer;
class Region;
class Session;
struct ShellContext;
class URRemote;

// The items a region lists, in the building's order: of a class shown in
// regions, visible, an alarm panel only with the building's security access,
// and, while the building records a scenario, no universal remote.
std::vector<std::shared_ptr<Item>> regionItems(const Region& region, const Building& building);
// Whether any item of a class shown in regions has the region's id.
bool regionHoldsItems(const Region& region, const Building& building);
// The region's colour, or fallback.
QColor regionColor(const Region& region, const Building& building, const QColor& fallback);
// The building's item groups of the region, in the building's order.
std::vector<std::shared_ptr<ItemGroup>> regionGroups(const Region& region, const Building& building);
// The members of a group; none when the group cannot be read (logged).
std::vector<Item*> groupMembers(const ItemGroup& group);
// The group's master among its members, or none.
Item* groupMaster(const ItemGroup& group);

// Whether the building holds a universal remote item (IR or RF).
bool hasUniversalRemote(const Building& building);
// A stored remote's tile (URRemoteView, ui/items/universal_remote/): its
// name under its icon; in thumbnail form (a region tile's entry) the picture
// alone. Null when it cannot be built (the remote's item is not in the
// building): the caller skips it, and the remote stays stored.
QWidget* makeRemoteTile(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building, bool thumbnail,
                        QWidget* parent);

// The packets of the region's all-on (on) or all-off command: the on/off
// telegram of each item of the region whose class is exactly a switch light,
// a dimmer, a light or an RGB light, in the building's order.
std::vector<Json> regionSwitchPackets(const Region& region, const Building& building, bool on);
// Sends them as one bridge telegram to the building's main board; false
// (nothing sent) when the building has none.
bool switchRegion(const Region& region, const Building& building, bool on);
// Whether the region holds any switchable item (the all-off and all-on pair).
bool regionHasSwitches(const Region& region, const Building& building);
// The first music player with a speaker channel in the region, and the first
// player that is itself an item of the region; none when there is none.
MusicPlayer* regionVolumePlayer(const Region& region, const Building& building);
MusicPlayer* regionInputPlayer(const Region& region, const Building& building);

// The tile of an item group: the master's tile in a button. In the pop-up,
// with the group's name under it; a tap switches the whole group (each
// member through its own board, on when the master is off) and a long press
// opens the group's dialog. In a region tile (thumbnail) it does nothing.
class GroupView : public QWidget {
    Q_OBJECT
public:
    // The master's tile and the group's dialog come from views.
    GroupView(ItemViewRegistry& views, const std::shared_ptr<ItemGroup>& group, bool thumbnail,
              QWidget* parent = nullptr);

    QAbstractButton* button() const { return button_; }
    QLabel* name() const { return name_; }
    bool thumbnail() const { return thumbnail_; }
    // The master's tile, or null when the group has no master.
    QWidget* masterTile() const { return tile_; }

    // Switches the group (the tap).
    void tap();
    // Opens the group's dialog (the long press).
    void longPress();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ItemViewRegistry& views_;
    std::weak_ptr<ItemGroup> group_;
    bool thumbnail_;
    QAbstractButton* button_ = nullptr;
    QWidget* tile_ = nullptr;
    QLabel* name_ = nullptr;
    QTimer hold_;
    bool longPressed_ = false;
};

// An item in the pop-up: its main view over its name; the name fades in
// half a second after the tile is first shown.
class ItemView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRevealMs = 500;
    static constexpr int kFadeMs = 300;

    ItemView(const std::shared_ptr<Item>& item, QWidget* mainView, QWidget* parent = nullptr);

    QWidget* mainView() const { return main_; }
    QLabel* name() const { return name_; }
    double nameOpacity() const;
    // Starts the name's fade (what the timer does).
    void revealName();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* main_ = nullptr;
    QLabel* name_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
    QPropertyAnimation* fadeIn_ = nullptr;
    bool revealing_ = false;
};

class RegionDialogContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 140;
    // ceil(width / 140), at least 1.
    static int columnsFor(int width);

    RegionDialogContent(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building,
                        QWidget* parent = nullptr);

    // Every tile, in order: groups, items, remotes.
    const QList<QWidget*>& tiles() const { return tiles_; }
    QList<GroupView*> groupViews() const;
    QList<ItemView*> itemViews() const;
    // The camera views, in the order of the building's cameras and links.
    const QList<CameraView*>& cameraViews() const { return cameras_; }
    int columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layOut();
    QWidget* body_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<QWidget*> tiles_;
    QList<CameraView*> cameras_;
    int columns_ = 0;
};

class RegionDialogFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarRevealMs = 500;
    static constexpr int kBarFadeMs = 300;

    RegionDialogFrame(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building,
                      QWidget* parent = nullptr);

    RegionDialogContent* content() const { return content_; }
    // The items' main views, in order (what the content shows of the items).
    QList<QWidget*> views() const;
    int columns() const;
    // The action bar (none when the region offers no action) and its buttons.
    QWidget* bar() const { return bar_; }
    QList<QPushButton*> barActions() const { return actions_; }
    QPushButton* allOffButton() const { return allOff_; }
    QPushButton* allOnButton() const { return allOn_; }
    QPushButton* volumeButton() const { return volume_; }
    QPushButton* inputButton() const { return input_; }
    bool landscape() const { return landscape_; }
    double barOpacity() const;
    // Starts the bar's fade (what the timer does).
    void revealBar();

    void allSwitch(bool on);
    void openVolume();
    void openInput();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    std::shared_ptr<Region> region() const;
    Building* building() const;

    ShellContext& ctx_;
    std::weak_ptr<Region> region_;
    std::int64_t buildingId_;
    QBoxLayout* root_ = nullptr;
    RegionDialogContent* content_ = nullptr;
    QWidget* bar_ = nullptr;
    QList<QPushButton*> actions_;
    QPushButton* allOff_ = nullptr;
    QPushButton* allOn_ = nullptr;
    QPushButton* volume_ = nullptr;
    QPushButton* input_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
    QPropertyAnimation* fadeIn_ = nullptr;
    bool landscape_ = false;
    bool built_ = false;
    bool shown_ = false;
    bool barRevealed_ = false;
    bool rebuildQueued_ = false;
};

class RegionDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // The hero tag the pop-up and the region's tile share.
    static QString heroTag(std::int64_t regionId);
    // The pop-up's frame options for the region.
    static Options optionsFor(const Region* region, const Building& building);

    RegionDialog(ShellContext& ctx, const std::shared_ptr<Region>& region, Building& building);

    RegionDialogFrame* frame() const { return frame_; }
    QPushButton* paletteButton() const { return palette_; }
    QPushButton* editButton() const { return edit_; }

    void openColors();
    void startRename();
    // What the account server said to a rename to name.
    void applyRename(const QString& name, const QString& reply);
    // Title, outline and body again, from the model.
    void rebuild();

    // How the rename reaches the account server (tests: a peer or a stub);
    // none: the request of the dialog's account client.
    using RenameRequest = std::function<void(Json parameters, std::function<void(const QString&)> done)>;
    static void setRenameRequest(RenameRequest request);

private:
    std::shared_ptr<Region> region() const;
    Building* building() const;

    ShellContext& ctx_;
    Auth& auth_;
    std::weak_ptr<Region> region_;
    std::int64_t buildingId_;
    RegionDialogFrame* frame_ = nullptr;
    QPushButton* palette_ = nullptr;
    QPushButton* edit_ = nullptr;
};

}  // namespace mahal
