#pragma once
// The switchable device classes: the state "st" follows the board's reports.

#include "model/items/device_item.h"

namespace mahal {

class OnOffDevice : public DeviceItem, public OnOffItem {
public:
    explicit OnOffDevice(const Item& item) : DeviceItem(item) {}
    std::int64_t st() const override { return st_; }
    void onUpdateItem(const Json& state, const ReceivedCommand* command = nullptr) override;

protected:
    // Reads the keys this family knows (called before the views refresh).
    virtual void applyState(const Json& state);
    std::int64_t st_ = 0;
};

}  // namespace mahal
