#pragma once
// The account server's side of the building stores (remotes and display
// settings) and their messages to the user, through ApiManager and the
// snackbar.

#include "model/building_setting.h"

namespace mahal {

class BuildingStoreServices : public BuildingStoreServer {
public:
    // Installs the one instance for the process (idempotent).
    static BuildingStoreServices& install();

    void remotesVersion(std::int64_t buildingId, TextDone done) override;
    void downloadRemotes(std::int64_t buildingId, std::int64_t version, BytesDone done) override;
    void uploadRemotes(std::int64_t buildingId, const QByteArray& file, Done done) override;
    void settingsListing(std::int64_t buildingId, TextDone done) override;
    void downloadSettings(std::int64_t buildingId, BytesDone done) override;
    void uploadSettings(std::int64_t buildingId, const QByteArray& file, Done done) override;
    void showMessage(const QString& title, const QString& message) override;

private:
    BuildingStoreServices() = default;
};

}  // namespace mahal
