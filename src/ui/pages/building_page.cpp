#include "ui/pages/building_page.h"

#include "core/shown_name.h"
#include "ui/settings/manual_connection_dialog.h"

#include "core/duration.h"
#include "core/l10n/texts_building.h"
#include "core/l10n/texts_dashboard.h"
#include "core/log/categories.h"
#include "model/session.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/user.h"
#include "protocol/commands/br/bridge_commands.h"
#include "protocol/commands/sys/net_devices.h"
#include "core/clock.h"
#include "services/account_download.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "services/managers/log_manager.h"
#include "services/navigator.h"
#include "services/scenario_saving.h"
#include "services/shell_controllers.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/files/building_background.h"
#include "ui/pages/flow_menu.h"
#include "ui/pages/region_view.h"
#include "ui/pages/ticket_conversation_page.h"
#include "ui/shell/controller_registry.h"
#include "ui/shell/router.h"
#include "ui/shell/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/connection_status.h"
#include "ui/widgets/line_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr double kBuildingTileRatio = 0.8;

std::shared_ptr<BuildingBackgroundIO>& backgroundIO() {
    static std::shared_ptr<BuildingBackgroundIO> io;
    return io;
}

using page::barButton;

// The regions of a floor that hold allowed regions.
bool hasAllowedRegion(const Building& b, const Floor& f) {
    return std::any_of(b.regions.begin(), b.regions.end(),
                       [&](const auto& r) { return r && r->floor_id == f.id && r->allowed; });
}

bool isBuildingUser(const Building& b, const User& u) {
    return std::any_of(b.users.begin(), b.users.end(), [&](const auto& bu) { return bu && bu->id == u.id; });
}

QString accessTime(const Building& b) {
    return Time::fromMilliseconds(b.employeeAccessMinutes * Time::kMinute).getTimeString();
}

// The one region with items, when exactly one region of the building has.
std::shared_ptr<Region> singleRegion(const Building& b) {
    std::shared_ptr<Region> found;
    int count = 0;
    for (const auto& r : b.regions)
        if (r && regionHoldsItems(*r, b)) {
            if (!found) found = r;
            ++count;
        }
    return count == 1 ? found : nullptr;
}

// The regions of the selected floor that are tiles and points.
std::vector<std::shared_ptr<Region>> shownRegions(const Building& b) {
    std::vector<std::shared_ptr<Region>> out;
    if (!b.selectedFloor) return out;
    for (const auto& r : b.regions)
        if (r && r->floor_id == b.selectedFloor->id && r->allowed && regionHoldsItems(*r, b)) out.push_back(r);
    return out;
}
}  // namespace

// ---- the floor map ----------------------------------------------------------

FloorMap::FloorMap(ShellContext& ctx, Building& building, const QImage& plan, QWidget* parent)
    : QWidget(parent), plan_(plan) {
    setObjectName(QStringLiteral("floorMap"));
    for (const auto& r : shownRegions(building)) {
        auto* point = new RegionView(ctx, r, building, false, this);
        points_ << point;
        spots_ << std::pair{r->x, r->y};
    }
}

QRect FloorMap::planRect(QSize area, QSize plan) {
    if (plan.isEmpty()) return QRect(QPoint(), area);
    const double s = std::min(double(area.width()) / plan.width(), double(area.height()) / plan.height());
    const double w = plan.width() * s, h = plan.height() * s;
    return QRectF((area.width() - w) / 2, (area.height() - h) / 2, w, h).toRect();
}

QRect FloorMap::pointRect(QSize area, QSize plan, double x, double y) {
    const int side = int(std::lround(0.1 * area.width()));
    if (plan.isEmpty()) return QRect(0, 0, side, side);
    const double s = std::min(double(area.width()) / plan.width(), double(area.height()) / plan.height());
    const double w = plan.width() * s, h = plan.height() * s;
    const double left = x * w + (area.width() - w) / 2;
    const double top = y * h + (area.height() - h) / 2;
    return QRect(int(std::lround(left)), int(std::lround(top)), side, side);
}

void FloorMap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!plan_.isNull()) p.drawImage(planRect(size(), plan_.size()), plan_);
}

void FloorMap::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

