#pragma once
// The marks of the climate views drawn without picture files: the sun of
// heating and the snowflake of cooling, in the theme's colours; and the fan
// picture turning about its centre, with the running flag the views share.
#include <QColor>
#include <QRectF>

class QPainter;
class QVariantAnimation;
class QObject;

namespace mahal {

void drawSunMark(QPainter& p, const QRectF& box, const QColor& color);
void drawSnowflakeMark(QPainter& p, const QRectF& box, const QColor& color);

// A fan that turns once a second while its item runs. follow() at every
// redraw: running and not yet turning starts from 0; stopped while turning
// stops where it is; anything else leaves the rotation as it is.
class TurningFan {
public:
    explicit TurningFan(QObject* owner);
    void follow(bool running);
    bool turning() const { return running_; }
    double angle() const;
    QVariantAnimation* rotation() const { return rotation_; }

private:
    QVariantAnimation* rotation_;
    bool running_ = false;
};

}  // namespace mahal
