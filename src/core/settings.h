#pragma once
// Settings the protocol and the servers leave to the installation: addresses,
// ports, host names and fixed key pieces. Each has a compiled-in default
// (declared beside the code that uses it, as a Setting<T> constant) and may
// be overridden from settings.json in the application's configuration folder,
// or in process (tests). The engine owns the program's one Settings; main
// loads the file into it before the parts start, and each part reads its
// values from the Settings it is handed.


#include <QString>
#include <nlohmann/json_fwd.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace mahal {

class Settings {
public:
    Settings();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Reads overrides from a JSON object file. A missing file is no error;
    // an unreadable or malformed one, or one above kFileLimitBytes, is
    // logged and ignored.
    static constexpr qint64 kFileLimitBytes = 256 * 1024;
    bool loadFile(const QString& path);
    // <GenericConfigLocation>/mahal/settings.json: ~/.config/mahal/settings.json
    // on Linux (XDG_CONFIG_HOME moves it).
    static QString defaultFilePath();

    // Override one value (tests, or a settings page).
    void set(const std::string& key, nlohmann::json value);
    void unset(const std::string& key);
    void reset();  // back to the compiled-in defaults

    // Every override at once, as one JSON object, and putting exactly such a
    // set back (a value that is not an object restores no overrides).
    nlohmann::json snapshot() const;
    void restore(const nlohmann::json& overrides);

    // The override for key, if one is set.
    std::optional<nlohmann::json> override(const std::string& key) const;

private:
    std::unique_ptr<nlohmann::json> values_;  // always an object
};

// A typed setting with its default. Reads the override when one of the right
// type is set; a wrong-typed override, or a number outside [lowest, highest]
// (integers only), is logged, naming the key, and the default is used.
template <typename T>
struct Setting {
    const char* key;
    T fallback;
    long long lowest = std::numeric_limits<int>::min();
    long long highest = std::numeric_limits<int>::max();

    // The value in settings.
    T get(const Settings& settings) const;
};

// The ranges the integer settings share.
inline constexpr long long kPortLowest = 1, kPortHighest = 65535;
inline constexpr long long kDayMs = 24LL * 3600 * 1000;

template <> int Setting<int>::get(const Settings& settings) const;
template <> bool Setting<bool>::get(const Settings& settings) const;
template <> QString Setting<QString>::get(const Settings& settings) const;

}  // namespace mahal
