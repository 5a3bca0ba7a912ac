/*
 * Turns each request of the building stores into one account-server call and hands the outcome to
 * the caller's callback. Each call builds its own ApiManager, fills the parameters from the
 * building id and then starts a text request, a download or an upload. Results are narrowed on the
 * way back: text becomes a value or nullopt, an upload a bool. The session holds a plain pointer
 * to this object from installOnce() until the destructor takes it back.
 */
#include "services/building_store_services.h"

#include "model/session.h"
#include "services/api_manager.h"
#include "services/user_messages.h"


namespace mahal {
namespace {

Json buildingParameters(std::int64_t buildingId) { return Json{{"building_id", std::to_string(buildingId)}}; }

// Settings calls differ from the remotes calls by this folder: building 7 gives building_id "7"
// and folder_name "Settings", the id going out as a string.
Json settingsParameters(std::int64_t buildingId) {
    Json p = buildingParameters(buildingId);
    p["folder_name"] = "Settings";
    return p;
}

// An empty reply reaches done as nullopt, so a caller cannot tell an empty answer from no answer.
// An empty done is allowed and drops the reply.
ApiManager::TextDone textReply(BuildingStoreServer::TextDone done) {
    return [done](const QString& reply) {
        if (!done) return;
        if (reply.isEmpty())
            done(std::nullopt);
        else
            done(reply);
    };
}

}  // namespace

BuildingStoreServices::BuildingStoreServices(Auth& auth, UserMessages& messages) : auth_(auth), messages_(messages) {}

BuildingStoreServices::~BuildingStoreServices() {
    // Cleared only while the session still points here, so a server installed later by someone
    // else stays. The session is dereferenced, so it must outlive this object once installed.
    if (installedOn_ && installedOn_->roads().stores == this) installedOn_->roads().stores = nullptr;
}

void BuildingStoreServices::installOnce(Session& session) {
    // A second call does nothing, even with another session: the destructor can withdraw from just
    // the one remembered here.
    if (installedOn_) return;
    installedOn_ = &session;
    session.roads().stores = this;
}

void BuildingStoreServices::remotesVersion(std::int64_t buildingId, TextDone done) {
    ApiManager api(auth_, messages_, Urls::getRemotesVersion);
    api.parameters = buildingParameters(buildingId);
    api.connect(textReply(std::move(done)));
}

void BuildingStoreServices::downloadRemotes(std::int64_t buildingId, std::int64_t version, BytesDone done) {
    ApiManager api(auth_, messages_, Urls::downloadRemotes);
    Json p = buildingParameters(buildingId);
    p["version"] = std::to_string(version);
    api.parameters = std::move(p);
    api.download({}, {}, [done](const std::optional<QByteArray>& bytes) {
        if (done) done(bytes);
    });
}

void BuildingStoreServices::uploadRemotes(std::int64_t buildingId, const QByteArray& file, Done done) {
    ApiManager api(auth_, messages_, Urls::uploadRemotes);
    api.parameters = buildingParameters(buildingId);
    api.uploadFile(QStringLiteral("remotes"), file, [done](const QString& reply) {
        // Only the exact text "OK" counts as success; "ok" or an empty reply gives false.
        if (done) done(reply == QLatin1String("OK"));
    });
}

void BuildingStoreServices::settingsListing(std::int64_t buildingId, TextDone done) {
    ApiManager api(auth_, messages_, Urls::getApiFileInDirectory);
    api.parameters = settingsParameters(buildingId);
    api.connect(textReply(std::move(done)));
}

void BuildingStoreServices::downloadSettings(std::int64_t buildingId, BytesDone done) {
    ApiManager api(auth_, messages_, Urls::downloadApiFile);
    api.parameters = settingsParameters(buildingId);
    api.download({}, {}, [done](const std::optional<QByteArray>& bytes) {
        if (done) done(bytes);
    });
}

void BuildingStoreServices::uploadSettings(std::int64_t buildingId, const QByteArray& file, Done done) {
    ApiManager api(auth_, messages_, Urls::saveToApiStorage);
    Json p = settingsParameters(buildingId);
    p["history_file_count"] = "1";
    api.parameters = std::move(p);
    api.uploadFile(QStringLiteral("file"), file, [done](const QString& reply) {
        if (done) done(reply == QLatin1String("OK"));
    });
}

void BuildingStoreServices::showMessage(const QString& title, const QString& message) {
    messages_.display(title, message);
}

}  // namespace mahal
