/*
 * Shows a bottom sheet of sliders that edit one Volume record, either the one given in the call or
 * the player's own. A moved slider writes into the record first, then send() passes the record's
 * levels to the player and tells the caller. In the other direction a timer copies the record into
 * the three tone sliders, so changes made elsewhere appear while the sheet is open. The region
 * sliders are filled once, on construction, and the timer leaves them alone.
 */
#include "ui/music/volume_sheet.h"

#include "core/l10n/texts_music_page.h"
#include "model/building.h"
#include "model/items/music_player/music_player.h"
#include "protocol/commands/audio/audio_commands.h"
#include "ui/music/music_widgets.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <set>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;

// Returns a reference, so callers both read and write through it. A channel number other than 2, 3
// or 4 lands on ch1.
std::int64_t& level(Volume& v, std::int64_t channel) {
    switch (channel) {
    case 2: return v.ch2;
    case 3: return v.ch3;
    case 4: return v.ch4;
    default: return v.ch1;
    }
}

bool& enabled(Volume& v, std::int64_t channel) {
    switch (channel) {
    case 2: return v.ch2Enabled;
    case 3: return v.ch3Enabled;
    case 4: return v.ch4Enabled;
    default: return v.ch1Enabled;
    }
}

}  // namespace

// The window's size, capped at 600 by 520: a 1280 by 800 window gives 600 by 520, a 400 by 500 one
// keeps 400 by 500.
QSize MusicPlayerVolumeWidget::sheetSize(QSize w) { return {std::min(w.width(), 600), std::min(w.height(), 520)}; }

MusicPlayerVolumeWidget::MusicPlayerVolumeWidget(VolumeSheetCall call)
    : BaseDialogStructure({.title = say(texts::musicVolumeSetting),
                           .bottomSheet = true,
                           .portraitSize = sheetSize,
                           .landscapeSize = sheetSize}),
      call_(std::move(call)), player_(call_.player) {
    setObjectName(QStringLiteral("volumeSheet"));
    auto* outer = new QVBoxLayout(content());
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* body = page::scrollBody(outer, QStringLiteral("volumeSheetBody"));
    auto* col = page::column(body, m.gap, QMargins(m.blockGap, m.gap, m.blockGap, m.gap));
    // Without a player the sheet stays empty: no slider is made, no handler connected and the
    // timer never starts, so the handlers below can use player_ unchecked.
    if (!player_) return;
    Volume& v = record();
    // Slot c - 1 holds the level of channel c; the region sliders take their starting values from
    // here.
    for (std::int64_t c = 1; c <= 4; ++c) channelValues_[std::size_t(c - 1)] = double(level(v, c));
    // The tone: three upright sliders, left to right.
    auto* tone = new QWidget(body);
    tone->setObjectName(QStringLiteral("toneSliders"));
    tone->setLayoutDirection(Qt::LeftToRight);
    auto* grid = new QGridLayout(tone);
    grid->setContentsMargins(0, 0, 0, 0);
    // The slider pointer is taken by reference so that the member itself is set; tick() and the
    // handlers need it.
    const auto slider = [&](MusicSlider*& s, const Tr& caption, double max, const QString& name, int column) {
        s = new MusicSlider(Qt::Vertical, 0, max, tone);
        s->setObjectName(name);
        s->setFixedHeight(160);
        grid->addWidget(s, 0, column, Qt::AlignHCenter);
        grid->addWidget(page::plainLabel(say(caption), tone, {.align = Qt::AlignCenter}), 1, column);
    };
    slider(bass_, texts::musicBass, 15, QStringLiteral("bassSlider"), 0);
    slider(main_, texts::musicMain, 60, QStringLiteral("mainSlider"), 1);
    slider(treble_, texts::musicTreble, 15, QStringLiteral("trebleSlider"), 2);
    col->addWidget(tone);
    // tick() passes the slider's current value to shownPosition, so the slider needs a position
    // before the first tick.
    main_->setValue(double(v.sliderPosition()));
    tick();
    // The cast drops the fraction: 7.9 is stored and sent as 7, and the next tick moves the slider
    // to 7.
    connect(bass_, &MusicSlider::moved, this, [this](double x) {
        record().bass = std::int64_t(x);
        send();
    });
    connect(treble_, &MusicSlider::moved, this, [this](double x) {
        record().treble = std::int64_t(x);
        send();
    });
    // The position goes through setMasterLog instead of being stored as it is, and tick() turns
    // master back into a position with shownPosition.
    connect(main_, &MusicSlider::moved, this, [this](double x) {
        record().setMasterLog(x);
        send();
    });
    // The regions.
    col->addWidget(page::plainLabel(say(texts::musicRegions), body, {.points = m.subtitlePt, .bold = true}));
    const Building* b = player_->getBuilding();
    std::set<std::int64_t> seen;
    for (const MusicChannel& c : player_->channels) {
        // One row per region, made from its first channel. Channels in regions 5, 5, 0 and 7 give
        // rows for 5 and 7; region 0 never gets one, and a reg other than -1 leaves only that
        // region.
        if (!seen.insert(c.regionId).second) continue;
        if (c.regionId == 0 || (call_.reg != -1 && c.regionId != call_.reg)) continue;
        auto* row = new QWidget(body);
        row->setObjectName(QStringLiteral("regionRow%1").arg(c.regionId));
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 0, 0, 0);
        if (call_.scenarioMode) {
            auto* tickBox = new QCheckBox(row);
            tickBox->setObjectName(QStringLiteral("regionEnabled%1").arg(c.regionId));
            bool on = true;
            for (const MusicChannel& o : player_->channels)
                if (o.regionId == c.regionId) on = enabled(v, o.channel);  // the last one decides
            tickBox->setChecked(on);
            const std::int64_t region = c.regionId;
            // Sets the flag on every channel of the region, so channels that differed before agree
            // after a toggle. Nothing is sent to the player here; only the caller is told.
            connect(tickBox, &QCheckBox::toggled, this, [this, region](bool value) {
                for (const MusicChannel& o : player_->channels)
                    if (o.regionId == region) enabled(record(), o.channel) = value;
                if (call_.changed) call_.changed();
            });
            r->addWidget(tickBox);
            ticks_ << tickBox;
        }
        auto* name = page::plainLabel(b ? c.getRegName(*b) : QString(), row);
        name->setMinimumWidth(90);
        r->addWidget(name);
        auto* s = new MusicSlider(Qt::Horizontal, 0, 100, row);
        s->setObjectName(QStringLiteral("regionSlider%1").arg(c.regionId));
        s->setLayoutDirection(Qt::LeftToRight);
        // The clamp keeps the index within the four slots: channel 3 reads slot 2, channel 0 reads
        // slot 0.
        s->setValue(channelValues_[std::size_t(std::clamp<std::int64_t>(c.channel, 1, 4) - 1)]);
        // Copied out because the handler runs long after the loop's reference c is gone.
        const std::int64_t region = c.regionId, channel = c.channel;
        connect(s, &MusicSlider::moved, this, [this, region, channel](double x) { regionMoved(region, channel, x); });
        r->addWidget(s, 1);
        col->addWidget(row);
        regions_ << s;
    }
    col->addStretch(1);
    // Started last, when every slider that tick() touches exists.
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &MusicPlayerVolumeWidget::tick);
    timer_.start();
    connect(this, &DialogOverlay::closed, &timer_, &QTimer::stop);
}

