#pragma once
// The account server's side of the building stores (remotes and display
// settings) and their messages to the user, through ApiManager and the
// snackbar.

#include "model/building_setting.h"

namespace mahal {

class Auth;
class Session;
class UserMessages;

class BuildingStoreServices : public BuildingStoreServer {
public:
    // Requests go out with auth's login state; messages are the snackbar of
    // messages.
    BuildingStoreServices(Auth& auth, UserMessages& messages);
    ~BuildingStoreServices() override;
    BuildingStoreServices(const BuildingStoreServices&) = delete;
    BuildingStoreServices& operator=(const BuildingStoreServices&) = delete;

    // Installs this one as the building stores' server of session, the
    // first time only.
    void installOnce(Session& session);

    void remotesVersion(std::int64_t buildingId, TextDone done) override;
    void downloadRemotes(std::int64_t buildingId, std::int64_t version, BytesDone done) override;
    void uploadRemotes(std::int64_t buildingId, const QByteArray& file, Done done) override;
    void settingsListing(std::int64_t buildingId, TextDone done) override;
    void downloadSettings(std::int64_t buildingId, BytesDone done) override;
    void uploadSettings(std::int64_t buildingId, const QByteArray& file, Done done) override;
    void showMessage(const QString& title, const QString& message) override;

private:
    Auth& auth_;
    UserMessages& messages_;
    Session* installedOn_ = nullptr;
};

}  // namespace mahal
