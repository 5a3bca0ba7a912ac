/*
 * Chooses what stands for a song and builds the widget that shows it. An address wins and gives a
 * NetworkImage with the asset as its fallback; without one, picture bytes that decode are shown in
 * a label, and otherwise the asset is. The object name tells which of the three was built.
 */
#include "ui/widgets/music_picture.h"

#include "core/settings.h"
#include "ui/widgets/network_image.h"

#include <QLabel>
#include <QPixmap>
#include <QUrl>

namespace mahal {

namespace {

ImageFit musicImageFit(MusicFit fit) {
    switch (fit) {
    case MusicFit::Contain:
        return ImageFit::Contain;
    case MusicFit::Cover:
        return ImageFit::Cover;
    case MusicFit::FitWidth:
        return ImageFit::Cover;  // the box is as wide as the picture
    default:
        return ImageFit::Fill;
    }
}

}  // namespace

ImagesList musicAssetImage(MusicAsset asset) {
    switch (asset) {
    case MusicAsset::MusicDefaultSpecial:
        return ImagesList::MusicDefaultSpecial;
    case MusicAsset::DeviceMusic:
        return ImagesList::DeviceMusic;
    case MusicAsset::File:
        return ImagesList::File;
    case MusicAsset::Folder:
        return ImagesList::Folder;
    case MusicAsset::MicroSdCard:
        return ImagesList::MicroSdCard;
    default:
        return ImagesList::MusicDefault;
    }
}

QWidget* makeMusicPicture(const Settings& settings, const MusicPicture& picture, const QSize& size, QWidget* parent) {
    // The margin is taken off both sides: a 40-pixel box with margin 8 leaves 24. A margin of more
    // than half the box makes a negative size, which is not valid, and the full size is used.
    const QSize inner = size - QSize(2 * picture.margin, 2 * picture.margin);
    const QPixmap asset = imagePixmap(musicAssetImage(picture.asset), inner.isValid() ? inner : size);
    if (!picture.url.isEmpty()) {
        const QUrl url(picture.url, QUrl::StrictMode);
        auto* image = new NetworkImage(settings, url, asset, musicImageFit(picture.fit), parent);
        image->setObjectName(QStringLiteral("musicNetworkPicture"));
        image->setFixedSize(picture.square ? QSize(size.width(), size.width()) : size);
        return image;
    }
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(size);
    QPixmap own;
    if (!picture.bytes.isEmpty() && own.loadFromData(picture.bytes)) {
        label->setObjectName(QStringLiteral("musicOwnPicture"));
        // Fills the box and keeps the proportions, so one side may be longer than the label: 100 ×
        // 50 in a 40 × 40 box becomes 80 × 40.
        label->setPixmap(own.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    } else {
        label->setObjectName(QStringLiteral("musicAssetPicture"));
        label->setContentsMargins(picture.margin, picture.margin, picture.margin, picture.margin);
        label->setPixmap(asset);
    }
    return label;
}

}  // namespace mahal
