/*
 * Keeps two positions, the chosen one and the one the main board holds, and draws them as pin and
 * house on a map. The chosen one starts from the computer's position and then follows the map's
 * centre; the board's comes from the building record, a time reply or a location the board has
 * accepted. A confirmed position waits in a queue for the board's reply, and reaches the building
 * record and the server once that reply accepts it.
 */
#include "ui/settings/location_tab.h"

#include "core/json.h"
#include "core/l10n/texts_items.h"
#include "core/l10n/texts_location.h"
#include "core/l10n/texts_settings.h"
#include "core/log/categories.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "protocol/commands/sys/system_commands.h"
#include "services/account_client.h"
#include "services/device_position.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "ui/settings/settings_parts.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/tile_map_view.h"
#include "ui/widgets/dialog_stack.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>

namespace mahal {

namespace {
using l10n_short::say;

constexpr int kLocationConfirmIcon = 30;

GeoPosition onMap(const GeoPoint& p) { return {p.latitude, p.longitude}; }
}  // namespace

// Without a precision, to_chars writes the fewest digits that read back as the same double,
// whatever the locale: 51.25 gives "51.25" and needs no change. A number whose fixed form does not
// fit in 64 characters, such as 1e100, comes back with an error and is written with 8 decimals
// instead.
QString LocationTab::coordinateText(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (error != std::errc()) return QString::number(value, 'f', 8);
    QString text = QString::fromLatin1(buffer, int(end - buffer));
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

LocationTab::LocationTab(std::int64_t buildingId, SettingsTabHost& dialog) : SettingsTab(buildingId, dialog) {
    Building* b = building();
    // The record's position counts only with its valid flag; otherwise board_ stays empty and no
    // house is drawn until a reply brings one.
    if (b && b->location && b->locationValid) board_ = b->location;
    auto& am = dialog.context().engine.services->authenticationManagement;
    times_ = connect(&am, &AuthenticationManagement::boardTimeReceived, this, &LocationTab::onBoardTime);
    locations_ = connect(&am, &AuthenticationManagement::boardLocationReceived, this, &LocationTab::onBoardLocation);
    connect(dialog.overlay(), &DialogOverlay::closed, this, &LocationTab::stopListening);
    DevicePosition::request(*context().engine.settings, this, [this](std::optional<GeoPoint> p) {
        if (!p) return;
        selected_ = p;
        moveMap(*p);
    });
    // Sent last, after the reply handlers are connected, so that even a prompt answer is heard.
    if (KnxDevice* main = b ? b->getDevice() : nullptr) CommandSender::dispatch(*main, COMM_SYS_GET_TIME());
}

LocationTab::~LocationTab() { stopListening(); }

// Runs when the overlay closes and again in the destructor; disconnecting a connection that is
// already gone does nothing.
void LocationTab::stopListening() {
    disconnect(times_);
    disconnect(locations_);
}

QString LocationTab::title() const { return say(texts::locationTitle); }

QList<QWidget*> LocationTab::barControls(QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* confirm = settingsIconButton(Icon::check, t.textColor, kLocationConfirmIcon, QStringLiteral("locationConfirm"),
                                       say(texts::locationConfirmTip), parent);
    connect(confirm, &QPushButton::clicked, this, &LocationTab::setLocation);
    return {confirm};
}

// page_ is set before the moves, since moveMap leaves the map alone without it. When both
// positions are known, the board's decides where the map opens.
QWidget* LocationTab::mainPage(QWidget* parent) {
    page_ = new LocationTabMain(*dialog().context().tiles, parent);
    connect(page_->map(), &TileMapView::viewChanged, this,
            [this](GeoPosition centre, int, bool) { onMapPositionChanged(centre); });
    // A position that came before the page (a source may answer at once).
    if (board_) moveMap(*board_);
    else if (selected_) moveMap(*selected_);
    refreshPage();
    return page_;
}

void LocationTab::refreshPage() {
    if (!page_) return;
    std::optional<GeoPosition> pin, house;
    if (selected_) pin = onMap(*selected_);
    if (board_) house = onMap(*board_);
    page_->map()->setMarkers(pin, house);
}

void LocationTab::moveMap(const GeoPoint& p) {
    if (page_) page_->map()->moveTo(onMap(p), kCloseZoom);
    refreshPage();
}

void LocationTab::onMapPositionChanged(const GeoPosition& centre) {
    selected_ = GeoPoint{centre.latitude, centre.longitude};
    refreshPage();
}

bool LocationTab::fromMainBoard(const QString& uid) const {
    const Building* b = building();
    const KnxDevice* main = b ? b->getDevice() : nullptr;
    return main && main->uid == uid;
}

void LocationTab::onBoardTime(const QString& uid, const Json& reply) {
    if (!fromMainBoard(uid)) return;
    try {
        const auto it = reply.find("location");
        // A missing valid field reads as 0, so the block counts only when the board says 1
        // outright.
        if (it == reply.end() || !it->is_object() || json_read::integer(*it, "valid", 0) != 1) return;
        const GeoPoint p{json_read::real(*it, "lat", 0.0), json_read::real(*it, "lng", 0.0)};
        board_ = p;
        moveMap(p);
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "location tab: a time answer's location not read:" << e.what();
    }
}

void LocationTab::setLocation() {
    if (!selected_) return;
    Building* b = building();
    KnxDevice* main = b ? b->getDevice() : nullptr;
    if (!main) return sayFailed(account().messages(), texts::noMainBoard);
    // Queued before the dispatch so that the reply finds its entry. Confirming A, moving the map
    // and confirming B leaves A, B here: the first reply takes A, the second B, wherever the map
    // stands by then.
    sent_.push_back(*selected_);
    CommandSender::dispatch(*main, COMM_SYS_SET_LOCATION(selected_->latitude, selected_->longitude));
}

void LocationTab::onBoardLocation(const QString& uid, const Json& reply) {
    if (!fromMainBoard(uid) || sent_.empty()) return;
    // The board answers its commands in order: this is the oldest one's.
    const GeoPoint accepted = sent_.front();
    // Taken off before the result is looked at: a refused position must leave the queue too, or
    // the next reply would be paired with it.
    sent_.pop_front();
    // Zero means taken; a reply without r reads as -1 and counts as refused.
    if (!reply.is_object() || json_read::integer(reply, "r", -1) != 0) {
        qCInfo(lcUiDialogs) << "location tab: the board did not take the location";
        return;
    }
    account().messages().display(say(texts::locationTitlePersian), say(texts::locationSaved));
    if (Building* b = building()) {
        b->location = accepted;
        b->locationValid = true;
    }
    board_ = accepted;
    refreshPage();
    setLocationToServer(accepted);
}

void LocationTab::setLocationToServer(const GeoPoint& position) {
    ApiManager api = account().request(Urls::editBuilding);
    api.parameters = Json{{"lat", coordinateText(position.latitude).toStdString()},
                          {"lng", coordinateText(position.longitude).toStdString()},
                          {"building_id", std::to_string(buildingId())}};
    QPointer<LocationTab> self(this);
    // The message service is captured apart from the tab, so the outcome is shown even when the
    // tab has gone; only the rebuild needs the tab.
    api.connect([self, messages = &account().messages()](const QString& reply) {
        if (answerMsg(reply) != QStringLiteral("ok")) {
            // The board holds the position; the server still has the old one.
            qCInfo(lcUiDialogs) << "location tab: the server did not take the location";
            messages->display(say(texts::locationTitle), say(texts::locationServerRefused));
            return;
        }
        messages->display(say(texts::locationTitle), say(texts::doneSuccessfully));
        if (self) self->dialog().rebuild();
    });
}

LocationTabMain::LocationTabMain(TileSource& tiles, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("locationTabMain"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    map_ = new TileMapView(tiles, this);
    col->addWidget(map_, 1);
}

}  // namespace mahal
