// The building page's parts (BuildingPage::make*): the app bar with the
// connection status, or the recording form's, and the body: one region's
// controls inline, the region grid or the floor plan, with the flow menu.
#include "ui/pages/building_page.h"

#include "core/shown_name.h"
#include "ui/settings/manual_connection_dialog.h"

#include "core/duration.h"
#include "core/l10n/texts_building.h"
#include "core/l10n/texts_dashboard.h"
#include "model/session.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/pages/building_page_internal.h"
#include "ui/pages/flow_menu.h"
#include "ui/pages/region_view.h"
#include "ui/pages/ticket_conversation_page.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/connection_status.h"
#include "ui/images/line_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTransform>

#include <algorithm>

namespace mahal {

namespace {

// Width over height. makeContent divides by it, so a tile is taller than it is wide: a width of
// 160 gives a height of 200.
constexpr double kBuildingTileRatio = 0.8;

using page::barButton;

// Matches by id, not by object, and passes over null entries in the list.
bool isBuildingUser(const Building& b, const User& u) {
    return std::any_of(b.users.begin(), b.users.end(), [&](const auto& bu) { return bu && bu->id == u.id; });
}

// The building keeps this time in minutes, while Time is built from milliseconds, hence the
// product.
QString accessTime(const Building& b) {
    return Time::fromMilliseconds(b.employeeAccessMinutes * Time::kMinute).getTimeString();
}

// The one region with items, when exactly one region of the building has.
std::shared_ptr<Region> singleRegion(const Building& b) {
    // Looks through every floor, not only the selected one. The count must run on after the first
    // hit, since a second region with items turns the answer to null, just as having none does.
    std::shared_ptr<Region> found;
    int count = 0;
    for (const auto& r : b.regions)
        if (r && regionHoldsItems(*r, b)) {
            if (!found) found = r;
            ++count;
        }
    return count == 1 ? found : nullptr;
}

}  // namespace

// Gives one of two kinds of widget: the real status when the building has a main board, else an
// empty square. statusIsCurrent tells them apart by their class, so the empty one must not become
// a ConnectionStatus.
QWidget* BuildingPage::makeStatus(Building& b, QWidget* parent) {
    if (const KnxDevice* main = b.getDevice()) {
        auto* s = new ConnectionStatus(*main, std::nullopt, parent);
        s->setObjectName(QStringLiteral("connectionStatus"));
        return s;
    }
    auto* space = new QWidget(parent);
    space->setObjectName(QStringLiteral("noConnectionStatus"));
    space->setFixedSize(m.noBoardStatus, m.noBoardStatus);
    return space;
}

// Tells whether the status in the bar still looks as a new one would. It compares the picture and
// the number of lit bars, not the raw signal, so a change of signal that lights the same bars
// still counts as current.
bool BuildingPage::statusIsCurrent(const Building& b) const {
    if (!status_) return false;
    // Null for the empty square as well, which is how the checks below know which kind is on show.
    const auto* shown = qobject_cast<const ConnectionStatus*>(status_);
    const KnxDevice* main = b.getDevice();
    if (!main) return !shown;
    return shown && shown->picture() == ConnectionStatus::pictureFor(main->connectionMode(), main->connType) &&
           shown->lit() == ConnectionStatus::litBars(main->signal);
}

// Builds a whole new bar for one of two forms. While recording it has the done and close buttons
// and the scenario's name; otherwise it has the back and refresh buttons and the connection
// status. The buttons are put in members as they are made, so the members of the other form get no
// widget from this call.
QWidget* BuildingPage::makeAppBar(Building& b) {
    const ThemeManager& t = page::theme(ctx_);
    const auto& loc = AppLocalizations::current();
    Auth& auth = *ctx_.engine.auth;
    const User* u = auth.user();
    const bool recording = b.scenarioMode;
    const auto [bar, row] = page::appBar(this, t, *ctx_.engine.auth);

    // The recording form makes no back button, so the member must not go on pointing at the one of
    // an earlier bar.
    back_ = nullptr;
    if (recording) {
        done_ = barButton(lineIcon(LineIcon::check, t.textColor, m.menuIcon), loc.text(texts::recordingDone),
                          QStringLiteral("doneButton"), bar);
        connect(done_, &QPushButton::clicked, this, &BuildingPage::askScenarioName);
        row->addWidget(done_);
    } else {
        // A guest gets the logout picture in place of the arrow, though both run back(). With no
        // user at all the arrow is shown.
        const bool guest = u && (u->guest || u->isGuest());
        QIcon icon = lineIcon(guest ? LineIcon::logout : LineIcon::arrowBack, t.textColor, m.menuIcon);
        // The arrow has to point to where the reading starts, so it is mirrored by hand for
        // right-to-left languages. The logout picture stays as drawn.
        if (!guest && layoutDirection() == Qt::RightToLeft)
            icon = QIcon(icon.pixmap(m.menuIcon, m.menuIcon).transformed(QTransform().scale(-1, 1)));
        back_ = barButton(icon, loc.text(texts::buildingBack), QStringLiteral("backButton"), bar);
        connect(back_, &QPushButton::clicked, this, &BuildingPage::back);
        row->addWidget(back_);
    }
    // The name's start only, and no width asked for it: a name of any
    // length leaves the bar, and the window, their own size.
    title_ = page::plainLabel(shownName(recording && b.recordingScenario ? b.recordingScenario->name : b.name), bar,
                              {.points = m.titlePt, .color = t.textColor});
    title_->setSizePolicy(QSizePolicy::Ignored, title_->sizePolicy().verticalPolicy());
    title_->setObjectName(QStringLiteral("buildingTitle"));
    // As its own width is ignored, the title lives on this stretch: it gets what the buttons
    // leave.
    row->addWidget(title_, 1);

    // Tickets, with a dot while one is unread.
    auto* tickets = barButton(lineIcon(LineIcon::headset, b.hasNewTicket ? t.accent : t.textColor, m.menuIcon),
                              loc.text(texts::ticketsTooltip), QStringLiteral("ticketsButton"), bar);
    tickets->setProperty("badge", b.hasNewTicket);
    // Keeps the id and not the building, which may be gone or replaced by the time of the press.
    // With no user or no such building the press does nothing.
    connect(tickets, &QPushButton::clicked, this, [this, id = b.id] {
        if (const User* user = ctx_.engine.auth->user())
            if (const Building* building = user->findBuilding(id)) openTicketConversation(ctx_, *building);
    });
    row->addWidget(tickets);
    // A choice of floors is offered only when there are several and at least one region, on
    // whichever floor, is allowed.
    const bool anyAllowed =
        std::any_of(b.regions.begin(), b.regions.end(), [](const auto& r) { return r && r->allowed; });
    if (b.floors.size() > 1 && anyAllowed) {
        floor_ = barButton(lineIcon(LineIcon::stairs, t.textColor, m.menuIcon), loc.text(texts::selectFloor),
                           QStringLiteral("floorButton"), bar);
        connect(floor_, &QPushButton::clicked, this, &BuildingPage::openFloorPicker);
        row->addWidget(floor_);
    }
    // In portrait the floor's name is written by makeContent instead, above the tiles.
    if (landscape() && b.floors.size() > 1 && b.selectedFloor) {
        auto* name = page::plainLabel(b.selectedFloor->name, bar, {.color = t.textColor});
        name->setObjectName(QStringLiteral("floorName"));
        row->addWidget(name);
    }
    auto* help = barButton(lineIcon(LineIcon::help, t.textColor, m.menuIcon), loc.text(texts::helpTooltip),
                           QStringLiteral("helpButton"), bar);
    connect(help, &QPushButton::clicked, this, [this] { showHelp(ctx_, this, QStringLiteral("general")); });
    row->addWidget(help);
    if (!recording) {
        refresh_ = barButton(lineIcon(LineIcon::sync, t.textColor, m.statusIcon), loc.text(texts::refreshTooltip),
                             QStringLiteral("refreshButton"), bar);
        // This picture is drawn at another size than the menu icons, so the button's icon size has
        // to be set to match it.
        refresh_->setIconSize(QSize(m.statusIcon, m.statusIcon));
        connect(refresh_, &QPushButton::clicked, this, &BuildingPage::refresh);
        row->addWidget(refresh_);
        // The status sits in a holder with a layout of its own, so that another one can take its
        // place without disturbing the order of the bar's row.
        statusHolder_ = new QWidget(bar);
        auto* holder = new QHBoxLayout(statusHolder_);
        holder->setContentsMargins(0, 0, 0, 0);
        status_ = makeStatus(b, statusHolder_);
        holder->addWidget(status_);
        row->addWidget(statusHolder_);
    } else {
        close_ = barButton(lineIcon(LineIcon::close, t.textColor, m.menuIcon), loc.text(texts::recordingClose),
                           QStringLiteral("closeRecordingButton"), bar);
        connect(close_, &QPushButton::clicked, this, &BuildingPage::endRecording);
        row->addWidget(close_);
    }
    // An employee who is also on the building's own list of users gets no access time here. In
    // portrait the time stands beside the floor's name, in makeContent.
    if (!recording && landscape() && u && b.isEmployee() && !isBuildingUser(b, *u)) {
        auto* time = page::button(t, accessTime(b), bar);
        time->setObjectName(QStringLiteral("accessTime"));
        row->addWidget(time);
    }
    row->addSpacing(2 * m.gap);
    return bar;
}

// Chooses between three arrangements. Portrait puts the content above a horizontal strip;
// landscape with a plan ready puts the floor map beside a vertical strip; landscape without one
// puts the strip to the left of the content. With a plan makeContent is not called, so no tiles,
// scroll area or inline region are made.
QWidget* BuildingPage::makeBody(Building& b) {
    const ThemeManager& t = page::theme(ctx_);
    const User* u = ctx_.engine.auth->user();
    const bool guest = u && (u->guest || u->isGuest());
    // Guests get no flow menu, nor does a recording; flow_ is then not set by this call.
    const bool withMenu = !guest && !b.scenarioMode;
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("buildingBody"));
    // Has the plain widget paint the style sheet's background. The sheet names the widget by id so
    // that the colour does not spread to its children.
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(
        QStringLiteral("#buildingBody{background-color:%1;}").arg(ThemeManager::css(t.buildingBackground)));
    const QSize win = space();
    if (!landscape()) {
        auto* col = page::column(body, 0, QMargins());
        col->addWidget(makeContent(b), 1);
        if (withMenu) {
            flow_ = new FlowMenu(ctx_, b, Qt::Horizontal, win.width(), body);
            col->addWidget(flow_);
        }
        return body;
    }
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const int length = win.height() - m.flowMenuBar;
    if (planReady_) {
        // In the reading direction: the plan, then the strip.
        map_ = new FloorMap(ctx_, b, plan_, body);
        row->addWidget(map_, 1);
        if (withMenu) {
            flow_ = new FlowMenu(ctx_, b, Qt::Vertical, length, body);
            row->addWidget(flow_);
        }
        return body;
    }
    // Left to right whatever the language: the strip, then the content.
    row->setDirection(QBoxLayout::LeftToRight);
    // A horizontal layout is mirrored when its widget reads right to left, so the body itself has
    // to be fixed to left to right. Its children would take that over, which is why the strip and
    // the content are each given the page's own direction again.
    body->setLayoutDirection(Qt::LeftToRight);
    if (withMenu) {
        flow_ = new FlowMenu(ctx_, b, Qt::Vertical, length, body);
        flow_->setLayoutDirection(layoutDirection());
        row->addWidget(flow_);
    }
    QWidget* content = makeContent(b);
    // Set on the widget itself, so that it holds when the layout moves the content from the page
    // into the body.
    content->setLayoutDirection(layoutDirection());
    row->addWidget(content, 1);
    return body;
}

