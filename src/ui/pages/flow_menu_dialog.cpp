/*
 * Fills a dialog with picture buttons for the selected building's features and opens the screen
 * behind each one. rebuild finds the user and the building, filters featureMenuEntries through
 * featureReachable, makes a button per entry with section and then calls layOut, which sets sizes,
 * pictures and grid cells. A button remembers the building's id and looks the building up again
 * when clicked, before it calls openFeature. featureReachable and openFeature read the same opener
 * table, and the cases the first accepts outright correspond to the built-in branches of the
 * second, so the two must be changed together.
 */
#include "ui/pages/flow_menu_dialog.h"


#include "core/l10n/texts_building.h"
#include "core/l10n/texts_dashboard.h"
#include "core/log/categories.h"
#include "core/log/logger_controller.h"
#include "model/building.h"
#include "model/item.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/shell_controllers.h"
#include "services/user_messages.h"
#include "ui/settings/devices_dialog.h"
#include "ui/dialogs/guest_manager_dialog.h"
#include "ui/dialogs/logger_dialog.h"
#include "ui/items/item_view_registry.h"
#include "ui/settings/building_settings_dialog.h"
#include "ui/context/controller_registry.h"
#include "ui/context/shell_context.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include "ui/theme/page_builders.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <map>

namespace mahal {

namespace {
using theme_metrics::m;

// Null entries in the list and items without a kind match nothing. An empty list of items
// therefore gives false.
bool holdsKind(const Building& b, std::initializer_list<ItemTypes> kinds) {
    for (const auto& item : b.items) {
        const auto k = item ? item->kind() : std::nullopt;
        if (k && std::find(kinds.begin(), kinds.end(), *k) != kinds.end()) return true;
    }
    return false;
}

// The pointer returned is not owned: it points into the building's item list and lives no longer
// than that item. It is null when no item has the kind.
Item* firstOfKind(const Building& b, ItemTypes kind) {
    for (const auto& item : b.items)
        if (item && item->kind() == kind) return item.get();
    return nullptr;
}

// Spacing between the buttons and their width-to-height ratio.
constexpr int kSpacing = 5;
constexpr double kRatio = 0.8;
constexpr int kLabelPx = 15;
}  // namespace

// Rights come from the building and roles from the user. With a null user the logs and shared
// items entries drop out, while the rest still depend on the building alone.
std::vector<BuildingFeature> featureMenuEntries(const Building& b, const User* user) {
    using F = BuildingFeature;
    const bool scenario = b.checkAccess(AccessTypes::Scenario);
    const bool music = holdsKind(b, {ItemTypes::MUSIC_PLAYER});
    const bool admin = user && user->isAdminRole();
    // The order of the rows is the order of the buttons, since the loop below copies the shown
    // ones from top to bottom. The microphone has no test of its own: it comes and goes with the
    // music player.
    const std::pair<F, bool> rows[] = {
        {F::Devices, true},
        {F::Programs, scenario},
        {F::Scenarios, scenario},
        {F::Security, b.checkAccess(AccessTypes::Security)},
        {F::Music, music},
        {F::Microphone, music},
        {F::Power, holdsKind(b, {ItemTypes::POWER})},
        {F::TempHum, holdsKind(b, {ItemTypes::Thermostat})},
        {F::Settings, b.checkAccess(AccessTypes::Settings)},
        {F::Guest, b.checkAccess(AccessTypes::Guest)},
        {F::Logs, admin || (user && user->isEmployee())},
        {F::Remotes, holdsKind(b, {ItemTypes::UniversalIRRemote, ItemTypes::UniversalRFRemote})},
        {F::SharedItems, admin},
    };
    std::vector<F> out;
    for (const auto& [f, shown] : rows)
        if (shown) out.push_back(f);
    return out;
}

// The switch has no default, so compilers can warn when a new feature lacks a label. The return
// after it only answers for a value outside the enum.
const Tr& featureLabel(BuildingFeature f) {
    using F = BuildingFeature;
    switch (f) {
    case F::Devices: return texts::featureDevices;
    case F::Programs: return texts::featurePrograms;
    case F::Scenarios: return texts::featureScenarios;
    case F::Security: return texts::featureSecurity;
    case F::Music: return texts::featureMusic;
    case F::Microphone: return texts::featureMicrophone;
    case F::Power: return texts::featurePower;
    case F::TempHum: return texts::featureTempHum;
    case F::Settings: return texts::featureSettings;
    case F::Guest: return texts::featureGuest;
    case F::Logs: return texts::featureLogs;
    case F::Remotes: return texts::featureRemotes;
    case F::SharedItems: return texts::featureSharedItems;
    }
    return texts::featureDevices;
}

ImagesList featurePicture(BuildingFeature f) {
    using F = BuildingFeature;
    switch (f) {
    case F::Devices: return ImagesList::Device;
    case F::Programs: return ImagesList::SmartScenario;
    case F::Scenarios: return ImagesList::Scenario;
    case F::Security: return ImagesList::RedShield;
    case F::Music: return ImagesList::Music;
    case F::Microphone: return ImagesList::Microphone;
    case F::Power: return ImagesList::Power;
    case F::TempHum: return ImagesList::TempHumidity;
    case F::Settings: return ImagesList::Settings;
    case F::Guest: return ImagesList::Team;
    case F::Logs: return ImagesList::Log;
    case F::Remotes: return ImagesList::Remote;
    case F::SharedItems: return ImagesList::SharedItem;
    }
    return ImagesList::Device;
}

// The areas that return true at once have a branch of their own in openFeature and need no opener.
// For the others the table must hold a key with a non-empty opener; a key with an empty one counts
// as absent.
bool featureReachable(const ShellContext& ctx, BuildingFeature feature) {
    using F = BuildingFeature;
    switch (feature) {
    case F::Devices:
    case F::Power:
    case F::TempHum:
    case F::Settings:
    case F::Guest:
    case F::Logs: return true;
    default: break;
    }
    const auto it = ctx.openers.features.find(feature);
    return it != ctx.openers.features.end() && it->second;
}

// The opener table is asked first, so an opener registered for an area replaces its built-in
// screen. The branches below are reached only without one.
void openFeature(ShellContext& ctx, BuildingFeature feature, Building& building, QWidget* owner) {
    if (auto it = ctx.openers.features.find(feature); it != ctx.openers.features.end() && it->second) {
        it->second(building, owner);
        return;
    }
    using F = BuildingFeature;
    if (feature == F::Guest) {
        openDialog<GuestManagerDialog>(owner, ctx, building);
        return;
    }
    if (feature == F::Devices) {
        openDialog<DevicesDialog>(owner, ctx, building);
        return;
    }
    // The controller is dereferenced when the dialog is made, so its registration is tested first.
    if (feature == F::Logs && ctx.controllers && ctx.controllers->isRegistered<LoggerController>()) {
        openDialog<LoggerDialog>(owner, *ctx.controllers->find<LoggerController>(), int(building.id));
        return;
    }
    // openDialog takes the building's own handle to the item and not the raw pointer that
    // firstOfKind returns, so the loop searches for the handle that holds it. If openDialog
    // answers false, the function goes on to the log line at the end.
    if (feature == F::Power || feature == F::TempHum) {
        Item* item = firstOfKind(building, feature == F::Power ? ItemTypes::POWER : ItemTypes::Thermostat);
        for (const auto& held : building.items)
            if (held.get() == item && ctx.itemViews->openDialog(held, owner)) return;
    }
    if (feature == F::Settings) {
        openDialog<BuildingSettingsDialog>(owner, ctx, building);
        return;
    }
    qCInfo(lcUiDialogs) << "feature" << int(feature) << "has no screen in this shell";
}

// A landscape window of 1280 × 720 gives 450 × 576: the width meets its cap, as 0.9 × 1280 is
// 1152, while 0.8 × 720 stays below 600. A portrait window of 400 × 900 gives 360 × 720, under
// both caps.
QSize FlowMenuDialog::landscapeSize(QSize w) { return {capped(w.width(), 0.9, 450), capped(w.height(), 0.8, 600)}; }
QSize FlowMenuDialog::portraitSize(QSize w) { return {capped(w.width(), 0.9, 450), capped(w.height(), 0.8, 800)}; }

FlowMenuDialog::FlowMenuDialog(ShellContext& ctx)
    : BaseDialogStructure({.title = QStringLiteral(" "), .portraitSize = portraitSize, .landscapeSize = landscapeSize}),
      ctx_(ctx) {
    setObjectName(QStringLiteral("flowMenuDialog"));
    auto* col = new QVBoxLayout(content());
    col->setContentsMargins(0, 0, 0, 0);
    // A transparent scroll body: the dialog's rounded surface shows through.
    QWidget* body = page::scrollBody(col, QStringLiteral("featureGrid"));
    // In a QScrollArea the body's parent is the viewport and the viewport's parent is the area,
    // hence two steps up. If scrollBody put another widget in between, the cast would give null
    // and the next line would crash.
    scroll_ = qobject_cast<QScrollArea*>(body->parentWidget()->parentWidget());
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_ = new QGridLayout(body);
    grid_->setContentsMargins(kSpacing, kSpacing, kSpacing, kSpacing);
    grid_->setSpacing(kSpacing);
    // The buttons follow the width the grid has.
    scroll_->viewport()->installEventFilter(this);
    if (ctx_.controllers && ctx_.controllers->isRegistered<BuildingController>())
        connect(ctx_.controllers->find<BuildingController>(), &BuildingController::changed, this,
                &FlowMenuDialog::rebuild);
    rebuild();
}

// The old buttons go through deleteLater because a rebuild can arrive while the click handler of
// one of them is still running, for instance when a dialog opened from it changes the building.
void FlowMenuDialog::rebuild() {
    for (QPushButton* b : sections_) b->deleteLater();
    sections_.clear();
    entries_.clear();
    const User* u = ctx_.engine.auth->user();
    Building* b = nullptr;
    if (u) {
        int selected = 0;
        if (ctx_.controllers && ctx_.controllers->isRegistered<BuildingController>())
            selected = ctx_.controllers->find<BuildingController>()->selectedBuildingId();
        b = u->findBuilding(selected);
    }
    // This must be set before section runs, as each button copies the id into its click handler.
    buildingId_ = b ? b->id : 0;
    if (b) {
        for (BuildingFeature f : featureMenuEntries(*b, u))
            if (featureReachable(ctx_, f)) entries_.push_back(f);
        for (BuildingFeature f : entries_) sections_ << section(f);
    }
    // Zero means not laid out yet. It stays zero if layOut returns early because the viewport has
    // no width.
    columns_ = 0;
    layOut();
}

// Makes a button without size or pixmap, as the cell size is not known here. The picture's enum
// value is stored as a property on its label, from which layOut draws it at the right size each
// time.
QPushButton* FlowMenuDialog::section(BuildingFeature feature) {
    const ThemeManager& t = theme();
    auto* button = new QPushButton(grid_->parentWidget());
    button->setObjectName(QStringLiteral("featureSection"));
    t.applyButton(button, t.simpleButtonStyle);
    auto* col = new QVBoxLayout(button);
    col->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    col->setSpacing(m.tight);
    auto* picture = new QLabel(button);
    picture->setObjectName(QStringLiteral("featurePicture"));
    picture->setAlignment(Qt::AlignCenter);
    // The labels cover the button, so they let mouse events through; otherwise they could take the
    // press meant for it.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setProperty("picture", int(featurePicture(feature)));
    col->addWidget(picture, 1);
    auto* label = new FitLabel(AppLocalizations::current().text(featureLabel(feature)), kLabelPx, button);
    label->setObjectName(QStringLiteral("featureLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(label);
    const std::int64_t id = buildingId_;
    // The Building object may have been replaced since the button was made, so only the id is
    // captured. If the user is gone or no longer has that building, the click does nothing.
    connect(button, &QPushButton::clicked, this, [this, feature, id] {
        const User* u = ctx_.engine.auth->user();
        if (Building* b = u ? u->findBuilding(id) : nullptr) openFeature(ctx_, feature, *b, this);
    });
    return button;
}

// The dialog's own shape picks the column count. A viewport 450 wide with 3 columns leaves 450 -
// 10 - 10 = 430 after margins and gaps, so a button is 143 wide and, at 143 / 0.8, 178 high. With
// 4 columns, 425 is left and a button is 106 × 132.
void FlowMenuDialog::layOut() {
    const int columns = width() > height() ? 4 : 3;
    const int width = scroll_->viewport()->width();
    // Without a width yet the grid is left as it is; a later resize of the dialog or the viewport
    // calls this again.
    if (width <= 0) return;
    const int inner = width - 2 * kSpacing - (columns - 1) * kSpacing;
    const int w = std::max(1, inner / columns);
    const int h = int(w / kRatio);
    // All buttons leave the grid before any is put back, because a new column count moves them to
    // other cells. removeWidget neither deletes nor hides them.
    for (QPushButton* b : sections_) grid_->removeWidget(b);
    for (int i = 0; i < sections_.size(); ++i) {
        QPushButton* b = sections_[i];
        b->setFixedSize(w, h);
        // Three gaps are kept free for the margins and the label, and the floor of 1 keeps the
        // pixmap request from being empty on a tiny button.
        const int side = std::max(1, std::min(w, h) - 3 * m.gap);
        auto* picture = b->findChild<QLabel*>(QStringLiteral("featurePicture"));
        picture->setPixmap(imagePixmap(ImagesList(picture->property("picture").toInt()), QSize(side, side)));
        grid_->addWidget(b, i / columns, i % columns, Qt::AlignTop);
    }
    // The row count rounded up is the index of the first empty row, which takes the spare height
    // and keeps the buttons at the top. With 7 buttons in 3 columns, (7 + 2) / 3 = 3: rows 0 to 2
    // are filled and row 3 stretches.
    grid_->setRowStretch(int((sections_.size() + columns - 1) / columns), 1);
    columns_ = columns;
}

void FlowMenuDialog::resizeEvent(QResizeEvent* e) {
    BaseDialogStructure::resizeEvent(e);
    layOut();
}

// A vertical scroll bar can narrow the viewport while the dialog keeps its size, so resizeEvent
// alone would miss it. The event is only observed here; the base class decides whether it goes on.
bool FlowMenuDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize) layOut();
    return BaseDialogStructure::eventFilter(watched, e);
}

}  // namespace mahal
