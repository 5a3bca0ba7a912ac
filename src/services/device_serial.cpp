/*
 * Finds a serial for this machine by trying two files and then a setting, taking the first that
 * passes isUsableSerial().
 */
#include "services/device_serial.h"

#include "core/log/categories.h"

#include <QFile>

namespace mahal {

namespace {
std::optional<QString> serialFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;  // absent, or root-only
    // Trimming matters: a trailing newline, as in the machine id file, would otherwise fail the
    // character check.
    const QString text = QString::fromUtf8(f.read(256)).trimmed();
    if (!isUsableSerial(text)) return std::nullopt;
    return text;
}
}  // namespace

bool isUsableSerial(const QString& text) {
    if (text.isEmpty() || text.size() > 64) return false;
    for (const QChar c : text) {
        // ASCII ranges are spelled out because QChar's own letter and digit tests also accept
        // other scripts. A text with a space, such as "Not Specified", is refused and the next
        // source gets its turn.
        const bool plain = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                           c == u'-' || c == u'_' || c == u'.';
        if (!plain) return false;
    }
    return true;
}

std::optional<QString> deviceSerial(const DeviceSerialSources& sources, const Settings& settings) {
    // The order decides the result: a DMI serial that becomes readable later replaces the machine
    // id.
    if (auto s = serialFromFile(sources.dmiSerialPath)) return s;
    if (auto s = serialFromFile(sources.machineIdPath)) return s;
    const QString configured = kTouchPanelSerial.get(settings).trimmed();
    if (isUsableSerial(configured)) return configured;
    qCWarning(lcServices) << "no device serial number: neither the DMI serial, the machine id nor"
                          << kTouchPanelSerial.key << "gives one";
    return std::nullopt;
}

}  // namespace mahal