QList<QRect> FloorMap::layOut(QSize area, QSize plan, const QList<std::pair<double, double>>& spots) {
    QList<QRect> out;
    const QRect bounds = QRect(QPoint(), area);
    for (const auto& [x, y] : spots) {
        QRect r = pointRect(area, plan, x, y);
        // Moved off the points placed before it: right of the one it covers,
        // else below it, a few steps at most (a crowded plan keeps overlaps).
        for (int step = 0; step < 8; ++step) {
            const auto hit = std::find_if(out.begin(), out.end(), [&](const QRect& o) { return o.intersects(r); });
            if (hit == out.end()) break;
            QRect right = r;
            right.moveLeft(hit->right() + 1 + m.gap / 2);
            if (bounds.contains(right)) {
                r = right;
                continue;
            }
            r.moveTop(hit->bottom() + 1 + m.gap / 2);
        }
        // Whole inside the area.
        r.moveLeft(std::clamp(r.left(), 0, std::max(0, area.width() - r.width())));
        r.moveTop(std::clamp(r.top(), 0, std::max(0, area.height() - r.height())));
        out << r;
    }
    return out;
}

void FloorMap::place() {
    const QList<QRect> rects = layOut(size(), plan_.size(), spots_);
    for (int i = 0; i < points_.size(); ++i) points_[i]->setGeometry(rects[i]);
}

// ---- the page -----------------------------------------------------------------

Building* BuildingPage::selectedBuilding(const Auth& auth) {
    const User* u = auth.user();
    if (!u) return nullptr;
    if (const auto id = auth.selectedBuildingId)
        if (Building* b = u->findBuilding(*id)) return b;
    for (const auto& b : u->buildings)
        if (b) return b.get();
    return nullptr;
}

int BuildingPage::regionColumns(int width) { return std::max(1, int(std::ceil(double(width) / m.regionColumnWidth))); }

void BuildingPage::setBackgroundIO(std::shared_ptr<BuildingBackgroundIO> io) { backgroundIO() = std::move(io); }

std::shared_ptr<BuildingBackgroundIO> BuildingPage::backgroundSource(const AccountClient& account) {
    if (!backgroundIO()) backgroundIO() = BuildingBackgroundIO::createClient(accountDownloader(account));
    return backgroundIO();
}

BuildingPage::BuildingPage(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    page::setUp(this, QStringLiteral("buildingPage"), page::theme(ctx_));
    root_ = page::column(this, 0, QMargins());
    Building* b = selectedBuilding(*ctx_.engine.auth);
    id_ = b ? b->id : 0;
    turn_.setDuration(kRefreshTurnMs);
    turn_.setStartValue(0.0);
    turn_.setEndValue(1.0);
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (!refresh_) return;
        const ThemeManager& t = page::theme(ctx_);
        QPixmap pm = lineIcon(LineIcon::sync, t.textColor, m.statusIcon).pixmap(m.statusIcon, m.statusIcon);
        refresh_->setIcon(QIcon(pm.transformed(QTransform().rotate(360.0 * v.toDouble()), Qt::SmoothTransformation)));
    });
    if (!b) {
        rebuild();
        return;
    }
    BuildingController* controller = nullptr;
    if (ctx_.controllers && ctx_.controllers->isRegistered<BuildingController>())
        controller = ctx_.controllers->find<BuildingController>();
    if (controller) controller->setSelectedBuildingId(int(b->id));

    // The opening requests, in order.
    if (KnxDevice* main = b->getDevice()) {
        try {
            sendThrough(ctx_.engine.session, *main, COMM_SYS_NET_DEVICES(), ConnectionMode::Local);
        } catch (const std::exception& e) {
            qCInfo(lcUiPages) << "building" << b->id << "net devices not asked for:" << e.what();
        }
    }
    if (!b->selectedFloor) {
        for (const auto& f : b->floors)
            if (f && hasAllowedRegion(*b, *f)) {
                b->selectedFloor = f;
                break;
            }
        if (!b->selectedFloor && !b->floors.empty()) b->selectedFloor = b->floors.front();
    }
    setFloorBackground();
    if (!b->scenarioMode) b->refreshAction();
    LogManager(*b).getLogs(Clock::now().date());
    // The scenes, 5 s on; the timer belongs to the router, so it fires even
    // when the page has gone, and finds the building again by its id.
    auto* timer = new QTimer(ctx_.router ? static_cast<QObject*>(ctx_.router) : static_cast<QObject*>(this));
    timer->setSingleShot(true);
    // Never early (a coarse timer may fire up to 5% before its time).
    timer->setTimerType(Qt::PreciseTimer);
    const std::int64_t id = id_;
    connect(timer, &QTimer::timeout, timer, [timer, id, auth = ctx_.engine.auth] {
        timer->deleteLater();
        const User* u = auth->user();
        const Building* building = u ? u->findBuilding(id) : nullptr;
        KnxDevice* main = building ? building->getDevice() : nullptr;
        if (!main) return;
        try {
            sendThrough(&auth->session(), *main, COMM_BR_GET_SCENE());
        } catch (const std::exception& e) {
            qCInfo(lcUiPages) << "building" << id << "scenes not asked for:" << e.what();
        }
    });
    // A coarse timer may fire up to 5 % early: the scenes are asked for no
    // sooner than five seconds on.
    timer->setTimerType(Qt::PreciseTimer);
    timer->start(kSceneRequestMs);
    // The shared stores redraw whichever page shows the building now; the
    // first opening since start also loads them.
    QPointer<BuildingPage> self(this);
    b->onRemotesChanged = [self] {
        if (self) self->rebuild();
    };
    b->setting->onChanged = [self] {
        if (self) self->rebuild();
    };
    if (b->localDataPending) {
        b->remotes->loadRemotes();
        b->setting->loadSettings();
        b->localDataPending = false;
    }
    if (controller) connect(controller, &BuildingController::changed, this, &BuildingPage::rebuild);
    connect(ctx_.engine.knx, &KnxDeviceController::changed, this, [this] {
        Building* building = this->building();
        if (!statusHolder_ || !building) return;
        delete status_;
        status_ = makeStatus(*building, statusHolder_);
        statusHolder_->layout()->addWidget(status_);
    });
    rebuild();
}

