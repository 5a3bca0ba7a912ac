/*
 * Turns the panel's zones into a list of rows and a tap on a row into a switch request to the
 * board. The constructor lays out the header card and the scroll area once; refresh() then
 * discards the rows and builds them again from the panel the session holds at that moment.
 * tapped() looks the panel up anew by the same two ids, so the page keeps no pointer into the
 * model between calls. Both read zones the same way, from the board's list first and the options'
 * list when that is empty.
 */
#include "ui/items/security/regions_tab.h"

#include "core/l10n/texts_common.h"
#include "core/l10n/texts_security.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/items/security/security.h"
#include "model/knx_device.h"
#include "services/user_messages.h"
#include "ui/items/security/security_pages.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;

namespace {

constexpr int kRowHeight = 50;

// Whether the zones can be switched: the panel is not armed and its board
// is reachable.
bool live(const Security& panel) {
    // Status 1 is the armed state; SecurityDialog::redraw() tests the same value.
    if (panel.status == 1) return false;
    const KnxDevice* board = panel.getDevice();
    // A panel without a device counts as unreachable, as does any connection mode other than the
    // two below.
    if (!board) return false;
    const ConnectionMode mode = board->connectionMode();
    return mode == ConnectionMode::Local || mode == ConnectionMode::Internet;
}

// The sensor is looked up in the building, so a null building gives the same "unknown" text as a
// zone without a sensor. A sensor with an empty title is shown by its name.
QString sensorName(const SecurityZone& zone, const Building* building) {
    const PirSensor* sensor = building ? zone.getSensor(*building) : nullptr;
    if (!sensor) return say(texts::securityZoneUnknown);
    const QString t = sensor->title();
    return t.isEmpty() ? sensor->name() : t;
}

}  // namespace

RegionsTab::RegionsTab(ShellContext& ctx, std::int64_t buildingId, std::int64_t panelId, QWidget* parent)
    : SecurityPage(parent), ctx_(ctx), buildingId_(buildingId), panelId_(panelId) {
    setObjectName(QStringLiteral("regionsTab"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, m.gap, QMargins());
    auto* card = new SecurityCard(QStringLiteral("securityZonesCard"), this);
    auto* cardCol = page::column(card, 0, QMargins(m.gap, m.gap, m.gap, m.gap));
    auto* header = page::plainLabel(say(texts::securityZones), card,
                                    {.points = m.subtitlePt, .color = t.textColor, .align = Qt::AlignCenter});
    header->setObjectName(QStringLiteral("securityZonesTitle"));
    cardCol->addWidget(header);
    col->addWidget(card);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("securityZonesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"
                                         "QWidget#securityZonesList{background:transparent;}"));
    list_ = new QWidget(scroll);
    list_->setObjectName(QStringLiteral("securityZonesList"));
    scroll->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    listColumn_ = page::column(list_, m.gap / 2, QMargins());
    // The stretch stays the last item: refresh() inserts rows ahead of it, which keeps a short
    // list packed at the top.
    listColumn_->addStretch(1);
    scroll->setWidget(list_);
    col->addWidget(scroll, 1);
    // Must come last, since refresh() uses list_ and listColumn_.
    refresh();
}

