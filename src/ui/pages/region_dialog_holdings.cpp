// What a region holds (region_dialog.h): its items, groups and their
// members, the switches of its all-off and all-on pair, its music players
// and the building's universal remotes with a stored remote's tile.
#include "ui/pages/region_dialog.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/item.h"
#include "model/item_group.h"
#include "model/items/device_item.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/items/lighting/new_light/new_light.h"
#include "model/items/lighting/rgb/rgb.h"
#include "model/items/lighting/swl/swl.h"
#include "model/items/music_player/music_player.h"
#include "model/items/security/security.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "protocol/commands/br/bridge_commands.h"
#include "ui/items/universal_remote/ur_remote_view.h"

#include <algorithm>
#include <typeinfo>

namespace mahal {

namespace {
// Answers what a region holds by scanning the building's flat lists on each call and comparing
// region ids; nothing is cached, so the answers follow the model. Item lists keep shared
// ownership, while group members and music players come back as raw pointers. The all-on and
// all-off path goes from the matching items through regionSwitchPackets to switchRegion, which
// wraps the packets in one bridge telegram for the main board. A read that throws is logged and
// counts as not visible or as no members, so one bad record does not stop the rest of the region.
bool isRemote(const Item& item) {
    const auto k = item.kind();
    return k == ItemTypes::UniversalIRRemote || k == ItemTypes::UniversalRFRemote;
}

bool visibleItem(const Item& item) {
    try {
        return item.visible();
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "item" << item.id << "left out of its region:" << e.what();
        return false;
    }
}
}  // namespace

// ---- what a region holds ------------------------------------------------------

Item* groupMaster(const ItemGroup& group) {
    // A group that cannot be read gives an empty list here, so it ends up with no master, just
    // like a group whose master id matches no member.
    for (Item* item : groupMembers(group))
        if (item->id == group.master_item_id) return item;
    return nullptr;
}

std::vector<std::shared_ptr<Item>> regionItems(const Region& region, const Building& building) {
    std::vector<std::shared_ptr<Item>> out;
    // Asked once before the loop, as it depends on the building and not on the item.
    const bool security = building.checkAccess(AccessTypes::Security);
    for (const auto& item : building.items) {
        if (!item || item->region_id != region.id || !showsInRegion(*item)) continue;
        // An alarm panel has to pass two checks: the building's security access and the panel's
        // own. An item that claims this kind but is not a Security object is dropped too.
        if (item->kind() == ItemTypes::Security) {
            const auto* panel = dynamic_cast<const Security*>(item.get());
            if (!security || !panel || !panel->hasAccess()) continue;
        }
        if (building.scenarioMode && isRemote(*item)) continue;
        // Comes last, so that visible(), which may throw and log, is asked just of items that
        // passed the other tests.
        if (!visibleItem(*item)) continue;
        out.push_back(item);
    }
    return out;
}

// Looser than regionItems: visibility, security access and scenario mode are not considered. It
// can be true while regionItems returns an empty list, for example for a region whose one item is
// hidden.
bool regionHoldsItems(const Region& region, const Building& building) {
    for (const auto& item : building.items)
        if (item && item->region_id == region.id && showsInRegion(*item)) return true;
    return false;
}

QColor regionColor(const Region& region, const Building& building, const QColor& fallback) {
    if (const auto c = region.color(building)) return QColor(c->red, c->green, c->blue, c->alpha);
    return fallback;
}

std::vector<std::shared_ptr<ItemGroup>> regionGroups(const Region& region, const Building& building) {
    std::vector<std::shared_ptr<ItemGroup>> out;
    for (const auto& g : building.itemGroups)
        if (g && g->region_id == region.id) out.push_back(g);
    return out;
}

std::vector<Item*> groupMembers(const ItemGroup& group) {
    try {
        return group.items();
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "group" << group.id << "not read:" << e.what();
        return {};
    }
}

std::vector<Json> regionSwitchPackets(const Region& region, const Building& building, bool on) {
    std::vector<Json> packets;
    for (const auto& item : building.items) {
        if (!item || item->region_id != region.id) continue;
        // Exactly these classes: a class derived from one of them is left out.
        const std::type_info& type = typeid(*item);
        if (type != typeid(Swl) && type != typeid(Rgb) && type != typeid(NewLight) && type != typeid(Dimmer)) continue;
        // The reference cast would throw std::bad_cast on a class without OnOffItem, so a class
        // added to the test above must derive from it.
        packets.push_back(dynamic_cast<const OnOffItem&>(*item).getOnOffCommand(on));
    }
    return packets;
}

bool switchRegion(const Region& region, const Building& building, bool on) {
    // The main board is looked up before any packet is built. The return value tells whether there
    // was one, not whether the items switched.
    KnxDevice* main = building.getDevice();
    if (!main) {
        qCInfo(lcUiDialogs) << "building" << building.id << "has no main board: region" << region.id << "not switched";
        return false;
    }
    sendThrough(building.session, *main, COMM_BR_SEND_TELEGRAM(regionSwitchPackets(region, building, on)));
    return true;
}

bool regionHasSwitches(const Region& region, const Building& building) {
    for (const auto& item : building.items)
        if (item && item->region_id == region.id && dynamic_cast<const OnOffItem*>(item.get())) return true;
    return false;
}

// The match is on the channels, not on where the player stands: a player placed in region 1 with a
// channel for region 2 is the volume player of region 2, yet regionInputPlayer finds nothing for
// region 2.
MusicPlayer* regionVolumePlayer(const Region& region, const Building& building) {
    for (Item* i : building.getMusicPlayers())
        if (auto* p = dynamic_cast<MusicPlayer*>(i))
            for (const MusicChannel& c : p->channels)
                if (c.regionId == region.id) return p;
    return nullptr;
}

MusicPlayer* regionInputPlayer(const Region& region, const Building& building) {
    for (Item* i : building.getMusicPlayers())
        if (auto* p = dynamic_cast<MusicPlayer*>(i); p && p->region_id == region.id) return p;
    return nullptr;
}

// Looks at the whole building, whatever region the remote item is in, because stored remotes are
// assigned to regions separately from that item.
bool hasUniversalRemote(const Building& building) {
    return std::any_of(building.items.begin(), building.items.end(), [](const auto& i) { return i && isRemote(*i); });
}

QWidget* makeRemoteTile(ShellContext& ctx, const std::shared_ptr<URRemote>& remote, Building& building, bool thumbnail,
                        QWidget* parent) {
    // Callers must be ready for null and leave the remote out of their layout.
    if (!remote || !remote->getRemote(building)) return nullptr;
    return new URRemoteView(ctx, remote, building, thumbnail, nullptr, parent);
}

}  // namespace mahal
