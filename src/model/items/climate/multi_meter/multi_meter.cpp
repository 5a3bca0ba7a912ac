/*
 * Turns reports into a meter's reading and settings, and sends changed settings back as one
 * telegram. applyReport fills the fields that the text helpers and configCommand read; sending
 * leaves those fields alone, so a change shows only once a report carries it. The unit, symbol and
 * quantity helpers all switch on type.
 */
#include "model/items/climate/multi_meter/multi_meter.h"

#include "core/l10n/texts_meters.h"
#include "model/building.h"
#include "protocol/telegrams/telegram_command.h"

namespace mahal {

// Gaps in the change are filled from the item, so the telegram is complete: with range 1 and max
// 100, a change of max alone to 50 sends range 1 and max 50.
Json MultiMeter::configCommand(const Config& c) const {
    Json j = Json::object();
    j["id"] = id;
    j["com"] = 1;
    j["type"] = c.type.value_or(type);
    j["ac"] = c.ac.value_or(ac);
    j["range"] = c.range.value_or(range);
    j["max"] = c.max.value_or(max);
    j["max_display"] = c.maxDisplay.value_or(maxDisplay);
    return j;
}

void MultiMeter::sendUpdateConfig(const Config& change) const { sendTelegram(configCommand(change)); }

QString MultiMeter::getPrefix() const {
    QString symbol;
    switch (type) {
    case kCurrent: symbol = QStringLiteral("A "); break;
    case kVoltage: symbol = QStringLiteral("V "); break;
    case kPower: symbol = QStringLiteral("W "); break;
    // Returning here keeps the supply mark from standing alone without a unit.
    default: return {};
    }
    return symbol + (ac != 0 ? QStringLiteral("~") : QStringLiteral("--"));
}

namespace {
const Tr* meterUnitName(std::int64_t type) {
    switch (type) {
    case MultiMeter::kCurrent: return &texts::meters::unitAmper;
    case MultiMeter::kVoltage: return &texts::meters::unitVolt;
    case MultiMeter::kPower: return &texts::meters::unitWatt;
    default: return nullptr;
    }
}
const Tr* meterQuantityName(std::int64_t type) {
    switch (type) {
    case MultiMeter::kCurrent: return &texts::meters::current;
    case MultiMeter::kVoltage: return &texts::meters::voltage;
    case MultiMeter::kPower: return &texts::meters::power;
    default: return nullptr;
    }
}
}  // namespace

QString MultiMeter::getPrefixName() const {
    const Tr* t = meterUnitName(type);
    return t ? AppLocalizations::current().text(*t) : QString();
}

QString MultiMeter::getType() const {
    const Tr* t = meterQuantityName(type);
    return t ? AppLocalizations::current().text(*t) : QString();
}

// A val of 12.346 volts on AC reads "12.35 V ~"; an unknown type leaves the number with a trailing
// blank.
QString MultiMeter::readingText() const { return QString::number(val, 'f', 2) + QLatin1Char(' ') + getPrefix(); }

void MultiMeter::onClick(QObject*) { fullStateRequest(); }

bool MultiMeter::canConfigure() const {
    const Building* b = getBuilding();
    return b && b->isAdmin && !awaitingFirstReport;
}

void MultiMeter::applyReport(const Json& packet) {
    using namespace json_read;
    // The flag is cleared after the comma, once the value has been read, so a first report with a
    // wrong type here does not make canConfigure true.
    if (packet.contains("val")) val = requiredReal(packet, "val"), awaitingFirstReport = false;
    if (packet.contains("type")) type = requiredInteger(packet, "type"), awaitingFirstReport = false;
    if (packet.contains("ac")) ac = requiredInteger(packet, "ac"), awaitingFirstReport = false;
    if (packet.contains("range")) range = requiredReal(packet, "range"), awaitingFirstReport = false;
    if (packet.contains("max")) max = requiredReal(packet, "max"), awaitingFirstReport = false;
    if (packet.contains("max_display")) maxDisplay = requiredReal(packet, "max_display"), awaitingFirstReport = false;
}

}  // namespace mahal
