/*
 * Keeps telegrams in a list, with a hash index from "id" and "com" to list iterators. record()
 * builds the index when there is none; copy assignment, clear and removals drop it. While indexed_
 * is false the iterators may be stale and must not be used. The list type matters: std::list
 * iterators survive insertions and the erasure of other elements.
 */
#include "model/scenarios/scene_packets.h"

#include <cmath>

namespace mahal {

namespace {
// One text per JSON value under JSON equality: numbers of any kind compare
// by value (1 and 1.0 are the same "com"), anything else by its text.
void appendValue(std::string& out, const Json& v) {
    if (v.is_number()) {
        const double d = v.get<double>();
        if (v.is_number_integer() || v.is_number_unsigned()) {
            out += v.dump();
        } else if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) {
            // Below 9.0e15 a double holds whole numbers exactly, so 1.0 becomes "1", the same text
            // as the integer 1; 1.5 keeps its dump.
            out += std::to_string(static_cast<long long>(d));
        } else {
            out += v.dump();
        }
        return;
    }
    out += v.dump();
}
}  // namespace

ScenePackets& ScenePackets::operator=(const ScenePackets& other) {
    if (this != &other) {
        list_ = other.list_;
        index_.clear();
        indexed_ = false;
    }
    return *this;
}

std::string ScenePackets::keyOf(const Json& packet) {
    std::string key;
    const Json none;
    if (!packet.is_object()) return "\x01";  // null and other entries: never matched by a telegram
    const auto id = packet.find("id");
    const auto com = packet.find("com");
    appendValue(key, id == packet.end() ? none : *id);
    // Without a separator, id 1 with com 12 and id 11 with com 2 would both read "112".
    key += '\x1f';
    appendValue(key, com == packet.end() ? none : *com);
    return key;
}

void ScenePackets::reindex() {
    index_.clear();
    for (auto it = list_.begin(); it != list_.end(); ++it)
        if (it->is_object()) index_[keyOf(*it)].push_back(it);
    indexed_ = true;
}

void ScenePackets::add(Json packet) {
    const bool object = packet.is_object();
    // The key has to be taken before packet is moved into the list.
    std::string key = object ? keyOf(packet) : std::string();
    list_.push_back(std::move(packet));
    if (indexed_ && object) index_[std::move(key)].push_back(std::prev(list_.end()));
}

void ScenePackets::push_back(Json packet) { add(std::move(packet)); }

void ScenePackets::record(Json packet) {
    if (!indexed_) reindex();
    if (packet.is_object() && !packet.contains("remoteId")) {
        const auto found = index_.find(keyOf(packet));
        if (found != index_.end()) {
            for (const auto& it : found->second) list_.erase(it);
            // The iterators under this key are dead now, so the key goes too; add() puts it back
            // with the new packet alone.
            index_.erase(found);
        }
    }
    add(std::move(packet));
}

void ScenePackets::clear() {
    list_.clear();
    index_.clear();
    indexed_ = false;
}

Json ScenePackets::toJson() const {
    Json a = Json::array();
    for (const Json& p : list_) a.push_back(p);
    return a;
}

}  // namespace mahal
