/*
 * Sends the brand database's requests and reports their outcome through callbacks. The request
 * functions fill in parameters, address parts or a body and then go through load or change. load
 * passes the reply text to a worker thread, where readLoaded parses, checks and shortens it, and a
 * watcher brings the map back to the event loop; change looks only at whether the reply is empty,
 * with no parsing.
 */
#include "services/ir_brand_database.h"

#include "services/auth.h"

#include "core/log/categories.h"
#include "services/api_manager.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace mahal {
namespace {

std::string digits(std::int64_t id) { return std::to_string(id); }

// The reply map of a load, read off the event loop: an answer may be as
// long as the reply limit, and its parse and its tree's end take their time
// there. Every list in it is cut to the records the screens take.
std::optional<Json> readLoaded(const QString& reply, const char* what, std::int64_t limit) {
    std::optional<Json> map = reply.isEmpty() ? std::nullopt : parseJson(reply);
    // is_object comes first because value() throws on anything that is not an object. A map
    // without msg yields null, which differs from "ok" and counts as refused.
    if (!map || !map->is_object() || map->value("msg", Json()) != Json("ok")) {
        qCInfo(lcServices) << "brand database:" << what << (reply.isEmpty() ? "failed" : "refused");
        return std::nullopt;
    }
    // Lists are replaced in place under their own keys, so no key is added or removed while
    // items() is being walked.
    for (auto& [key, value] : map->items())
        if (value.is_array()) value = irRecordList(*map, key.c_str(), limit);
    return map;
}

// what is kept as a bare pointer until the worker has run, so its text has to live that long; the
// callers here pass string literals. limit is fixed when the request is sent: a setting changed
// meanwhile counts from the next load.
void load(ApiManager api, const char* what, std::int64_t limit, ir_brand_requests::Loaded done,
          ApiManager::ConnectOptions options = {}) {
    api.connect(std::move(options), [done = std::move(done), what, limit](const QString& reply) {
        auto* watcher = new QFutureWatcher<std::optional<Json>>();
        // Connected before setFuture, so that a run that finishes quickly is not missed. The
        // watcher goes by deleteLater because it is still emitting its own signal when the handler
        // runs.
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, done] {
            std::optional<Json> map = watcher->result();
            watcher->deleteLater();
            if (done) done(std::move(map));
        });
        watcher->setFuture(QtConcurrent::run([reply, what, limit] { return readLoaded(reply, what, limit); }));
    });
}

void change(ApiManager api, const char* what, ir_brand_requests::Changed done, ApiManager::ConnectOptions options) {
    api.connect(std::move(options), [done = std::move(done), what](const QString& reply) {
        if (reply.isEmpty()) qCInfo(lcServices) << "brand database:" << what << "not taken";
        if (done) done(!reply.isEmpty());
    });
}

// The records a list of the database is cut to.
std::int64_t listLimit(const AccountClient& account) { return kIRRecordListLimit.get(account.auth().settings()); }

}  // namespace

namespace ir_brand_requests {

void devices(const AccountClient& account, Loaded done) {
    load(account.request(Urls::getIRDevices), "devices", listLimit(account), std::move(done));
}

void brands(const AccountClient& account, std::int64_t deviceId, Loaded done) {
    ApiManager api = account.request(Urls::getIRBrands);
    api.parameters = Json{{"device_id", digits(deviceId)}};
    load(std::move(api), "brands", listLimit(account), std::move(done));
}

void setBrand(const AccountClient& account, const QString& name, std::optional<std::int64_t> brandId, Changed done) {
    ApiManager api = account.request(Urls::setIRBrand);
    api.parameters = Json{{"name", toStd(name)}};
    ApiManager::ConnectOptions options;
    // The id decides between the two uses: without one the name goes alone, while brand 7 adds 7
    // to the address.
    if (brandId) options.urlParam = QString::fromStdString(digits(*brandId));
    change(std::move(api), "brand", std::move(done), std::move(options));
}

void frames(const AccountClient& account, std::int64_t brandId, bool isAC, Loaded done) {
    ApiManager api = account.request(Urls::getIRFrames);
    Json p = {{"brand_id", digits(brandId)}, {"power_off", kIRPowerOffTest}};
    if (isAC) p["power_on"] = kIRPowerOnTest;
    api.parameters = std::move(p);
    load(std::move(api), "frames", listLimit(account), std::move(done));
}

void setFrame(const AccountClient& account, const QString& name, std::int64_t brandId,
              std::optional<std::int64_t> frameId, Changed done) {
    ApiManager api = account.request(Urls::setIRFrame);
    api.parameters = Json{{"name", toStd(name)}};
    ApiManager::ConnectOptions options;
    // The brand is in the address either way and the frame follows as a further segment only when
    // given: brand 7 with frame 12 sets urlParam to 7 and adds the segment 12.
    options.urlParam = QString::fromStdString(digits(brandId));
    if (frameId) options.urlSegments << QString::fromStdString(digits(*frameId));
    change(std::move(api), "frame", std::move(done), std::move(options));
}

void buttons(const AccountClient& account, std::int64_t frameId, Loaded done) {
    ApiManager api = account.request(Urls::getIRButtons);
    api.parameters = Json{{"frame_id", digits(frameId)}};
    load(std::move(api), "buttons", listLimit(account), std::move(done));
}

void editingAccess(const AccountClient& account, std::int64_t frameId, bool active, Changed done) {
    // Granting and ending are two addresses, so active picks the request and is not sent as a
    // parameter.
    ApiManager api = account.request(active ? Urls::activeIREditingAccess : Urls::inactiveIREditingAccess);
    ApiManager::ConnectOptions options;
    options.urlParam = QString::fromStdString(digits(frameId));
    change(std::move(api), "editing access", std::move(done), std::move(options));
}

void setButtons(const AccountClient& account, std::int64_t frameId, const Json& body, Changed done) {
    ApiManager api = account.request(Urls::setIRButtons);
    api.parameters = body;
    ApiManager::ConnectOptions options;
    // Makes the JSON travel as the request's body instead of as query parameters.
    options.body = true;
    options.urlParam = QString::fromStdString(digits(frameId));
    change(std::move(api), "buttons", std::move(done), std::move(options));
}

}  // namespace ir_brand_requests
}  // namespace mahal
