#pragma once
// Raises a signal (0 success, 1 error, 2 warning) on a signal item; type 9.
// Only stored programs hold one and no editor changes it: it is carried as
// read, keys this program does not model included.
#include "model/scenarios/actions/then.h"

namespace mahal {

class ThenSignal : public Then {
public:
    ThenSignal() { type = 9; }
    // "status", "signalId", "type", "delay", then the other keys read, as
    // they were.
    Json toJson(const QString& programId) const override;
    const char* getIcon() const override { return "Signal"; }
    QString generateString(const Building& building) const override;

    std::int64_t status = 0;
    std::int64_t signalId = 0;
    Json extra = Json::object();

protected:
    void read(const Json& j) override;
};

}  // namespace mahal
