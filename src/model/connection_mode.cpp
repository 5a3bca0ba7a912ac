/*
 * Converts the connection, role and version enums to text, and reads a version's communication
 * mode back from its bare name.
 */
#include "model/connection_mode.h"

namespace mahal {

// The switch has no default, so a compiler can warn when a new enumerator lacks its case; the
// return after it serves only values outside the enum and gives a null string.
QString toString(ConnectionMode mode) {
    switch (mode) {
    case ConnectionMode::Local: return QStringLiteral("ConnectionMode.Local");
    case ConnectionMode::Internet: return QStringLiteral("ConnectionMode.Internet");
    case ConnectionMode::Wire: return QStringLiteral("ConnectionMode.Wire");
    case ConnectionMode::NotConnected: return QStringLiteral("ConnectionMode.NotConnected");
    case ConnectionMode::Blocked: return QStringLiteral("ConnectionMode.Blocked");
    }
    return {};
}

QString toString(DeviceMode mode) {
    switch (mode) {
    case DeviceMode::Building: return QStringLiteral("DeviceMode.Building");
    case DeviceMode::Dependent: return QStringLiteral("DeviceMode.Dependent");
    case DeviceMode::Independent: return QStringLiteral("DeviceMode.Independent");
    case DeviceMode::None: return QStringLiteral("DeviceMode.None");
    }
    return {};
}

// These names must match the ones versionCommunicationModeFromName compares with, or a written
// mode would not read back.
QString valueName(VersionCommunicationMode mode) {
    switch (mode) {
    case VersionCommunicationMode::ip: return QStringLiteral("ip");
    case VersionCommunicationMode::modbus: return QStringLiteral("modbus");
    case VersionCommunicationMode::both: return QStringLiteral("both");
    }
    return {};
}

QString toString(VersionCommunicationMode mode) {
    return QStringLiteral("VersionCommunicationMode.") + valueName(mode);
}

// The comparison is exact, so "IP" or "ip " gives nullopt and the caller has to choose what to do
// then.
std::optional<VersionCommunicationMode> versionCommunicationModeFromName(const QString& name) {
    if (name == QLatin1String("ip")) return VersionCommunicationMode::ip;
    if (name == QLatin1String("modbus")) return VersionCommunicationMode::modbus;
    if (name == QLatin1String("both")) return VersionCommunicationMode::both;
    return std::nullopt;
}

}  // namespace mahal
