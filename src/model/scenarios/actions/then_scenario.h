#pragma once
// Runs a scene of the building; type 1.
#include "model/scenarios/actions/then.h"

namespace mahal {

class ThenScenario : public Then {
public:
    ThenScenario() { type = 1; }
    // "id", "delay", "type".
    Json toJson(const QString& programId) const override;
    const char* getIcon() const override { return "Scenario"; }
    QString generateString(const Building& building) const override;

    QString id;  // the scene's id

protected:
    // "id" a required text.
    void read(const Json& j) override;
};

}  // namespace mahal
