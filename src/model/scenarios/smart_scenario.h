#pragma once
// The least of a program (a smart scenario) the building carries: its id,
// its run state and the entry the board's list gave, kept whole.

#include "core/json.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace mahal {

class SmartScenario {
public:
    static std::shared_ptr<SmartScenario> fromJson(const Json& j);
    QString id;
    std::int64_t active = 1;
    Json record = Json::object();
};

}  // namespace mahal