// Returns either the controls of the only region with items or a scroll area with the tiles. The
// widget starts as the page's child and moves into the body when makeBody adds it to a layout.
// builtColumns_ must be at least 1 before the call, as the tile sizes and places are divided by
// it.
QWidget* BuildingPage::makeContent(Building& b) {
    const ThemeManager& t = page::theme(ctx_);
    const auto& loc = AppLocalizations::current();
    // With a single region there is nothing to choose, so its controls stand here directly, and
    // the modem button, the floor's name and the grid are left out.
    if (const auto single = singleRegion(b)) {
        inline_ = new RegionDialogFrame(ctx_, single, b, this);
        return inline_;
    }
    auto* scroll = new QScrollArea(this);
    scroll_ = scroll;
    scroll->setObjectName(QStringLiteral("buildingContent"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport, the scroll area and the inner widget all stay unpainted, so that the body's
    // colour shows through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("buildingContentBody"));
    inner->setAttribute(Qt::WA_StyledBackground);
    inner->setStyleSheet(QStringLiteral("#buildingContentBody{background:transparent;}"));
    auto* col = page::column(inner, 0, QMargins());
    const User* u = ctx_.engine.auth->user();
    const KnxDevice* main = b.getDevice();
    // Offered to an admin alone, and only while the main board is on the network but not yet
    // linked.
    if (main && main->networkConnected() && !main->isLinked && b.isAdmin) {
        modem_ = page::button(t, loc.text(texts::connectToModem), inner);
        modem_->setObjectName(QStringLiteral("modemButton"));
        modem_->setStyleSheet(QStringLiteral("QPushButton{background-color:%1;border-radius:%2px;padding:%3px;}")
                                  .arg(ThemeManager::css(t.modemButton))
                                  .arg(m.buildingCardRadius)
                                  .arg(m.gap));
        // Only the id is kept. User, building and board are looked up again at the press, and if
        // one of them is missing no dialog opens.
        const std::int64_t buildingId = b.id;
        connect(modem_, &QPushButton::clicked, this, [this, buildingId] {
            User* user = ctx_.engine.auth->user();
            Building* now = user ? user->findBuilding(buildingId) : nullptr;
            if (KnxDevice* board = now ? now->getDevice() : nullptr)
                openDialog<ManualConnectionDialog>(this, *ctx_.engine.auth, *ctx_.engine.messages,
                                                   ctx_.engine.services->wifiModuleManager, QString(), QString(),
                                                   *board, nullptr);
        });
        auto* r = new QHBoxLayout;
        r->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
        r->addStretch(1);
        r->addWidget(modem_);
        col->addLayout(r);
    }
    // The stretches on both sides keep the name in the middle. When the access time follows, the
    // name is centred in the room left beside it.
    if (!landscape() && b.floors.size() > 1 && b.selectedFloor) {
        auto* r = new QHBoxLayout;
        r->setContentsMargins(m.gap, m.gap, m.gap, 0);
        r->addStretch(1);
        auto* name = page::plainLabel(b.selectedFloor->name, inner, {.color = t.textColor, .align = Qt::AlignCenter});
        name->setObjectName(QStringLiteral("floorName"));
        r->addWidget(name);
        r->addStretch(1);
        if (!b.scenarioMode && u && b.isEmployee()) {
            auto* time = page::button(t, accessTime(b), inner);
            time->setObjectName(QStringLiteral("accessTime"));
            r->addWidget(time);
        }
        col->addLayout(r);
    }
    auto* gridBox = new QWidget(inner);
    gridBox->setObjectName(QStringLiteral("regionGrid"));
    auto* grid = new QGridLayout(gridBox);
    const int pad = m.regionGridPadding;
    grid->setContentsMargins(pad, pad, pad, pad);
    grid->setSpacing(m.gap);
    const int columns = builtColumns_;
    const QSize win = space();
    // Landscape also gives up the width of the flow strip and 4 more, whether or not a strip is
    // shown.
    const int available = (landscape() ? win.width() - m.flowMenuBar - 4 : win.width()) - 2 * pad;
    // The gaps between the columns come off before the division. In portrait a width of 400 with
    // padding 10, gap 10 and 3 columns leaves 380, then 360, so each tile is 120 wide and 150
    // high. The division drops any remainder, and the lower limit of 1 keeps the size positive in
    // a very narrow window.
    const int w = std::max(1, (available - (columns - 1) * m.gap) / columns);
    // A building of one region has no tile to make: with items it was shown inline above, and
    // without them shownRegions would leave it out.
    if (b.regions.size() > 1) {
        int i = 0;
        for (const auto& r : shownRegions(b)) {
            auto* tile = new RegionView(ctx_, r, b, true, gridBox);
            tile->setFixedSize(w, int(w / kBuildingTileRatio));
            // Fills row by row, counting from zero: with 3 columns the fifth tile (i = 4) goes to
            // row 1, column 1.
            grid->addWidget(tile, i / columns, i % columns, Qt::AlignTop);
            // Added to the list, not replacing it, so tiles of an earlier body must be out of it
            // before this runs.
            tiles_ << tile;
            ++i;
        }
    }
    // At the top, from the reading start: the right in Persian, the left in
    // English (a short row of tiles begins where a line of text would).
    col->addWidget(gridBox, 0, Qt::AlignTop | Qt::AlignLeading);
    // Takes the spare height, which keeps the grid at the top when the tiles do not fill the view.
    col->addStretch(1);
    // Qt wants the widget to have its layout before it is handed over; from here the scroll area
    // owns it.
    scroll->setWidget(inner);
    // The tiles' entries are made as they come into view.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &BuildingPage::populateInView);
    // A resized or newly shown viewport can bring tiles into view without the scroll bar's value
    // changing, so the page watches the viewport's events too.
    scroll->viewport()->installEventFilter(this);
    return scroll;
}

}  // namespace mahal
