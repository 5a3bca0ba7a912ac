#pragma once
// How a board is reached, its role in its building, and how a board version
// talks. The printed forms are "<Enum>.<value>".

#include <QString>

#include <optional>

namespace mahal {

// Local: the local network; Internet: through the broker; Wire: behind the
// main board (a secondary mode only, never a board's own mode);
// NotConnected; Blocked: the board refused the user.
enum class ConnectionMode { Local, Internet, Wire, NotConnected, Blocked };

// Building: the main board; Dependent: another board of a building with a
// main board; Independent: a board of a building without one; None: not
// linked yet.
enum class DeviceMode { Building, Dependent, Independent, None };

// ip: the board talks over the network itself; modbus: wired behind the
// main board; both.
enum class VersionCommunicationMode { ip, modbus, both };

QString toString(ConnectionMode mode);
QString toString(DeviceMode mode);
QString toString(VersionCommunicationMode mode);

// Matched by value name ("ip", "modbus", "both"); nullopt for any other text.
std::optional<VersionCommunicationMode> versionCommunicationModeFromName(const QString& name);
QString valueName(VersionCommunicationMode mode);

}  // namespace mahal
