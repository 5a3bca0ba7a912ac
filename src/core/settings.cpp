/*
 * Keeps setting overrides in memory as one JSON object and resolves typed settings against it.
 * loadFile merges a file's keys into that object, and set, unset, reset and restore change it
 * directly. Each Setting<T>::get fetches its key through override, checks the JSON type and
 * otherwise returns its fallback. Lookups are made afresh on each get, so a change shows in the
 * next get and not in values already read.
 */
#include "core/settings.h"

#include "core/log/categories.h"
#include "core/json.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace mahal {

Settings::Settings() : values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

Settings::~Settings() = default;

QString Settings::defaultFilePath() {
    // <config>/mahal/settings.json (~/.config/mahal/settings.json on Linux),
    // whatever the organisation and application names are.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mahal/settings.json"));
}

bool Settings::loadFile(const QString& path) {
    QFile file(path);
    // With no file the overrides already held stay as they are.
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcCore) << "cannot read settings file" << path << file.errorString();
        return false;
    }
    // Checked before reading, so that an oversized file is never pulled into memory.
    if (file.size() > kFileLimitBytes) {
        qCWarning(lcCore) << "settings file" << path << "is" << file.size() << "bytes, above the"
                          << kFileLimitBytes << "a settings file may have; ignored";
        return false;
    }
    // A file that grows while it is read is cut at the limit (and then
    // reads as malformed).
    const QByteArray text = file.read(kFileLimitBytes + 1);
    // The read asked for one byte more than the limit, which tells a file of exactly 262144 bytes
    // (accepted) from a longer one (refused).
    if (text.size() > kFileLimitBytes) {
        qCWarning(lcCore) << "settings file" << path << "is above the" << kFileLimitBytes
                          << "bytes a settings file may have; ignored";
        return false;
    }
    const std::optional<nlohmann::json> read =
        parsePlainJson(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    const nlohmann::json parsed = read ? *read : nlohmann::json();
    // A text that did not parse has become a null value, so this one test covers both malformed
    // JSON and a valid array, number or string.
    if (!parsed.is_object()) {
        qCWarning(lcCore) << "settings file is not a JSON object, ignored:" << path;
        return false;
    }
    // Merges top-level keys only: a nested object replaces the earlier value whole, and overrides
    // the file does not name are kept.
    for (auto it = parsed.begin(); it != parsed.end(); ++it) (*values_)[it.key()] = it.value();
    return true;
}

void Settings::set(const std::string& key, nlohmann::json value) { (*values_)[key] = std::move(value); }

void Settings::unset(const std::string& key) { values_->erase(key); }

void Settings::reset() { *values_ = nlohmann::json::object(); }

nlohmann::json Settings::snapshot() const { return *values_; }

void Settings::restore(const nlohmann::json& overrides) {
    *values_ = overrides.is_object() ? overrides : nlohmann::json::object();
}

// A key set to JSON null still counts as an override: the caller gets a null value, not nullopt,
// and get then reports a wrong type.
std::optional<nlohmann::json> Settings::override(const std::string& key) const {
    auto it = values_->find(key);
    if (it == values_->end()) return std::nullopt;
    return *it;
}

namespace {
void wrongType(const char* key) {
    qCWarning(lcCore) << "setting" << key << "has the wrong type; the default is used";
}
}  // namespace

template <>
int Setting<int>::get(const Settings& settings) const {
    auto v = settings.override(key);
    if (!v) return fallback;
    // A number written with a fraction, such as 5.0, is a float in JSON terms and is refused here.
    if (!v->is_number_integer()) {
        wrongType(key);
        return fallback;
    }
    // The declared range is narrowed to that of int, so the int(n) below cannot overflow.
    const long long low = std::max<long long>(lowest, std::numeric_limits<int>::min());
    const long long high = std::min<long long>(highest, std::numeric_limits<int>::max());
    // An unsigned value beyond long long would wrap when read as signed: 18446744073709551615
    // would become -1 and could pass the range test.
    const bool tooBig = v->is_number_unsigned() && v->get<unsigned long long>() > static_cast<unsigned long long>(high);
    if (!tooBig) {
        const long long n = v->get<long long>();
        if (n >= low && n <= high) return int(n);
    }
    qCWarning(lcCore).noquote() << "setting" << key << "is" << QString::fromStdString(v->dump())
                                << QStringLiteral(", outside %1 to %2; the default %3 is used").arg(low).arg(high).arg(fallback);
    return fallback;
}

template <>
bool Setting<bool>::get(const Settings& settings) const {
    auto v = settings.override(key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    wrongType(key);
    return fallback;
}

template <>
QString Setting<QString>::get(const Settings& settings) const {
    auto v = settings.override(key);
    if (!v) return fallback;
    // No conversion is made: a number 5 is a wrong type here, not "5".
    if (v->is_string()) return QString::fromStdString(v->get<std::string>());
    wrongType(key);
    return fallback;
}


}  // namespace mahal
