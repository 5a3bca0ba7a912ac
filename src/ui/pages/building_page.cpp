/*
 * Builds and runs one building's page: opening picks the building, sends the first requests, hooks
 * up change handlers and then builds the widgets. The page keeps only the building's id and looks
 * the record up again on each use, so the methods give up quietly when it has gone. Almost every
 * visible change ends in rebuild(), which throws away the bar and body and makes them anew; only
 * the connection mark and the entries inside tiles change in place. Floor plans come through one
 * source shared by the pages, whose answer may arrive at once or later, and setFloorBackground()
 * tells the two apart.
 */
#include "ui/pages/building_page.h"

#include "core/l10n/texts_building.h"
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
#include "services/managers/log_manager.h"
#include "services/navigator.h"
#include "services/scenario_saving.h"
#include "services/shell_controllers.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/files/building_background.h"
#include "ui/pages/region_view.h"
#include "ui/context/controller_registry.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {
using theme_metrics::m;

// One source for the whole process, empty until it is set or first needed. Every user of it tests
// for null first, so setting it to null makes the next use create the account server's source
// again.
std::shared_ptr<BuildingBackgroundIO>& backgroundIO() {
    static std::shared_ptr<BuildingBackgroundIO> io;
    return io;
}

using page::barButton;

// The regions of a floor that hold allowed regions.
bool hasAllowedRegion(const Building& b, const Floor& f) {
    // Entries of the region list may be null, hence the test before the fields are read.
    return std::any_of(b.regions.begin(), b.regions.end(),
                       [&](const auto& r) { return r && r->floor_id == f.id && r->allowed; });
}

}  // namespace

// ---- the page -----------------------------------------------------------------

Building* BuildingPage::selectedBuilding(const Auth& auth) {
    // A selected id that matches no building falls through to the first non-null one. Null comes
    // back only without a user or without any building, and callers must handle it.
    const User* u = auth.user();
    if (!u) return nullptr;
    if (const auto id = auth.selectedBuildingId)
        if (Building* b = u->findBuilding(*id)) return b;
    for (const auto& b : u->buildings)
        if (b) return b.get();
    return nullptr;
}

// Rounded up, so a column is never wider than the metric: with 250, a width of 500 gives 2 columns
// and 501 gives 3. The lower bound keeps one column for a width of 0.
int BuildingPage::regionColumns(int width) { return std::max(1, int(std::ceil(double(width) / m.regionColumnWidth))); }

void BuildingPage::setBackgroundIO(std::shared_ptr<BuildingBackgroundIO> io) { backgroundIO() = std::move(io); }

