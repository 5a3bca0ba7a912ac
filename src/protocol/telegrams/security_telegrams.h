#pragma once
// Telegrams of the security panel and the GSM module.

#include "core/json.h"
#include "protocol/telegrams/telegram_command.h"

namespace mahal {

// The whole panel state, copied from the panel when the telegram is made; the
// sender may then change status. zones is the list of zone records as the
// panel's zone record writes itself.
class SECURITY_SET : public TelegramCommand {
public:
    struct Values {
        std::int64_t status = 0;
        std::int64_t enableDelay = 0;
        std::int64_t alarmOff = 0;
        std::int64_t guardTime = 0;
        bool alarm = false;
        std::int64_t delayCounter = 0;
        QString voice;
        Json zones = Json::array();
    };
    SECURITY_SET(std::int64_t id, Values panel)
        : TelegramCommand(id, TelegramCommandTypes::SECURITY_SET), panel(std::move(panel)) {}
    Json toJson() const override;

    Values panel;
};

// Starts or stops the learning of a sensor; "sensor" is always 0.
class SECURITY_ENABLE_LEARN : public TelegramCommand {
public:
    SECURITY_ENABLE_LEARN(std::int64_t id, std::int64_t learn)
        : TelegramCommand(id, TelegramCommandTypes::SECURITY_ENABLE_LEARN), learn(learn) {}
    Json toJson() const override;

    std::int64_t learn;
};

// Stores a remote of the panel with its enable and disable keys.
class SAVE_REMOTE : public TelegramCommand {
public:
    SAVE_REMOTE(std::int64_t id, std::int64_t code, QString name, std::int64_t enableKey,
                std::int64_t disableKey)
        : TelegramCommand(id, TelegramCommandTypes::SAVE_REMOTE), code(code), name(std::move(name)),
          enableKey(enableKey), disableKey(disableKey) {}
    Json toJson() const override;

    std::int64_t code;
    QString name;
    std::int64_t enableKey, disableKey;
};

// Deletes a remote of the panel.
class DELETE_REMOTE : public TelegramCommand {
public:
    DELETE_REMOTE(std::int64_t id, std::int64_t code, std::int64_t enableKey, std::int64_t disableKey)
        : TelegramCommand(id, TelegramCommandTypes::DELETE_REMOTE), code(code),
          enableKey(enableKey), disableKey(disableKey) {}
    Json toJson() const override;

    std::int64_t code, enableKey, disableKey;
};

// Asks the panel's stored remotes.
class GET_REMOTES : public TelegramCommand {
public:
    explicit GET_REMOTES(std::int64_t id) : TelegramCommand(id, TelegramCommandTypes::GET_REMOTES) {}
};

// Asks the GSM module for its information.
class GET_GSM_INFO : public TelegramCommand {
public:
    explicit GET_GSM_INFO(std::int64_t id) : TelegramCommand(id, TelegramCommandTypes::GET_GSM_INFO) {}
};

// Sends (cancel 0) or cancels (cancel 1) a USSD code.
class GSM_SEND_USSD : public TelegramCommand {
public:
    GSM_SEND_USSD(std::int64_t id, QString ussd, std::int64_t cancel)
        : TelegramCommand(id, TelegramCommandTypes::GSM_SEND_USSD), ussd(std::move(ussd)),
          cancel(cancel) {}
    Json toJson() const override;

    QString ussd;
    std::int64_t cancel;
};

// Turns the module's internet use on or off. "enableInternet" comes before
// "com".
class SEND_GSM_CONFIG : public TelegramCommand {
public:
    SEND_GSM_CONFIG(std::int64_t id, std::int64_t enableInternet)
        : TelegramCommand(id, TelegramCommandTypes::UPDATE_OUTPUT), enableInternet(enableInternet) {}
    Json toJson() const override;

    std::int64_t enableInternet;
};

}  // namespace mahal
