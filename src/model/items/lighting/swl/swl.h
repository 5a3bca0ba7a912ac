#pragma once
// An on/off light output, with the schedules its board keeps for it.
//
// State: on or off as reported, the key link, the presence-sensor link
// (no presence values of its own), whether the output can hold schedules,
// the names the board last listed and the one schedule it last reported in
// full. A tap toggles; a long press asks for the full state and the list
// of schedules. Saving and deleting change nothing here: the board's next
// report does.
//
// Reports are guarded: a value of the wrong type drops the rest of the
// packet without a redraw; what "schedule" holds never stops the reading.
// Read requests (the full state, the list, one schedule) are not sent
// while the building records a scenario, so they never end up in it.

#include "core/schedule.h"
#include "model/items/item_sensor.h"
#include "model/items/lighting/on_off_device.h"

#include <vector>

namespace mahal {

class Swl : public OnOffDevice {
public:
    explicit Swl(const Item& item) : OnOffDevice(item, Reports::Guarded) {}
    std::optional<ItemTypes> kind() const override { return ItemTypes::SW_LIGHT; }

    Json getOnOffCommand(bool on) const override;
    // "st" 0 while the state is 1, else 1.
    void sendOnOffCommand() const;
    void sendSetSensorCommand(const SensorChange& change) const;
    void sendSetKey(std::int64_t keyId) const;

    // ITEM_SCHEDULE_GET_ALL and ITEM_SCHEDULE; nothing while recording.
    void getAllSchedules() const;
    void getSchedule(const QString& name) const;
    void saveSchedule(const Schedule& schedule) const;
    void deleteSchedule(const QString& name) const;

    // A new schedule (enabled) whose generated name no listed schedule has.
    Schedule newSchedule() const;
    // The position of the current schedule in the list, from 1; 0 when
    // there is none or the list does not name it.
    int currentSchedulePosition() const;

    void onClick(QObject* context) override;
    void onLongClick(QObject* context) override;

    SwlSensor sensor;
    std::vector<Schedule> schedules;          // one per name of the last list, names only
    std::optional<Schedule> currentSchedule;  // none when the last one was unreadable

protected:
    // "reset", "st", "keySt", "keyId", "byKey", "sen", "hasSchedule", "schedule".
    void applyReport(const Json& packet) override;

private:
    void readSchedule(const Json& value);
    bool recording() const;
};

// The generated name at local time that none of taken has: the time is
// stepped a second at a time until the name is free (the name writes the
// day of the year and the second of the day without a separator, so two
// times can give the same text).
QString uniqueScheduleName(QDateTime localTime, const std::vector<Schedule>& taken);

}  // namespace mahal