// The account matters only on the call that creates the source; later calls return the existing
// one whatever they pass.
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
    // Each step turns a newly drawn upright icon by the whole angle so far (0.25 gives 90
    // degrees), so smoothing losses do not add up, and the last step, 360, leaves it upright. The
    // button is looked up each time because a rebuild during the turn replaces it or leaves none.
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        if (!refresh_) return;
        const ThemeManager& t = page::theme(ctx_);
        QPixmap pm = lineIcon(LineIcon::sync, t.textColor, m.statusIcon).pixmap(m.statusIcon, m.statusIcon);
        refresh_->setIcon(QIcon(pm.transformed(QTransform().rotate(360.0 * v.toDouble()), Qt::SmoothTransformation)));
    });
    // Without a building only the empty form is made: no request is sent and no handler is
    // connected.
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
        // A failed send is logged and swallowed, so the page still opens when the board cannot be
        // asked.
        try {
            sendThrough(ctx_.engine.session, *main, COMM_SYS_NET_DEVICES(), ConnectionMode::Local);
        } catch (const std::exception& e) {
            qCInfo(lcUiPages) << "building" << b->id << "net devices not asked for:" << e.what();
        }
    }
    // A floor chosen earlier is kept. Otherwise the first floor with an allowed region is taken,
    // else simply the first floor; with no floors the selection stays null.
    if (!b->selectedFloor) {
        for (const auto& f : b->floors)
            if (f && hasAllowedRegion(*b, *f)) {
                b->selectedFloor = f;
                break;
            }
        if (!b->selectedFloor && !b->floors.empty()) b->selectedFloor = b->floors.front();
    }
    // Comes after the floor is settled, which it reads, and before the rebuild() at the end, so a
    // plan delivered at once is already in the first body.
    setFloorBackground();
    if (!b->scenarioMode) b->refreshAction();
    LogManager(*b).getLogs(Clock::now().date());
    // The scenes, 5 s on; the timer belongs to the router, so it fires even
    // when the page has gone, and finds the building again by its id.
    auto* timer = new QTimer(ctx_.router ? static_cast<QObject*>(ctx_.router) : static_cast<QObject*>(this));
    timer->setSingleShot(true);
    // Never early (a coarse timer may fire up to 5% before its time).
    timer->setTimerType(Qt::PreciseTimer);
    // The callback captures nothing of the page, so it can run with only the router left. Without
    // a router the timer is the page's child and goes with it.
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
    // Each building has one handler of each kind, so opening a page takes them over from the page
    // before. They are set before the loading below, so changes it reports reach this page, and a
    // handler outliving its page finds self null and does nothing.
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
        // Only the mark is replaced, not the bar, and a report that would draw the same mark stops
        // here. The holder is null when the current form shows no mark.
        if (!statusHolder_ || !building || statusIsCurrent(*building)) return;
        delete status_;
        status_ = makeStatus(*building, statusHolder_);
        statusHolder_->layout()->addWidget(status_);
    });
    rebuild();
}

BuildingPage::~BuildingPage() = default;

// Looked up afresh on each call rather than held as a pointer, since the user's buildings may
// change while the page is open. Don't keep the result for a later callback; capture the id or a
// QPointer to the page instead.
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

// Until a parentless page has been given a size, size() is only Qt's default, which would choose
// the wrong layout; the router's size stands in for it.
QSize BuildingPage::pageSize() const {
    if (testAttribute(Qt::WA_Resized) || parentWidget() || !ctx_.router) return size();
    return ctx_.router->size();
}

bool BuildingPage::landscape() const {
    // A square page counts as portrait.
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
    // The answer may come after the page is deleted. The weak pointer expires with alive_, so done
    // must test it before touching any member through this.
    std::weak_ptr<const bool> alive = alive_;
    auto done = [this, alive, io](QImage image) {
        if (alive.expired()) return;
        plan_ = std::move(image);
        // Updated in portrait as well, without a rebuild: turning the window to landscape rebuilds
        // through resizeEvent() and finds the plan there.
        planReady_ = !plan_.isNull();
        // A picture in hand at once is built with the page by whoever asked;
        // one that comes later changes only the landscape body, which shows it.
        if (!askingForPlan_ && landscape()) rebuild();
    };
    const QSize space = this->space();
    // Set only around the request: an answer given inside the call just stores the plan, because
    // the constructor and selectFloor() both rebuild straight afterwards. Without it such an
    // answer would build the landscape body twice.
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
    // Stored first, because setFloorBackground() and the rebuilt body take the floor from the
    // building, not from an argument.
    b->selectedFloor = floor;
    ctx_.engine.auth->save();
    setFloorBackground();
    rebuild();
}

void BuildingPage::openFloorPicker() {
    Building* b = building();
    if (!b) return;
    // Leaving out null floors here is what lets the label function below read the name unchecked.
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
    // Pressing again during a turn starts it over from upright. The turn lasts its fixed time and
    // does not wait for the building's answer.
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
    // A user with exactly one building goes to the dashboard even when there is a page to return
    // to.
    if (u && u->buildings.size() != 1 && ctx_.router->depth() > 1) {
        ctx_.router->back();
        return;
    }
    // Compared first so the dashboard is not opened on top of itself.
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
    // The recording ends only when the save calls back; until then the page stays in its recording
    // form. The page may have closed by that time, hence the check.
    ctx_.engine.scenarioSaving->save(b->recordingScenario, *main, name, [self] {
        if (self) self->endRecording();
    });
}

