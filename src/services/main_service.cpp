/*
 * Asks the account server for status, broker settings and support data, and puts the answers into
 * the user's tree, the public members and the key-value store. Each request has its own
 * ApiManager, kept alive by the callback that captures it; replies that cannot be used are logged
 * there and done runs all the same. Broker settings from the store or the server meet in
 * decodeSettings and applySettings, which publishes them and then calls prepareMqtt. They are
 * enciphered with a key made from the mobile number, so the same number has to be in force when
 * they are written and read.
 */
#include "services/main_service.h"

#include "core/json.h"
#include "core/cipher.h"
#include "core/log/categories.h"
#include "core/storage_manager.h"
#include "model/building.h"
#include "model/user.h"
#include "services/api_manager.h"
#include "services/auth.h"

#include <stdexcept>

namespace mahal {

namespace {

// Escapes, inside string literals only, what standard JSON refuses there:
// raw control characters and backslashes that start no valid escape.
QString repairStrings(const QString& text)
{
    // One pass with an in-string flag: text outside strings is copied untouched, so line breaks
    // between members stay, while a raw line break inside a string becomes a backslash and n.
    QString out;
    out.reserve(text.size() + 16);
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!inString) {
            out += c;
            if (c == u'"')
                inString = true;
            continue;
        }
        if (c == u'"') {
            inString = false;
            out += c;
        } else if (c == u'\\') {
            // The default QChar stands for a backslash that ends the text; the isNull test sends
            // it to the doubling branch.
            const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
            if (QStringLiteral("\"\\/bfnrtu").contains(next) && !next.isNull()) {
                // A valid escape is consumed as a pair. Otherwise the quote of an escaped quote
                // would end the string and the second of two backslashes would start another
                // escape.
                out += c;
                out += next;
                ++i;
            } else {
                // Only the backslash is doubled; the character after it goes through the loop
                // itself, so C:\dir becomes C:\\dir.
                out += QStringLiteral("\\\\");
            }
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

MainService::MainService(Auth& auth, UserMessages& messages, KeyValueStore& store)
    : auth_(auth), messages_(messages), store_(store) {}

MainService::~MainService() = default;

QString MainService::storedMobile() const
{
    // The stored number goes before the logged-in user's, so the settings key can be made before a
    // user is loaded. Empty when neither is there.
    const QString stored = store_.readString(store_keys::kMobile);
    if (!stored.isEmpty())
        return stored;
    const User* u = auth_.user();
    return u ? u->mobile : QString();
}

bool MainService::isGuestUser() const
{
    const User* u = auth_.user();
    return !u || u->guest || u->isGuest();
}

void MainService::resetForTest()
{
    hiddenMessages.clear();
    serverSettings.reset();
    serverSettingsText.reset();
    crmInfoList.clear();
    checkConnectedToInternet = {};
    prepareMqtt = {};
}

std::optional<Json> MainService::decodeSettings(const QString& text)
{
    if (std::optional<Json> j = parseJson(text); j && j->is_object())
        return j;
    // Text that parses but is not an object, such as [1], comes this way too and ends as nullopt,
    // so callers may look up members without a type check.
    if (std::optional<Json> j = parseJson(repairStrings(text)); j && j->is_object())
        return j;
    return std::nullopt;
}

void MainService::applySettings(const QString& text, const Json& settings)
{
    // Both members are set before the hook runs, since prepareMqtt builds the broker clients from
    // serverSettings. The text is kept as received, without repairs.
    serverSettingsText = text;
    serverSettings = settings;
    if (prepareMqtt)
        prepareMqtt();
}

// ---------------------------------------------------------------- status

void MainService::readHiddenMessages()
{
    if (!store_.containsKey(store_keys::kHiddenMessages))
        return;
    // Once the key exists the list is replaced whole. One entry that is not an integer empties it,
    // so [4,"x",9] hides nothing rather than message 4 alone.
    std::vector<std::int64_t> ids;
    const std::optional<Json> j = parseJson(store_.readString(store_keys::kHiddenMessages));
    if (j && j->is_array()) {
        for (const Json& v : *j) {
            if (!v.is_number_integer()) {
                ids.clear();
                break;
            }
            ids.push_back(v.get<std::int64_t>());
        }
    }
    hiddenMessages = std::move(ids);
}

void MainService::writeHiddenMessages()
{
    Json list = Json::array();
    for (std::int64_t id : hiddenMessages)
        list.push_back(id);
    store_.writeString(store_keys::kHiddenMessages, dumpCompactQ(list));
}

void MainService::getStatus(std::function<void()> done)
{
    if (isGuestUser()) {
        if (done)
            done();
        return;
    }
    readHiddenMessages();
    // Kept as a closure because it runs either at once or when the connection check has answered.
    auto ask = [this, done] {
        auto api = std::make_shared<ApiManager>(auth_, messages_, Urls::getStatus);
        api->connect([this, api, done](const QString& reply) {
            try {
                // Fetched when the reply arrives, as the login may have changed since the request.
                User* u = auth_.user();
                const std::optional<Json> j = parseJson(reply);
                if (!u || !j || !j->is_object() || json_read::text(*j, "msg") != QLatin1String("ok"))
                    throw std::runtime_error("no status");
                // Without mqVersion the known version stays; loadServerSettings compares it with
                // the stored settings.
                u->mqttVersion = json_read::integer(*j, "mqVersion", u->mqttVersion);
                const std::optional<QString> when = json_read::optionalText(*j, "dateTime");
                QDateTime t = when ? QDateTime::fromString(*when, Qt::ISODate) : QDateTime();
                if (!t.isValid())
                    t = QDateTime::fromString(when.value_or(QString()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                // This computer's clock is the last resort, so the user gets a valid time even
                // from a reply without a readable one.
                u->dateTime = t.isValid() ? t : QDateTime::currentDateTime();
                if (j->contains("buildings") && j->at("buildings").is_array()) {
                    for (const Json& entry : j->at("buildings")) {
                        Building* b = u->findBuilding(json_read::requiredInteger(json_read::requireObject(entry, "building status"), "id"));
                        if (!b)
                            throw std::runtime_error("status names a building the user does not have");
                        b->updateFromServer(entry);
                    }
                }
                // Built aside and moved in last, so an unreadable message leaves the previous list
                // whole. A null entry keeps its place as a null pointer, which readers of the list
                // must expect.
                std::vector<std::shared_ptr<ServerMessage>> messages;
                if (j->contains("messages") && j->at("messages").is_array())
                    for (const Json& m : j->at("messages"))
                        messages.push_back(m.is_null() ? nullptr : ServerMessage::fromJson(m));
                for (auto& m : messages)
                    if (m)
                        m->hide = std::find(hiddenMessages.begin(), hiddenMessages.end(), m->id) != hiddenMessages.end();
                u->messages = std::move(messages);
            } catch (const std::exception& e) {
                qCInfo(lcServices) << "status not taken:" << e.what();
            }
            if (done)
                done();
        });
    };
    if (checkConnectedToInternet)
        checkConnectedToInternet([ask, done](bool online) {
            if (online)
                ask();
            else if (done)
                done();
        });
    else
        ask();
}

// ---------------------------------------------------------------- settings

void MainService::loadServerSettings(std::function<void()> done)
{
    if (!store_.containsKey(store_keys::kServerConfigs)) {
        downloadServerSettings(std::move(done));
        return;
    }
    std::optional<Json> settings;
    QString text;
    try {
        text = cipher_trim::zeroPaddedJson(
            Cipher(User::userKey(storedMobile())).decryptBase64(store_.readString(store_keys::kServerConfigs)));
        settings = decodeSettings(text);
    } catch (const std::exception&) {
        settings.reset();
    }
    if (!settings) {
        qCInfo(lcServices) << "stored server settings cannot be read; downloading them again";
        downloadServerSettings(std::move(done));
        return;
    }
    // Used before the version check, so the broker can work on the stored settings while newer
    // ones are fetched, and keeps them if that fails.
    applySettings(text, *settings);
    const User* u = auth_.user();
    // A missing version counts as 0: stored 3 with the user at 4 downloads again, 3 with 3 does
    // not.
    const std::int64_t storedVersion =
        settings->contains("version") && settings->at("version").is_number() ? settings->at("version").get<std::int64_t>() : 0;
    if (u && u->mqttVersion > storedVersion) {
        downloadServerSettings(std::move(done));
        return;
    }
    if (done)
        done();
}

void MainService::downloadServerSettings(std::function<void()> done)
{
    auto api = std::make_shared<ApiManager>(auth_, messages_, Urls::downloadConfig);
    api->parameters = Json::object();
    api->connect([this, api, done](const QString& reply) {
        const std::optional<Json> settings = reply.isEmpty() ? std::nullopt : decodeSettings(reply);
        if (!settings) {
            qCInfo(lcServices) << "server settings not downloaded";
        } else {
            // The raw reply is enciphered, not the repaired text, so reading it back passes
            // decodeSettings again. When enciphering fails the settings still serve this run.
            const std::optional<QString> sealed =
                Cipher(User::userKey(storedMobile())).encryptStringWithZeroPadding(reply);
            if (sealed)
                store_.writeString(store_keys::kServerConfigs, *sealed);
            applySettings(reply, *settings);
        }
        if (done)
            done();
    });
}

// ---------------------------------------------------------------- support data

void MainService::getCrmInfo(std::function<void()> done)
{
    if (isGuestUser()) {
        if (done)
            done();
        return;
    }
    auto api = std::make_shared<ApiManager>(auth_, messages_, Urls::initDataCrm);
    api->parameters = Json::object();
    api->connect([this, api, done](const QString& reply) {
        try {
            User* u = auth_.user();
            const std::optional<Json> j = parseJson(reply);
            if (!u || !j || !j->is_object())
                throw std::runtime_error("no support data");
            if (j->contains("ticketBagdeCount") && j->at("ticketBagdeCount").is_array())
                for (const Json& entry : j->at("ticketBagdeCount")) {
                    // Badges are only set here; a count of 0 leaves the flag as it was.
                    if (json_read::integer(entry, "c", 0) <= 0)
                        continue;
                    if (Building* b = u->findBuilding(json_read::integer(entry, "qz_building_id", 0)))
                        b->hasNewTicket = true;
                }
        } catch (const std::exception& e) {
            qCInfo(lcServices) << "support data not taken:" << e.what();
        }
        if (done)
            done();
    });
}

void MainService::checkIfAppUpdated(std::function<void()> done)
{
    const QString last = store_.readString(store_keys::kAppVersion);
    const QString running = QStringLiteral(MAHAL_VERSION);
    bool updated = last.isEmpty();
    if (!updated) {
        try {
            updated = AppVersion{running}.biggerThan(AppVersion{last});
        } catch (const std::exception&) {
            updated = true;  // an unreadable stored version counts as an older one
        }
    }
    if (updated) {
        // Stored before the request, so the next start takes the path below whatever the server
        // answers.
        store_.writeString(store_keys::kAppVersion, running);
        getCrmInfo(std::move(done));
        return;
    }
    if (store_.containsKey(store_keys::kCrmInfo)) {
        try {
            const std::optional<Json> j = parseJson(store_.readString(store_keys::kCrmInfo));
            if (!j || !j->is_array())
                throw std::runtime_error("not a list");
            std::vector<CrmInfo> list;
            for (const Json& e : *j)
                list.emplace_back(json_read::requireObject(e, "support value"));
            crmInfoList = std::move(list);
            if (done)
                done();
            return;
        } catch (const std::exception&) {
            // Removed so that the next start does not trip over the same text; the request below
            // follows.
            store_.remove(store_keys::kCrmInfo);
        }
    }
    getCrmInfo(std::move(done));
}

}  // namespace mahal