BuildingPage::~BuildingPage() = default;

Building* BuildingPage::building() const {
    const User* u = ctx_.engine.auth->user();
    return u ? u->findBuilding(id_) : nullptr;
}

QSize BuildingPage::space() const {
    // Before the router has laid the page out, its window is the router's.
    if (parentWidget()) return window()->size();
    if (ctx_.router) return ctx_.router->window()->size();
    return size();
}

QSize BuildingPage::pageSize() const {
    if (testAttribute(Qt::WA_Resized) || parentWidget() || !ctx_.router) return size();
    return ctx_.router->size();
}

bool BuildingPage::landscape() const {
    const QSize s = pageSize();
    return s.width() > s.height();
}

void BuildingPage::setFloorBackground() {
    Building* b = building();
    if (!b) return;
    if (!backgroundIO())
        backgroundIO() =
            BuildingBackgroundIO::createClient(accountDownloader(AccountClient(*ctx_.engine.auth, *ctx_.engine.messages)));
    std::shared_ptr<BuildingBackgroundIO> io = backgroundIO();
    const std::shared_ptr<Floor> floor = b->selectedFloor;
    std::weak_ptr<const bool> alive = alive_;
    auto done = [this, alive, io](QImage image) {
        if (alive.expired()) return;
        plan_ = std::move(image);
        planReady_ = !plan_.isNull();
        // A picture in hand at once is built with the page by whoever asked;
        // one that comes later changes only the landscape body, which shows it.
        if (!askingForPlan_ && landscape()) rebuild();
    };
    const QSize space = this->space();
    askingForPlan_ = true;
    if (floor)
        io->getImage(*floor, space, done);
    else
        io->getImage(QString(), 0, space, done);
    askingForPlan_ = false;
}

void BuildingPage::selectFloor(const std::shared_ptr<Floor>& floor) {
    Building* b = building();
    if (!b || !floor) return;
    b->selectedFloor = floor;
    ctx_.engine.auth->save();
    setFloorBackground();
    rebuild();
}

void BuildingPage::openFloorPicker() {
    Building* b = building();
    if (!b) return;
    std::vector<std::shared_ptr<Floor>> floors;
    for (const auto& f : b->floors)
        if (f && hasAllowedRegion(*b, *f)) floors.push_back(f);
    QPointer<BuildingPage> self(this);
    openDialog<PickerDialog<std::shared_ptr<Floor>>>(
        this, AppLocalizations::current().text(texts::selectFloor), floors,
        [](const std::shared_ptr<Floor>& f) { return f->name; },
        [self](const std::shared_ptr<Floor>& f) {
            if (self) self->selectFloor(f);
        });
}

void BuildingPage::refresh() {
    turn_.stop();
    turn_.setCurrentTime(0);
    turn_.start();
    if (Building* b = building()) b->refreshAction();
}

void BuildingPage::back() {
    const User* u = ctx_.engine.auth->user();
    if (u && (u->guest || u->isGuest())) {
        ctx_.engine.auth->logout();
        return;
    }
    if (!ctx_.router) return;
    if (u && u->buildings.size() != 1 && ctx_.router->depth() > 1) {
        ctx_.router->back();
        return;
    }
    if (ctx_.router->currentRoute() != routes::dashboard) ctx_.router->toNamed(routes::dashboard);
}

