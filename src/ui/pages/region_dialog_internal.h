#pragma once
// What the region pop-up's files share (region_dialog.cpp and
// region_dialog_tiles.cpp): the theme's sizes and the fade-in of a part.

#include "ui/theme/theme_manager.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

#include <utility>

namespace mahal {

namespace {

using theme_metrics::m;

// Fades a widget in over ms once started; transparent until then.
std::pair<QGraphicsOpacityEffect*, QPropertyAnimation*> fadeIn(QWidget* w, int ms) {
    auto* effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(0.0);
    w->setGraphicsEffect(effect);
    auto* anim = new QPropertyAnimation(effect, "opacity", w);
    anim->setDuration(ms);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    return {effect, anim};
}
}  // namespace

}  // namespace mahal
