#pragma once
// The program conditions' test world: the alarm panel's world (two panels
// 60 "Alarm" and 61 "Villa alarm", motion sensors 70 "Hall" and 71
// "Kitchen", input 72 "Door key" in region 1) with an item of every kind a
// trigger or condition watches, in four regions: 1 "Hall", 2 "Kitchen",
// 3 "Yard" (empty) and 4 "Garage".
//
//   lights   1 "Hall lamp" (region 1), 2 "Kitchen lamp" (2, shared),
//            3 "Garage lamp" (4)
//   keys     10 "Door bell" (2), 11 "Gate key" (4); input 73 "Window" (4)
//   meters   80 "Smoke" fire detector (2); level meters 81 "Tank" (sensors
//            5 at 30 % and 6 at 80 %) and 82 "Cistern" (none); lux meters
//            83 "Yard lux" and 84 "Roof lux"; multimeters 85 "Mains"
//            (voltage) and 86 "Pump" (current)
//   climate  thermostats 90 "Living" (temperature and humidity) and 91
//            "Cellar" (humidity only)
//   remotes  95 "TV remote" (infrared) and 96 "Gate remote" (radio)
//
// conditionsUser(names) takes the names in the language of a render.
#include "core/json.h"

#include <QString>

#include <functional>

namespace mahal::test {

Json conditionsUser(const std::function<QString(const char* fa, const char* en, const char* ar)>& names = {});

}  // namespace mahal::test
