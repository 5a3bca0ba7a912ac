#pragma once
// Arms (mode 1), disarms (2) or sounds (3) an alarm panel; type 3.
#include "model/scenarios/actions/then.h"

#include <optional>

namespace mahal {

// What a security action does to its panel, stored as its position + 1.
enum class SecurityThenMode { enable, disable, alarm };
// "SecurityThenMode.enable", ...
QString toString(SecurityThenMode mode);
// The mode of a stored number; none outside 1 to 3.
std::optional<SecurityThenMode> securityThenModeOf(std::int64_t stored);
inline std::int64_t storedMode(SecurityThenMode mode) { return std::int64_t(mode) + 1; }

class ThenSecurity : public Then {
public:
    ThenSecurity() { type = 3; }
    // "id", "mode", "type", "delay".
    Json toJson(const QString& programId) const override;
    const char* getIcon() const override { return "RedShield"; }
    QString generateString(const Building& building) const override;

    std::int64_t id = 0;  // the alarm panel item
    std::int64_t mode = 1;

protected:
    // "id" a required integer; "mode" missing or null gives 1.
    void read(const Json& j) override;
};

}  // namespace mahal
