#pragma once
// The machine's serial number, the second half of the touch-panel uid: the
// DMI product serial where it can be read, else the machine id, else the
// "touchpanel.serial" setting. A source counts only when it holds a plain
// serial (letters, digits, '-', '_' and '.'), so the uid stays usable as a
// broker topic and as key material.
#include "core/settings.h"

#include <QString>

#include <optional>

namespace mahal {

inline const Setting<QString> kTouchPanelSerial{"touchpanel.serial", QString()};

struct DeviceSerialSources {
    QString dmiSerialPath = QStringLiteral("/sys/class/dmi/id/product_serial");
    QString machineIdPath = QStringLiteral("/etc/machine-id");
};

// None when no source holds a usable serial; the setting is read in settings.
std::optional<QString> deviceSerial(const DeviceSerialSources& sources, const Settings& settings);
// Whether text is a serial the uid can be made of.
bool isUsableSerial(const QString& text);

}  // namespace mahal
