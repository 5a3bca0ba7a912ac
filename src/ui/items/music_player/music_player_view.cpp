/*
 * Draws a music player's tile, with a still picture while it is stopped and moving bars while it
 * plays. refresh starts or stops a looping animation to match the player; each tick stores the
 * phase and asks for a repaint, and paintEvent turns that phase into bar heights. The bars' shape
 * and timing come from a JSON resource shared by all views. The player is held weakly, so a view
 * can outlive it and then paints nothing.
 */
#include "ui/items/music_player/music_player_view.h"

#include "core/json.h"
#include "core/log/categories.h"
#include "model/items/music_player/music_player.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace mahal {

// Read once, at the first call, and kept for the program's life.
const PlayingAnimation& PlayingAnimation::standard() {
    static const PlayingAnimation animation = [] {
        PlayingAnimation a;
        QFile file(QStringLiteral(":/ui/animations/playing.json"));
        const std::optional<Json> j = file.open(QIODevice::ReadOnly) ? parseJson(file.readAll().toStdString()) : std::nullopt;
        try {
            // Thrown so that a missing file takes the same path as a wrong value: a warning, then
            // the defaults.
            if (!j) throw JsonTypeError("missing or not JSON");
            // Held within 100 to 10000 ms, so a period of 20 becomes 100.
            a.periodMs = static_cast<int>(std::clamp<std::int64_t>(json_read::integer(*j, "periodMs", 1200), 100, 10000));
            a.barWidth = json_read::real(*j, "barWidth", a.barWidth);
            a.gap = json_read::real(*j, "gap", a.gap);
            a.radius = json_read::real(*j, "radius", a.radius);
            for (const Json& b : j->at("bars"))
                a.bars.push_back({json_read::real(b, "phase", 0), json_read::real(b, "low", 0.2),
                                  json_read::real(b, "high", 0.8)});
        } catch (const std::exception& e) {
            qCWarning(lcUiItemsMusicPlayer) << "playing animation not read:" << e.what();
        }
        // Three bars a third of a cycle apart stand in when none was read.
        if (a.bars.empty()) a.bars = {{0, 0.2, 0.8}, {0.33, 0.2, 0.8}, {0.66, 0.2, 0.8}};
        return a;
    }();
    return animation;
}

// The absolute sine repeats whenever t grows by 1, so the loop from 1 back to 0 shows no jump.
// With phase 0, low 0.2 and high 0.8, the height is 0.2 at t = 0 and 0.8 at t = 0.5.
std::vector<double> PlayingAnimation::heightsAt(double t) const {
    std::vector<double> out;
    for (const Bar& b : bars) {
        const double s = std::abs(std::sin(std::numbers::pi * (t + b.phase)));
        out.push_back(b.low + (b.high - b.low) * s);
    }
    return out;
}

MusicPlayerView::MusicPlayerView(const std::shared_ptr<MusicPlayer>& player, QWidget* parent)
    : ItemViewChild(player, parent), player_(player), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("musicPlayerView"));
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(PlayingAnimation::standard().periodMs);
    // -1 loops until stop() is called.
    animation_->setLoopCount(-1);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
    follow();
}

std::optional<ImagesList> MusicPlayerView::picture() const {
    const auto p = player_.lock();
    if (!p || p->isPlaying) return std::nullopt;
    return ImagesList::DeviceMusic;
}

bool MusicPlayerView::animating() const { return animation_->state() == QAbstractAnimation::Running; }

void MusicPlayerView::refresh() {
    follow();
    ItemViewChild::refresh();
}

// A player that is gone counts as not playing, so its animation stops too.
void MusicPlayerView::follow() {
    const auto p = player_.lock();
    const bool playing = p && p->isPlaying;
    if (playing && !animating()) animation_->start();
    if (!playing && animating()) animation_->stop();
}

void MusicPlayerView::paintEvent(QPaintEvent* e) {
    const auto p = player_.lock();
    if (!p) return;
    const ThemeManager& t = DialogOverlay::theme();
    {
        // This painter's scope ends before the base class paints, as a widget can have only one
        // active painter.
        QPainter painter(this);
        painter.fillRect(rect(), t.musicPlayerFace);
        if (p->isPlaying) {
            const PlayingAnimation& a = PlayingAnimation::standard();
            // On a 100 × 100 tile, side is 80. Three bars of width 0.2 with gap 0.1 take 3 * 16 +
            // 2 * 8 = 64, so they start at x = 18 and stand on y = 90.
            const double side = std::min(width(), height()) * 0.8;
            const double barW = side * a.barWidth;
            const double gap = side * a.gap;
            const auto n = static_cast<double>(a.bars.size());
            const double total = n * barW + (n - 1) * gap;
            double x = (width() - total) / 2;
            const double bottom = (height() + side) / 2;
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.musicPlayerBars);
            for (const double h : a.heightsAt(phase_)) {
                const QRectF bar(x, bottom - side * h, barW, side * h);
                painter.drawRoundedRect(bar, barW * a.radius, barW * a.radius);
                x += barW + gap;
            }
            return;
        }
    }
    ItemViewChild::paintEvent(e);
}

}  // namespace mahal
