#pragma once
// What the account server tells the application outside the user tree: the
// status poll (server time, broker-settings version, building status, server
// messages), the broker settings (downloaded, kept enciphered under
// "ServerConfigs" and handed to the broker road), the per-building ticket
// badges and the server messages the user chose not to see again. The
// settings hold broker credentials: they are never printed.

#include "core/json.h"
#include "model/server_message.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace mahal {

class Auth;
class KeyValueStore;
class UserMessages;

class MainService {
public:
    // Requests go out with auth's login state and tell messages what the
    // server refused; store keeps the broker settings, the hidden messages,
    // the support data and the last version run.
    MainService(Auth& auth, UserMessages& messages, KeyValueStore& store);
    ~MainService();
    MainService(const MainService&) = delete;
    MainService& operator=(const MainService&) = delete;

    std::vector<std::int64_t> hiddenMessages;
    std::optional<Json> serverSettings;
    std::optional<QString> serverSettingsText;
    std::vector<CrmInfo> crmInfoList;

    // Whether the computer reaches the Internet (the update check's test);
    // without one installed it is taken as reachable.
    std::function<void(std::function<void(bool)>)> checkConnectedToInternet;
    // Rebuilds the broker clients from serverSettings; the broker road
    // installs it.
    std::function<void()> prepareMqtt;

    // Each completes (done, when given) after its requests have answered.
    void getStatus(std::function<void()> done = {});
    void readHiddenMessages();
    void writeHiddenMessages();
    void loadServerSettings(std::function<void()> done = {});
    void downloadServerSettings(std::function<void()> done = {});
    void getCrmInfo(std::function<void()> done = {});
    void checkIfAppUpdated(std::function<void()> done = {});

    // The settings text as JSON: standard JSON first; only when that fails,
    // raw control characters and lone backslashes inside strings are
    // escaped and it is read again. nullopt when neither gives an object.
    static std::optional<Json> decodeSettings(const QString& text);

    void resetForTest();

private:
    void applySettings(const QString& text, const Json& settings);
    QString storedMobile() const;
    bool isGuestUser() const;

    Auth& auth_;
    UserMessages& messages_;
    KeyValueStore& store_;
};

}  // namespace mahal