void BuildingPage::endRecording() {
    Building* b = building();
    if (!b) return;
    // The mode is cleared before routing because a page opened for the building reads it. The
    // scenario is replaced by a new object, not emptied, so whoever still shares the old one keeps
    // it unchanged. The selected id makes the page that opens choose this building again.
    b->scenarioMode = false;
    b->recordingScenario = std::make_shared<Scenario>();
    ctx_.engine.auth->selectedBuildingId = b->id;
    if (ctx_.router) ctx_.router->offAllNamed(routes::building);
}

QList<RegionView*> BuildingPage::regionTiles() const {
    QList<RegionView*> out;
    // The tiles are held by guarded pointers that turn null when a tile is deleted, so those are
    // skipped.
    for (const auto& t : tiles_)
        if (t) out << t;
    return out;
}

void BuildingPage::rebuild() {
    ++builds_;
    // What this build is made for is noted before any widget is added; resizeEvent() compares
    // against it to decide whether another rebuild is due.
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
    // Cleared because the old widgets still exist until their deferred deletion. Null also means
    // "not in this form", which the icon's turn, the status update and populateInView() rely on.
    bar_ = body_ = nullptr;
    inline_ = nullptr;
    map_ = nullptr;
    flow_ = nullptr;
    done_ = close_ = refresh_ = floor_ = modem_ = nullptr;
    status_ = statusHolder_ = nullptr;
    tiles_.clear();
    scroll_ = nullptr;
    Building* b = building();
    // With the building gone the page keeps a working back button and an empty body, so the user
    // can still leave.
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

void BuildingPage::populateInView() {
    if (map_) {
        map_->populateShown();
        return;
    }
    if (!scroll_) return;
    QWidget* port = scroll_->viewport();
    // A view without height has not been laid out yet, and every tile would be judged by a
    // meaningless position.
    if (port->height() <= 0 || !scroll_->widget()) return;
    // Applies pending layout first; otherwise freshly added tiles would still report their old
    // positions.
    if (QLayout* l = scroll_->widget()->layout()) l->activate();
    // Made in the view and a screen's height either side of it; dropped
    // beyond three screens' heights, unless the keyboard is in them.
    const int h = port->height();
    // For a view 800 high, tiles are made from about -800 to 1600 and dropped only outside about
    // -2400 to 3200. The gap between the two ranges keeps small scrolls from making and dropping
    // the same tile repeatedly.
    const QRect near = port->rect().adjusted(0, -h, 0, h);
    const QRect far = port->rect().adjusted(0, -kKeptScreens * h, 0, kKeptScreens * h);
    const QWidget* focus = window()->focusWidget();
    for (const auto& tile : tiles_) {
        if (!tile) continue;
        const QRect at(tile->mapTo(port, QPoint()), tile->size());
        if (!tile->populated() && at.intersects(near))
            tile->populate();
        else if (tile->populated() && !at.intersects(far) && !(focus && tile->isAncestorOf(focus)))
            tile->depopulate();
    }
}

bool BuildingPage::eventFilter(QObject* o, QEvent* e) {
    // Queued, so tiles are filled after the resize has been delivered rather than in the middle of
    // it; Qt drops the call if the page is deleted first. The event itself is passed on, not
    // consumed.
    if (scroll_ && o == scroll_->viewport() && e->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &BuildingPage::populateInView, Qt::QueuedConnection);
    return QWidget::eventFilter(o, e);
}

void BuildingPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int columns = regionColumns(space().width());
    // With columns of 250, going from 510 to 700 stays at 3 columns and only fills tiles, while
    // 500 to 510 goes from 2 to 3 and rebuilds. The rebuild fills the tiles itself, hence the
    // return.
    if (landscape() != builtLandscape_ || columns != builtColumns_) {
        rebuild();
        return;
    }
    populateInView();
}

}  // namespace mahal
