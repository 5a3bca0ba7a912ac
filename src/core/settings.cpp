#include "core/settings.h"

#include "core/log/categories.h"
#include "core/json.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace mahal {

Settings::Settings() : values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

Settings::~Settings() = default;

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

QString Settings::defaultFilePath() {
    // <config>/mahal/settings.json (~/.config/mahal/settings.json on Linux),
    // whatever the organisation and application names are.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("mahal/settings.json"));
}

bool Settings::loadFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcCore) << "cannot read settings file" << path << file.errorString();
        return false;
    }
    const QByteArray text = file.readAll();
    const std::optional<nlohmann::json> read =
        parsePlainJson(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    const nlohmann::json parsed = read ? *read : nlohmann::json();
    if (!parsed.is_object()) {
        qCWarning(lcCore) << "settings file is not a JSON object, ignored:" << path;
        return false;
    }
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
int Setting<int>::get() const {
    auto v = Settings::instance().override(key);
    if (!v) return fallback;
    if (v->is_number_integer()) return v->get<int>();
    wrongType(key);
    return fallback;
}

template <>
bool Setting<bool>::get() const {
    auto v = Settings::instance().override(key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    wrongType(key);
    return fallback;
}

template <>
QString Setting<QString>::get() const {
    auto v = Settings::instance().override(key);
    if (!v) return fallback;
    if (v->is_string()) return QString::fromStdString(v->get<std::string>());
    wrongType(key);
    return fallback;
}


}  // namespace mahal
