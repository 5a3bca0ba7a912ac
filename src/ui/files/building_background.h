#pragma once
// A floor's plan picture: read from the application's folder, downloaded
// once from the account server when it is not there yet, the NoPlan
// picture when that fails. The image name comes from the server and is
// used only as a plain file name inside the application's folder.
#include "core/files/file_manager.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

namespace mahal {

class Floor;

class BuildingBackgroundIO {
public:
    virtual ~BuildingBackgroundIO() = default;
    // done gets the plan, or NoPlan drawn to fit inside space.
    virtual void getImage(const QString& imageName, std::int64_t floorId, QSize space,
                          std::function<void(QImage)> done) = 0;
    void getImage(const Floor& floor, QSize space, std::function<void(QImage)> done);

    // folder empty: the application's folder.
    static std::unique_ptr<BuildingBackgroundIO> createClient(FileDownloader downloader, QString folder = {});
};

}  // namespace mahal
