/*
 * Fetches and changes a building's members through the account server. Each request shows a
 * waiting notice, sends its parameters with an ApiManager and finishes in a callback that reads
 * the JSON reply. refreshUsers writes the result into the Building owned by the login state and
 * saves it, while removeUser only passes on the server's answer.
 */
#include "services/users_service.h"

#include "core/json.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_items.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/session.h"
#include "model/user.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "services/user_messages.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace mahal {

namespace {
QString localText(const Tr& t) { return AppLocalizations::current().text(t); }

// A user record of the reply, or nothing when it cannot be read.
std::unique_ptr<User> readMember(const Json& j, const char* what, Session& session) {
    // A record that is not an object is dropped silently, one that User::fromJson rejects is
    // logged; either way the rest of the list still loads.
    if (!j.is_object()) return nullptr;
    try {
        return User::fromJson(j, familiesOf(session));
    } catch (const std::exception& e) {
        qCInfo(lcServices) << what << "of the users reply skipped:" << e.what();
        return nullptr;
    }
}
}  // namespace

UsersService::UsersService(Auth& auth, UserMessages& messages) : auth_(auth), messages_(messages) {}

UsersService::~UsersService() = default;

void UsersService::showDownloading() {
    messages_.show(localText(texts::pleaseWait), localText(texts::downloadingFromServer));
}

// Gives null when nobody is logged in or the user has no such building.
Building* UsersService::buildingOf(std::int64_t id) const {
    User* u = auth_.user();
    return u ? u->findBuilding(id) : nullptr;
}

void UsersService::refreshUsers(std::int64_t buildingId, std::function<void(std::optional<QString>)> done) {
    showDownloading();
    ApiManager api(auth_, messages_, Urls::getUsers);
    api.parameters = Json{{"id", std::to_string(buildingId)}};
    // The callback uses this, so the service must still exist when the reply arrives.
    api.connect([this, buildingId, done = std::move(done)](const QString& reply) {
        // Holds done by reference, so it may be used only while this callback runs.
        auto finish = [&done](std::optional<QString> r) {
            if (done) done(std::move(r));
        };
        const auto j = parseJson(reply);
        if (!j || !j->is_object()) return finish(std::nullopt);
        // Looked up when the reply arrives, not when the request is sent, because the login state
        // may have changed in between.
        Building* building = buildingOf(buildingId);
        if (!building) {
            qCInfo(lcServices) << "users of building" << buildingId << "not refreshed: not the user's building";
            return finish(std::nullopt);
        }
        const auto users = j->find("users");
        if (users == j->end() || !users->is_array()) {
            qCInfo(lcServices) << "users of building" << buildingId << "not refreshed: the reply holds no list";
            return finish(std::nullopt);
        }
        std::vector<std::unique_ptr<User>> list;
        // The admin is optional and goes in first; without a readable one the list starts with the
        // entries of "users".
        if (const auto admin = j->find("admin"); admin != j->end())
            if (auto u = readMember(*admin, "the admin", auth_.session())) list.push_back(std::move(u));
        for (const Json& entry : *users)
            if (auto u = readMember(entry, "an entry", auth_.session())) list.push_back(std::move(u));
        // The old User objects are destroyed here, so no pointer into the former list may be used
        // afterwards. An empty "users" array is a valid reply and can empty the list.
        building->users = std::move(list);
        auth_.save();
        messages_.show(QString(), localText(texts::doneSuccessfully));
        finish(QStringLiteral("ok"));
    });
}

void UsersService::removeUser(std::int64_t buildingId, std::int64_t userId,
                              std::function<void(std::optional<QString>)> done) {
    showDownloading();
    ApiManager api(auth_, messages_, Urls::removeUser);
    api.parameters = Json{{"building_id", std::to_string(buildingId)}, {"user_id", std::to_string(userId)}};
    // Captures only done, so this callback does not touch the service.
    api.connect([done = std::move(done)](const QString& reply) {
        std::optional<QString> result;
        const auto j = parseJson(reply);
        if (j && j->is_object()) {
            const auto msg = j->find("msg");
            // The type is checked first because get<std::string>() throws on a value that is not a
            // string. Any reply other than "ok" leaves the result empty.
            if (msg != j->end() && msg->is_string() && msg->get<std::string>() == "ok") result = QStringLiteral("ok");
        }
        if (done) done(std::move(result));
    });
}

}  // namespace mahal
