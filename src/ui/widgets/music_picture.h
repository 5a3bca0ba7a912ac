#pragma once
// A music record's picture (MusicPicture, model/music/music_model.h) as a
// widget: the network picture of its address with the stand-in asset while
// it loads and when it fails, else the song file's own picture, else the
// asset, padded by the picture's margin.
#include "model/music/music_model.h"
#include "ui/images/images_list.h"

#include <QWidget>

namespace mahal {

class Settings;

ImagesList musicAssetImage(MusicAsset asset);

// size: the box the picture is drawn in (the asset is rendered at it, less
// the margin); settings: what a network picture's request is held to.
QWidget* makeMusicPicture(const Settings& settings, const MusicPicture& picture, const QSize& size,
                          QWidget* parent = nullptr);

}  // namespace mahal
