#pragma once
// Guards for the process-wide state tests change: the clock and the settings
// overrides. Each puts its state back when it goes out of scope, also when a
// failed assertion or an exception ends the test early, so nothing leaks into
// the tests after it (the engine tests run as one process). Use them as
// fixture members, declared before anything the test builds so that they go
// last, or as locals in a test body. Header-only: benchmarks use them too.

#include "core/clock.h"
#include "core/settings.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

#include <string>

namespace mahal::test {

// Freezes the clock at a time; the system clock is back when the guard goes.
class ClockGuard {
public:
    explicit ClockGuard(const QDateTime& at) { Clock::setForTest(at); }
    ~ClockGuard() { Clock::useSystemClock(); }
    ClockGuard(const ClockGuard&) = delete;
    ClockGuard& operator=(const ClockGuard&) = delete;

    // Moves the frozen clock forward.
    void advance(qint64 ms) { Clock::advanceForTest(ms); }
};

// Settings overrides for a scope: changes go through the guard, and when it
// goes exactly the overrides that were there when it was made are back.
class SettingsGuard {
public:
    SettingsGuard() : saved_(Settings::instance().snapshot()) {}
    ~SettingsGuard() { Settings::instance().restore(saved_); }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

    SettingsGuard& set(const std::string& key, nlohmann::json value) {
        Settings::instance().set(key, std::move(value));
        return *this;
    }
    SettingsGuard& unset(const std::string& key) {
        Settings::instance().unset(key);
        return *this;
    }
    // No overrides at all: every setting at its compiled-in default.
    SettingsGuard& reset() {
        Settings::instance().reset();
        return *this;
    }

private:
    nlohmann::json saved_;
};

}  // namespace mahal::test