void BuildingPage::askScenarioName() {
    Building* b = building();
    if (!b || !b->recordingScenario) return;
    QPointer<BuildingPage> self(this);
    openDialog<RenameDialog>(this, *ctx_.engine.messages, b->recordingScenario->name,
                             AppLocalizations::current().text(texts::enterScenarioName), 0,
                             [self](const QString& name) {
                                 if (self) self->saveRecording(name);
                             },
                             RenameDialog::nameEntry());
}

void BuildingPage::saveRecording(const QString& name) {
    Building* b = building();
    if (!b) return;
    KnxDevice* main = b->getDevice();
    if (!main) {
        qCInfo(lcUiPages) << "building" << b->id << "has no main board: the recording goes on";
        return;
    }
    QPointer<BuildingPage> self(this);
    ctx_.engine.scenarioSaving->save(b->recordingScenario, *main, name, [self] {
        if (self) self->endRecording();
    });
}

void BuildingPage::endRecording() {
    Building* b = building();
    if (!b) return;
    b->scenarioMode = false;
    b->recordingScenario = std::make_shared<Scenario>();
    ctx_.engine.auth->selectedBuildingId = b->id;
    if (ctx_.router) ctx_.router->offAllNamed(routes::building);
}

QList<RegionView*> BuildingPage::regionTiles() const {
    QList<RegionView*> out;
    for (const auto& t : tiles_)
        if (t) out << t;
    return out;
}

void BuildingPage::rebuild() {
    ++builds_;
    builtLandscape_ = landscape();
    builtColumns_ = regionColumns(space().width());
    // Out of the page at once (so nothing finds them), deleted once the
    // events that may come from them are over.
    for (QWidget* old : {bar_, body_})
        if (old) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
    bar_ = body_ = nullptr;
    inline_ = nullptr;
    map_ = nullptr;
    flow_ = nullptr;
    done_ = close_ = refresh_ = floor_ = modem_ = nullptr;
    status_ = statusHolder_ = nullptr;
    tiles_.clear();
    scroll_ = nullptr;
    Building* b = building();
    if (!b) {
        title_ = nullptr;
        back_ = nullptr;
        bar_ = new QWidget(this);
        root_->addWidget(bar_);
        auto* row = new QHBoxLayout(bar_);
        title_ = page::plainLabel(QString(), bar_);
        back_ = barButton(QIcon(), QString(), QStringLiteral("backButton"), bar_);
        connect(back_, &QPushButton::clicked, this, &BuildingPage::back);
        row->addWidget(back_);
        row->addWidget(title_, 1);
        body_ = new QWidget(this);
        root_->addWidget(body_, 1);
        return;
    }
    bar_ = makeAppBar(*b);
    root_->addWidget(bar_);
    body_ = makeBody(*b);
    root_->addWidget(body_, 1);
    populateInView();
}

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

QWidget* BuildingPage::makeAppBar(Building& b) {
    const ThemeManager& t = page::theme(ctx_);
    const auto& loc = AppLocalizations::current();
    Auth& auth = *ctx_.engine.auth;
    const User* u = auth.user();
    const bool recording = b.scenarioMode;
    const auto [bar, row] = page::appBar(this, t, *ctx_.engine.auth);

    back_ = nullptr;
    if (recording) {
        done_ = barButton(lineIcon(LineIcon::check, t.textColor, m.menuIcon), loc.text(texts::recordingDone),
                          QStringLiteral("doneButton"), bar);
        connect(done_, &QPushButton::clicked, this, &BuildingPage::askScenarioName);
        row->addWidget(done_);
    } else {
        const bool guest = u && (u->guest || u->isGuest());
        QIcon icon = lineIcon(guest ? LineIcon::logout : LineIcon::arrowBack, t.textColor, m.menuIcon);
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
    row->addWidget(title_, 1);

    // Tickets, with a dot while one is unread.
    auto* tickets = barButton(lineIcon(LineIcon::headset, b.hasNewTicket ? t.accent : t.textColor, m.menuIcon),
                              loc.text(texts::ticketsTooltip), QStringLiteral("ticketsButton"), bar);
    tickets->setProperty("badge", b.hasNewTicket);
    connect(tickets, &QPushButton::clicked, this, [this, id = b.id] {
        if (const User* user = ctx_.engine.auth->user())
            if (const Building* building = user->findBuilding(id)) openTicketConversation(ctx_, *building);
    });
    row->addWidget(tickets);
    const bool anyAllowed =
        std::any_of(b.regions.begin(), b.regions.end(), [](const auto& r) { return r && r->allowed; });
    if (b.floors.size() > 1 && anyAllowed) {
        floor_ = barButton(lineIcon(LineIcon::stairs, t.textColor, m.menuIcon), loc.text(texts::selectFloor),
                           QStringLiteral("floorButton"), bar);
        connect(floor_, &QPushButton::clicked, this, &BuildingPage::openFloorPicker);
        row->addWidget(floor_);
    }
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
        refresh_->setIconSize(QSize(m.statusIcon, m.statusIcon));
        connect(refresh_, &QPushButton::clicked, this, &BuildingPage::refresh);
        row->addWidget(refresh_);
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
    if (!recording && landscape() && u && b.isEmployee() && !isBuildingUser(b, *u)) {
        auto* time = page::button(t, accessTime(b), bar);
        time->setObjectName(QStringLiteral("accessTime"));
        row->addWidget(time);
    }
    row->addSpacing(2 * m.gap);
    return bar;
}

QWidget* BuildingPage::makeBody(Building& b) {
    const ThemeManager& t = page::theme(ctx_);
    const User* u = ctx_.engine.auth->user();
    const bool guest = u && (u->guest || u->isGuest());
    const bool withMenu = !guest && !b.scenarioMode;
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("buildingBody"));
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
    body->setLayoutDirection(Qt::LeftToRight);
    if (withMenu) {
        flow_ = new FlowMenu(ctx_, b, Qt::Vertical, length, body);
        flow_->setLayoutDirection(layoutDirection());
        row->addWidget(flow_);
    }
    QWidget* content = makeContent(b);
    content->setLayoutDirection(layoutDirection());
    row->addWidget(content, 1);
    return body;
}

