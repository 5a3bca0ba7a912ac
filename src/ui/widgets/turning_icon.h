#pragma once
// An icon that turns once while an animation runs: a refresh or synchronize
// button whose picture follows the angle (0 to 360 degrees) of a
// QVariantAnimation the screen owns and starts again on each press.
//
//     auto* turn = turningAnimation(this);           // 1500 ms, 0 to 360
//     auto* b = new QPushButton(parent);
//     turnIconWith(b, lineIcon(LineIcon::sync, colour, 30), 30, turn);
//     connect(b, &QPushButton::clicked, [turn] { turn->stop(); turn->start(); });
#include <QIcon>
#include <QPixmap>

class QAbstractButton;
class QObject;
class QVariantAnimation;

namespace mahal {

// The icon's picture of side size, turned by degrees about its centre.
QPixmap turnedPixmap(const QIcon& icon, int size, double degrees);
// A one-turn animation (0 to 360 degrees over ms), owned by owner.
QVariantAnimation* turningAnimation(QObject* owner, int ms = 1500);
// Shows icon on the button, turned as the animation's value says, from now on.
void turnIconWith(QAbstractButton* button, const QIcon& icon, int size, QVariantAnimation* turn);

}  // namespace mahal