void RegionsTab::refresh() {
    // deleteLater() keeps a button alive until control is back in the event loop, so a refresh
    // reached from a row's own click handler does not destroy the sender under it. hide() takes
    // the old row off the screen in the meantime.
    for (Row& r : rows_) {
        listColumn_->removeWidget(r.button);
        r.button->hide();
        r.button->deleteLater();
    }
    // Cleared before the lookup, so a panel that is gone leaves an empty list and no dangling row
    // pointers.
    rows_.clear();
    const auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
    if (!panel) return;
    const Building* building = panel->getBuilding();
    // Must run before the choice below, which binds a reference to one of the two lists. With 3
    // entries in zones and 8 in sensors there are 3 rows; with zones empty there are 8.
    if (panel->zones.empty()) panel->fillOptions();
    const std::vector<SecurityZone>& shown = panel->zones.empty() ? panel->sensors : panel->zones;
    const bool canSwitch = live(*panel);
    const ThemeManager& t = DialogOverlay::theme();
    int at = 0;
    for (const SecurityZone& zone : shown) {
        Row row;
        row.zoneId = zone.id;
        row.button = new QPushButton(list_);
        row.button->setObjectName(QStringLiteral("zone%1").arg(zone.id));
        row.button->setFixedHeight(kRowHeight);
        t.applyButton(row.button, t.simpleButtonStyle);
        auto* line = new QHBoxLayout(row.button);
        line->setContentsMargins(m.gap, 0, m.gap, 0);
        line->setSpacing(m.gap);
        row.toggle = new ToggleSwitch(QStringLiteral("zoneSwitch%1").arg(zone.id), row.button);
        row.toggle->setChecked(zone.status == 1);
        line->addWidget(row.toggle);
        row.name = new FitLabel(sensorName(zone, building), 20, row.button);
        row.name->setObjectName(QStringLiteral("zoneName%1").arg(zone.id));
        // The label lets the mouse through, so a press on the name reaches the button beneath it;
        // the fault mark does the same.
        row.name->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(row.name, 1);
        if (zone.fault) {
            row.fault = new QLabel(row.button);
            row.fault->setObjectName(QStringLiteral("zoneFault%1").arg(zone.id));
            row.fault->setPixmap(lineIcon(LineIcon::error, t.errorColor, m.iconButton).pixmap(m.iconButton));
            row.fault->setAttribute(Qt::WA_TransparentForMouseEvents);
            line->addWidget(row.fault);
        }
        // Disabling the button also disables the switch, which is its child.
        row.button->setEnabled(canSwitch);
        // The handlers outlive this loop, so they take a copy of the id and not the reference to
        // the zone.
        const std::int64_t id = zone.id;
        connect(row.button, &QPushButton::clicked, this, [this, id] { tapped(id); });
        // The switch takes its own mouse presses, which therefore never click the button; it needs
        // its own connection to reach tapped().
        connect(row.toggle, &QAbstractButton::clicked, this, [this, id] { tapped(id); });
        listColumn_->insertWidget(at++, row.button);
        rows_.push_back(row);
    }
}

void RegionsTab::tapped(std::int64_t zoneId) {
    const auto panel = findSecurityPanel(*ctx_.engine.session, buildingId_, panelId_);
    if (!panel) return;
    // The switch shows the reported state until the board answers.
    const std::vector<SecurityZone>& shown = panel->zones.empty() ? panel->sensors : panel->zones;
    const auto zone = std::find_if(shown.begin(), shown.end(), [zoneId](const SecurityZone& z) { return z.id == zoneId; });
    if (zone == shown.end()) return;
    // A click may have flipped the switch already, so it is put back to the stored status.
    // setChecked() does not emit clicked, so this cannot call tapped() again.
    for (Row& r : rows_)
        if (r.zoneId == zoneId) r.toggle->setChecked(zone->status == 1);
    // Asked again here because the panel may have been armed or lost its connection since the rows
    // were built.
    if (!live(*panel)) return;
    const bool on = zone->status == 1;
    const auto onCount = std::count_if(panel->zones.begin(), panel->zones.end(),
                                       [](const SecurityZone& z) { return z.status == 1; });
    // With two zones on, the count is 2 and one of them may go off; with one left, the count is 1
    // and the tap ends in the warning.
    if (on && onCount <= 1) {
        ctx_.engine.messages->display(say(texts::warning), say(texts::securityLastZone));
        return;
    }
    try {
        // The request is the opposite of the stored status, not of what the switch showed: a zone
        // with status 1 is asked for 0.
        panel->setSecurityRegionState(zoneId, on ? 0 : 1);
    } catch (const std::exception& e) {
        qCWarning(lcUiItemsSecurity) << "zone" << zoneId << "of panel" << panel->id << "not switched:" << e.what();
    }
}

}  // namespace mahal
