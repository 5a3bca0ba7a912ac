/*
 * Turns the list of item switches to and from JSON. Each element goes through ThenItem, so one
 * malformed element fails the entire read.
 */
#include "model/scenarios/actions/then_items.h"

namespace mahal {

ThenItem ThenItem::fromJson(const Json& j) {
    json_read::requireObject(j, "item of an action");
    return ThenItem{json_read::requiredInteger(j, "id"), json_read::requiredInteger(j, "st")};
}

void ThenItems::read(const Json& j) {
    readDelay(j);
    const auto it = j.find("items");
    // A missing list is reported as a null value, since the end iterator must not be dereferenced.
    if (it == j.end() || !it->is_array()) json_read::typeError("items", "a list", it == j.end() ? Json() : *it);
    items.clear();
    for (const Json& e : *it) items.push_back(ThenItem::fromJson(e));
}

Json ThenItems::toJson(const QString&) const {
    Json list = Json::array();
    for (const ThenItem& i : items) list.push_back(i.toJson());
    Json j = Json::object();
    j["items"] = std::move(list);
    j["type"] = type;
    j["delay"] = delay;
    return j;
}

}  // namespace mahal
