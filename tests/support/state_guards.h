#pragma once
// Guards for the state tests change: the clock and the settings overrides
// of the test's engine. Each puts its state back when it goes out of scope,
// also when a failed assertion or an exception ends the test early, so
// nothing leaks into the tests after it (the engine tests run as one
// process). Use them as fixture members, declared before anything the test
// builds so that they go last, or as locals in a test body. Benchmarks use
// them too, handing the settings (they make no engine).

#include "core/clock.h"
#include "core/settings.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

#include <string>

namespace mahal::test {

// The running test's engine's settings (support/world.h).
Settings& engineSettings();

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

// Settings overrides for a scope (of the test's engine, or of the settings
// given): changes go through the guard, and when it goes exactly the
// overrides that were there when it was made are back.
class SettingsGuard {
public:
    SettingsGuard() : SettingsGuard(engineSettings()) {}
    explicit SettingsGuard(Settings& settings) : settings_(settings), saved_(settings.snapshot()) {}
    ~SettingsGuard() { settings_.restore(saved_); }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

    SettingsGuard& set(const std::string& key, nlohmann::json value) {
        settings_.set(key, std::move(value));
        return *this;
    }
    SettingsGuard& unset(const std::string& key) {
        settings_.unset(key);
        return *this;
    }
    // No overrides at all: every setting at its compiled-in default.
    SettingsGuard& reset() {
        settings_.reset();
        return *this;
    }
    // The settings the guard keeps.
    Settings& settings() const { return settings_; }

private:
    Settings& settings_;
    nlohmann::json saved_;
};

}  // namespace mahal::test
