#pragma once
// The switchable device classes: the state "st" follows the board's reports.

#include "model/items/device_item.h"

namespace mahal {

class OnOffDevice : public DeviceItem, public OnOffItem {
public:
    explicit OnOffDevice(const Item& item, Reports reports = Reports::Guarded) : DeviceItem(item, reports) {}
    std::int64_t st() const override { return st_; }

protected:
    // "st"; a family reads its further keys after calling this.
    void applyReport(const Json& state) override;
    std::int64_t st_ = 0;
};

}  // namespace mahal