// The handlers ask for the record each time instead of keeping a reference. When the call brings
// no volume, player_ must not be null.
Volume& MusicPlayerVolumeWidget::record() const { return call_.volume ? *call_.volume : player_->volume; }

// Expects the record to be changed already. The player's current on state goes along unchanged.
void MusicPlayerVolumeWidget::send() {
    // The levels of the record worked on; the player's own record is not
    // replaced by a step's.
    player_->sendCommand(COMM_AUDIO_SET_OPTIONS(player_->on, record().levels()));
    if (call_.changed) call_.changed();
}

void MusicPlayerVolumeWidget::regionMoved(std::int64_t regionId, std::int64_t channel, double x) {
    Volume& v = record();
    // Each channel's own volume scales the slider as a percentage, and the fraction is cut: x = 75
    // with volume 50 gives 37.5, stored as 37. Channels of one region can therefore get different
    // levels from one move.
    for (const MusicChannel& c : player_->channels)
        if (c.regionId == regionId) level(v, c.channel) = std::int64_t(std::trunc(x * double(c.volume) / 100.0));
    // Keeps the slider's unscaled position, not the scaled level written above.
    channelValues_[std::size_t(std::clamp<std::int64_t>(channel, 1, 4) - 1)] = x;
    send();
}

void MusicPlayerVolumeWidget::tick() {
    if (!player_ || !main_) return;
    const Volume& v = record();
    // A master above the Main range shows at its top.
    main_->setValue(Volume::shownPosition(v.master, main_->value()));
    bass_->setValue(double(v.bass));
    treble_->setValue(double(v.treble));
}

void installVolumeSheet(ShellContext& ctx) {
    ctx.openers.volumeSheet = [](VolumeSheetCall call) {
        if (!call.player) return;
        // Read out before call is moved from, so the owner doesn't depend on when the move
        // happens.
        QWidget* owner = call.owner;
        openDialog<MusicPlayerVolumeWidget>(owner, std::move(call));
    };
}

}  // namespace mahal