QWidget* BuildingPage::makeContent(Building& b) {
    const ThemeManager& t = page::theme(ctx_);
    const auto& loc = AppLocalizations::current();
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
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* inner = new QWidget(scroll);
    inner->setObjectName(QStringLiteral("buildingContentBody"));
    inner->setAttribute(Qt::WA_StyledBackground);
    inner->setStyleSheet(QStringLiteral("#buildingContentBody{background:transparent;}"));
    auto* col = page::column(inner, 0, QMargins());
    const User* u = ctx_.engine.auth->user();
    const KnxDevice* main = b.getDevice();
    if (main && main->networkConnected() && !main->isLinked && b.isAdmin) {
        modem_ = page::button(t, loc.text(texts::connectToModem), inner);
        modem_->setObjectName(QStringLiteral("modemButton"));
        modem_->setStyleSheet(QStringLiteral("QPushButton{background-color:%1;border-radius:%2px;padding:%3px;}")
                                  .arg(ThemeManager::css(t.modemButton))
                                  .arg(m.buildingCardRadius)
                                  .arg(m.gap));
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
    const int available = (landscape() ? win.width() - m.flowMenuBar - 4 : win.width()) - 2 * pad;
    const int w = std::max(1, (available - (columns - 1) * m.gap) / columns);
    if (b.regions.size() > 1) {
        int i = 0;
        for (const auto& r : shownRegions(b)) {
            auto* tile = new RegionView(ctx_, r, b, true, gridBox);
            tile->setFixedSize(w, int(w / kBuildingTileRatio));
            grid->addWidget(tile, i / columns, i % columns, Qt::AlignTop);
            tiles_ << tile;
            ++i;
        }
    }
    // At the top, from the reading start: the right in Persian, the left in
    // English (a short row of tiles begins where a line of text would).
    col->addWidget(gridBox, 0, Qt::AlignTop | Qt::AlignLeading);
    col->addStretch(1);
    scroll->setWidget(inner);
    // The tiles' entries are made as they come into view.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &BuildingPage::populateInView);
    scroll->viewport()->installEventFilter(this);
    return scroll;
}

void BuildingPage::populateInView() {
    if (map_) {
        for (RegionView* point : map_->points()) point->populate();
        return;
    }
    if (!scroll_) return;
    QWidget* port = scroll_->viewport();
    if (port->height() <= 0 || !scroll_->widget()) return;
    if (QLayout* l = scroll_->widget()->layout()) l->activate();
    // The view and a screen's height either side of it.
    const QRect near = port->rect().adjusted(0, -port->height(), 0, port->height());
    for (const auto& tile : tiles_)
        if (tile && !tile->populated() && QRect(tile->mapTo(port, QPoint()), tile->size()).intersects(near))
            tile->populate();
}

bool BuildingPage::eventFilter(QObject* o, QEvent* e) {
    if (scroll_ && o == scroll_->viewport() && e->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &BuildingPage::populateInView, Qt::QueuedConnection);
    return QWidget::eventFilter(o, e);
}

void BuildingPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int columns = regionColumns(space().width());
    if (landscape() != builtLandscape_ || columns != builtColumns_) {
        rebuild();
        return;
    }
    populateInView();
}

}  // namespace mahal
