/*
 * Takes in report packets for the device classes and sends their telegrams. A packet is merged
 * into lastState, handed to the family's applyReport, and followed by a redraw if nothing threw.
 */
#include "model/items/device_item.h"

#include "core/json.h"
#include "core/drop_log.h"
#include "core/log/categories.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/telegrams/telegram_command.h"

namespace mahal {

void DeviceItem::onUpdateItem(const Json& state, const ReceivedCommand* command) {
    if (command || !state.is_object()) return;
    // Merged key by key, so {"st": 1} followed by {"br": 20} leaves both. This happens before
    // applyReport, so lastState holds the packet even when applying it fails.
    for (auto it = state.begin(); it != state.end(); ++it) lastState[it.key()] = it.value();
    if (reports_ == Reports::Unguarded) {
        applyReport(state);
    } else {
        try {
            applyReport(state);
        } catch (const std::exception& e) {
            drop_log::note(
                lcModelItems(),
                QStringLiteral("report for item %1 not applied: %2").arg(id).arg(QString::fromUtf8(e.what())));
            return;
        }
    }
    // Not reached after a throw in either mode.
    updateViews();
}

void DeviceItem::applyReport(const Json&) {}

void DeviceItem::applyKeyLink(const Json& packet, bool withByKey) {
    if (packet.contains("keySt")) json_read::requiredInteger(packet, "keySt");
    if (packet.contains("keyId")) keyId = json_read::requiredInteger(packet, "keyId");
    if (withByKey && packet.contains("byKey")) byKey = json_read::requiredBoolean(packet, "byKey");
}

std::optional<Json> DeviceItem::generateOptions() { return options ? *options : Json::object(); }

Json DeviceItem::option(const char* key) const {
    // A missing key, a null value and options that are no object all answer null.
    if (!options || !options->is_object()) return nullptr;
    auto it = options->find(key);
    return it == options->end() ? Json(nullptr) : *it;
}

void DeviceItem::sendTelegram(const TelegramCommand& telegram) const { sendTelegram(telegram.toJson()); }

void DeviceItem::sendTelegram(const Json& packet) const {
    sendCommand(COMM_BR_SEND_TELEGRAM(std::vector<Json>{packet}));
}

}  // namespace mahal
