#pragma once
// Switches items on, off or over; type 4.
#include "model/scenarios/actions/then.h"

#include <vector>

namespace mahal {

struct ThenItem {
    static constexpr std::int64_t kOff = 0, kOn = 1, kToggle = 2;
    std::int64_t id = 0;  // a switchable item
    std::int64_t st = kOff;
    // "id" and "st" required integers. Throws JsonTypeError.
    static ThenItem fromJson(const Json& j);
    Json toJson() const { return Json{{"id", id}, {"st", st}}; }
    bool operator==(const ThenItem&) const = default;
};

class ThenItems : public Then {
public:
    ThenItems() { type = 4; }
    // "items", "type", "delay".
    Json toJson(const QString& programId) const override;
    const char* getIcon() const override { return "LampOff"; }
    QString generateString(const Building& building) const override;

    std::vector<ThenItem> items;

protected:
    // "items" a required list.
    void read(const Json& j) override;
};

}  // namespace mahal
