#pragma once
// Raises a signal (0 success, 1 error, 2 warning) on a signal item; type 9.
// Only stored programs hold one; it is carried as read.
#include "model/scenarios/actions/then.h"

namespace mahal {

class ThenSignal : public Then {
public:
    ThenSignal() { type = 9; }
    // "status", "signalId", "type", "delay".
    Json toJson(const QString& programId) const override;
    const char* getIcon() const override { return "Signal"; }

    std::int64_t status = 0;
    std::int64_t signalId = 0;

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
