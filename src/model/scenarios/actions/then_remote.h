#pragma once
// Sends a universal-remote key code; type 7. The command is the key
// telegram the board sends ("com" 5 on the universal-remote item).
#include "model/scenarios/actions/then.h"
#include "protocol/telegrams/remote_telegrams.h"

#include <optional>

namespace mahal {

class ThenRemote : public Then {
public:
    ThenRemote() { type = 7; }
    // "remoteId", "remoteName", "remoteButtonName", "type", "command" (null
    // while none is set; reads back the same), "delay".
    Json toJson(const QString& programId) const override;
    const char* getIcon() const override { return "UniversalRemote"; }
    QString generateString(const Building& building) const override;

    QString remoteId;          // the user remote
    QString remoteName;        // its name when chosen
    QString remoteButtonName;  // the key kind's name
    std::optional<SEND_IR_KEY_CODE> command;

protected:
    // The three names are required texts; "command" missing or null gives
    // none, otherwise the telegram of the stored object's required integer
    // "id" whose key object is the whole stored object.
    void read(const Json& j) override;
};

}  // namespace mahal
