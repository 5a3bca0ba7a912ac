#pragma once
// The two pages the output families' dialogs share: the presence-sensor
// link ("Sensor status") and the key link ("Key"). A family fills in what
// differs (its record, its toggle rule, which candidates, when the delete
// icon shows, its presence and absence entries); every value shown is the
// master's, and every change goes to each driven item in its own bridge
// command. The dialog redraws the pages from the item with refresh().
//
//     auto sensor = sensorLinkPage(messages, {.building = b, .sensor = [=] { return master->sensor; }, ...});
//     dialog->watch(*master, sensor.refresh);
#include "model/items/item_sensor.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace mahal {

class Building;
class UserMessages;
class ItemDialogButton;
class ItemDialogPage;

struct LinkPage {
    ItemDialogPage* page = nullptr;  // none: the building has no candidates
    std::function<void()> refresh;
    std::vector<ItemDialogButton*> entries;
};

struct SensorLinkOptions {
    Building* building = nullptr;
    std::function<Sensor()> sensor{};                       // the master's record
    std::function<void(const SensorChange&)> sendToEach{};  // every driven item, in order
    // The status entry's tap when a sensor is linked (the family's rule of
    // whose state it toggles from).
    std::function<void()> toggleStatus{};
    bool deleteOnlyWhileLinked = true;
    bool timeoutNeedsActive = true;                  // false: the picker always opens, at zero
    std::vector<ItemDialogButton*> presenceEntries{};  // absence, then presence
};

struct KeyLinkOptions {
    Building* building = nullptr;
    std::function<std::int64_t()> keyId;                 // the master's
    std::function<void(std::int64_t keyId)> sendToEach;  // SET_KEY to every driven item
    bool withInputs = true;                              // the digital inputs are offered too
    bool alwaysShown = false;                            // the page even when there is no candidate
    bool deleteOnlyWhileLinked = true;
};

// Opened dialogs are opened for owner (the family's dialog); the sensor
// page's refusals are shown through messages.
LinkPage sensorLinkPage(UserMessages& messages, const SensorLinkOptions& options, QWidget* owner);
LinkPage keyLinkPage(const KeyLinkOptions& options, QWidget* owner);

}  // namespace mahal
