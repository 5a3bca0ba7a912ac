#pragma once
// The search for boards on the local network: an empty object, sent plain.

#include "core/json.h"
#include "protocol/command.h"

namespace mahal {

class COMM_SEARCH_BOARD : public Command {
public:
    COMM_SEARCH_BOARD() = default;
    CommandTypes commandType() const override { return CommandTypes::COMM_SEARCH_BOARD; }
    Json toJson() const override { return Json::object(); }
    bool isEncrypted() const override { return false; }
};

}  // namespace mahal
