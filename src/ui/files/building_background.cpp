#include "ui/files/building_background.h"

#include "core/log/categories.h"
#include "model/building.h"
#include "ui/images/images_list.h"

#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSet>

namespace mahal {

namespace {
// The plan in the file, or a null image; a file that does not read (broken,
// or refused as too large to decode) is removed, so that the next opening
// fetches the plan again instead of keeping the bad copy for good.
QImage readOrDrop(const QString& path) {
    QImage img(path);
    if (img.isNull()) {
        qCWarning(lcUiFiles) << "plan image does not read; the copy is removed and fetched again next time";
        QFile::remove(path);
    }
    return img;
}

class FileSystemBackground : public BuildingBackgroundIO {
public:
    FileSystemBackground(FileDownloader d, QString folder) : downloader_(std::move(d)), folder_(std::move(folder)) {}

    void getImage(const QString& imageName, std::int64_t floorId, QSize space,
                  std::function<void(QImage)> done) override {
        const QString folder = folder_.isEmpty() ? FileManager::getDocumentsPath() : folder_;
        auto noPlan = [space] { return imagePixmap(ImagesList::NoPlan, space.isEmpty() ? QSize(300, 200) : space).toImage(); };
        // A floor without a plan is no fault: said once per floor.
        if (imageName.trimmed().isEmpty()) {
            if (!withoutPlan_.contains(floorId)) {
                withoutPlan_.insert(floorId);
                qCInfo(lcUiFiles) << "floor" << floorId << "has no plan";
            }
            done(noPlan());
            return;
        }
        const auto path = pathInside(folder, imageName);
        if (!path) {
            qCWarning(lcUiFiles) << "refused plan image name";
            done(noPlan());
            return;
        }
        if (QFileInfo::exists(*path)) {
            QImage img = readOrDrop(*path);
            done(img.isNull() ? noPlan() : img);
            return;
        }
        FileManager::downloadAndSave(
            downloader_, QStringLiteral("displayImage"), imageName, QString::number(floorId),
            [done, folder, noPlan](std::optional<QString> saved) {
                if (!saved) {
                    done(noPlan());
                    return;
                }
                const auto p = pathInside(folder, *saved);
                QImage img = p ? readOrDrop(*p) : QImage();
                done(img.isNull() ? noPlan() : img);
            },
            folder, true);
    }

private:
    FileDownloader downloader_;
    QString folder_;
    QSet<std::int64_t> withoutPlan_;
};
}  // namespace

void BuildingBackgroundIO::getImage(const Floor& floor, QSize space, std::function<void(QImage)> done) {
    getImage(floor.image, floor.id, space, std::move(done));
}

std::unique_ptr<BuildingBackgroundIO> BuildingBackgroundIO::createClient(FileDownloader downloader, QString folder) {
    return std::make_unique<FileSystemBackground>(std::move(downloader), std::move(folder));
}

}  // namespace mahal
