/*
 * Shows a building's scenes as a grid of tiles: a click runs a scene, while a long press, a right
 * click or the Menu key opens a small card to edit or delete it. The dialog asks the main board
 * for its list, then compares the building's scenes with the tiles when the board's list is
 * complete and on a timer, and resets the model only if they differ. Editing reads the scene's
 * file into a separate record. Editing and adding both end in startRecording, which leaves the
 * scene on the building, closes the dialogs and opens the building page. The dialogs keep the
 * building's id and look the building up again when they need it, so one that has gone turns up as
 * null.
 */
#include "ui/scenarios/scenario_dialog.h"

#include "core/shown_name.h"
#include "ui/context/shell_context.h"
#include "ui/dialogs/frame_beneath.h"
#include "ui/scenarios/backup_dialogs.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_scenario_list.h"
#include "core/l10n/texts_scenarios.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/scene_files.h"
#include "model/touch_panel_config.h"
#include "model/user.h"
#include "protocol/commands/br/bridge_commands.h"
#include "model/command_sender.h"
#include "services/auth.h"
#include "services/navigator.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/context/openers.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/images/images_list.h"
#include "ui/context/router.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/lazy_rows.h"
#include "ui/widgets/plain_card.h"
#include "ui/widgets/turning_icon.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mahal {

namespace scene_list_ui {

constexpr ThemeMetrics sm = ThemeManager::metrics;
constexpr int kSceneBarIcon = 30;   // the refresh and add signs
constexpr int kSceneNamePx = 16;    // a tile's name, shrunk to fit

QString slText(const Tr& t) { return AppLocalizations::current().text(t); }

// Null when no user is logged in or the user has no building of this id, so callers test the
// result before use.
Building* sceneBuilding(const ShellContext& ctx, std::int64_t id) {
    User* user = ctx.engine.auth->user();
    return user ? user->findBuilding(id) : nullptr;
}

// A tile's name as painted: shrunk until it fits the tile's line, then cut;
// worked out once for a tile near the view (for its name and width).
struct FittedName {
    QString name;
    // -1 marks an entry not worked out yet; the first paint of the row replaces it with the real
    // width of the line.
    int width = -1;
    // The view's font the fit started from; a change of it makes the kept fit stale, as a new name
    // or width does.
    QFont base;
    QFont font;
    QString shown;
};

// A tile: the picture over the name, inside its grid cell less half the gap
// on each side.
class SceneTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The rows anew, and the rows near the view (their names are kept); a
    // step within the same rows changes nothing.
    void reset(int count) {
        names_.reset(count);
        // The bands are cleared with the names: otherwise a new list with the same bands as the
        // old one would make cover() return early, and its names would not be covered.
        near_ = keep_ = RowBand{};
    }
    void cover(const RowBand& near, const RowBand& keep) {
        if (near == near_ && keep == keep_) return;
        names_.cover(near, keep);
        near_ = near;
        keep_ = keep;
    }
    const LazyRows<FittedName>& names() const { return names_; }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The cell size is set in one place, layoutGrid(); the delegate reads it from its parent,
        // which therefore has to be the list view.
        const auto* view = qobject_cast<const QListView*>(parent());
        return view ? view->gridSize() : QSize();
    }

    // Neighbouring tiles end up one gap apart, half from each cell. With a gap of 8, a cell 146
    // wide holds a tile 138 wide. Painting and tileRect() share this, so both mean the same area.
    static QRect tileOf(const QRect& cell) {
        const int half = sm.gap / 2;
        return cell.adjusted(half, half, -half, -half);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ThemeManager& t = DialogOverlay::theme();
        const QRect tile = tileOf(option.rect);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        // The view selects nothing, so the focus colour is what shows a keyboard user which tile
        // Enter or the Menu key acts on.
        p->setBrush(option.state & QStyle::State_HasFocus ? t.textColor36 : t.fieldBackground);
        p->drawRoundedRect(tile, sm.buttonRadius, sm.buttonRadius);
        const int textW = tile.width() - 2 * sm.rowGap;
        const FittedName& fitted = fit(index, option.font, textW);
        const QFont& f = fitted.font;
        const QFontMetrics fm(f);
        const int nameH = fm.height() + sm.rowGap;
        // The largest square that leaves a gap on each side and room for the name, but at least 8.
        // For a tile of 140 × 120, a gap of 8 and a name height of 28 it is min(124, 76) = 76, and
        // the picture then starts (120 - 28 - 76) / 2 = 8 below the tile's top.
        const int side = std::max(8, std::min(tile.width() - 2 * sm.gap, tile.height() - nameH - 2 * sm.gap));
        const QRect picture(tile.center().x() - side / 2, tile.top() + (tile.height() - nameH - side) / 2, side, side);
        p->drawPixmap(picture, imagePixmap(ImagesList::Scenario, QSize(side, side)));
        p->setFont(f);
        p->setPen(t.textColor);
        // QRect::bottom() is the last row inside the picture, so the name starts one pixel further
        // down.
        p->drawText(QRect(tile.left() + sm.rowGap, picture.bottom() + 1, textW, nameH), Qt::AlignCenter, fitted.shown);
        p->restore();
    }

private:
    // Returns the kept fit while name, width and base font are unchanged, and works it out again
    // otherwise. A row without a kept entry uses spare_, which is refilled on every call, so that
    // reference holds only until the next such row is fitted.
    const FittedName& fit(const QModelIndex& index, const QFont& base, int textW) const {
        const QString name = index.data(SceneListModel::NameRole).toString();
        FittedName* kept = names_.at(index.row());
        FittedName& out = kept ? *kept : spare_;
        if (kept && out.width == textW && out.name == name && out.base == base) return out;
        out.name = name;
        out.width = textW;
        out.base = base;
        // A bounded start of the name: the fit below lays it out several times.
        const QString shown = shownName(name);
        QFont f = base;
        // Set in pixels before the loop, because a font given in points reports a pixel size of -1
        // and the loop would not run at all.
        f.setPixelSize(kSceneNamePx);
        // Shrunk until the name fits its line.
        while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(shown) > textW) f.setPixelSize(f.pixelSize() - 1);
        out.font = f;
        // Cuts only a name still too wide at the smallest size of 8 pixels; one that fitted
        // earlier passes unchanged.
        out.shown = QFontMetrics(f).elidedText(shown, Qt::ElideRight, textW);
        return out;
    }

    // Mutable because paint() is const yet fills the entries; the factory supplies blank ones and
    // fit() does the work at the first paint.
    mutable LazyRows<FittedName> names_{[](int) { return FittedName{}; }};
    RowBand near_, keep_;  // at the last cover
    mutable FittedName spare_;  // a row beyond the count
};

QPushButton* sceneBarSign(LineIcon icon, int side, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    return page::barButton(lineIcon(icon, t.textColor, side), QString(), name, parent);
}

}  // namespace scene_list_ui

using namespace scene_list_ui;

QString sceneRunText(const QString& name) {
    return slText(texts::scene_list::runBefore) + shownName(name) + slText(texts::scene_list::runAfter);
}

// A client that is no touch panel may edit. A touch panel may do so only if its user has a panel
// configuration with scene access enabled; a missing user or configuration means no.
bool scenesEditable(const Auth& auth) {
    if (!auth.isTouchPanel()) return true;
    const User* user = auth.user();
    return user && user->tpConfig && user->tpConfig->scenario == TouchPanelScenarioAccess::Enable;
}

// The building is marked before the route changes, so the page that opens already finds the scene
// and the recording mode. The widget in from may be null, in which case no dialogs are closed.
void startRecording(ShellContext& ctx, Building& building, std::shared_ptr<Scenario> scene, QWidget* from) {
    building.recordingScenario = std::move(scene);
    building.scenarioMode = true;
    ctx.engine.auth->selectedBuildingId = building.id;
    // Taken before closeAll(), which closes the calling dialog as well; after that call only this
    // local pointer is used. Callers likewise do nothing more once this function returns.
    Router* router = ctx.router;
    if (DialogStack* stack = from ? DialogStack::of(from) : nullptr) stack->closeAll();
    if (router) router->offAllNamed(routes::building);
    else qCWarning(lcUiScenarios) << "no window to open the recording building page in";
}

// ---------------------------------------------------------------- the model

int SceneListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(tiles_.size()); }

QVariant SceneListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(tiles_.size())) return {};
    const SceneTile& tile = tiles_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case NameRole: return tile.name;
    default: return {};
    }
}

// Null scenes are left out, so a tile's row can differ from the scene's index in the building. A
// null building gives an empty list.
std::vector<SceneTile> SceneListModel::tilesOf(const Building* building) {
    std::vector<SceneTile> out;
    if (!building) return out;
    out.reserve(building->scenarios.size());
    for (const auto& s : building->scenarios)
        if (s) out.push_back({s, s->name});
    return out;
}

// Compares without building a new list, skipping null scenes just as tilesOf() does: scenes A,
// null, B match tiles A, B. The name is compared too, so a scene renamed in place counts as a
// change.
bool SceneListModel::shows(const Building* building) const {
    if (!building) return tiles_.empty();
    std::size_t at = 0;
    for (const auto& s : building->scenarios) {
        if (!s) continue;
        if (at >= tiles_.size() || tiles_[at].scene != s || tiles_[at].name != s->name) return false;
        ++at;
    }
    // Catches scenes removed from the end: with tiles A, B, C and scenes A, B the loop finds no
    // difference, but the count stops at 2 of 3.
    return at == tiles_.size();
}

// An equal list emits no reset, as a reset would make the view drop its current tile and the
// delegate its fitted names.
bool SceneListModel::reset(std::vector<SceneTile> tiles) {
    if (tiles == tiles_) return false;
    beginResetModel();
    tiles_ = std::move(tiles);
    endResetModel();
    return true;
}

// Accepts -1, the row of an invalid index, so a click beside the tiles or a key press without a
// current tile gives null instead of a bad access.
std::shared_ptr<Scenario> SceneListModel::sceneAt(int row) const {
    if (row < 0 || row >= int(tiles_.size())) return nullptr;
    return tiles_[std::size_t(row)].scene;
}

// ---------------------------------------------------------------- the list

QSize ScenarioDialog::dialogSize(QSize window) {
    // The limits apply to each side separately: a window of 1280 × 800 gives a dialog of 450 ×
    // 800.
    return {std::min(window.width(), 450), std::min(window.height(), 1000)};
}

ScenarioDialog::ScenarioDialog(ShellContext& ctx, Building& building)
    : BaseDialogStructure({.title = slText(texts::scene_list::title),
                           .portraitSize = &ScenarioDialog::dialogSize,
                           .landscapeSize = &ScenarioDialog::dialogSize}),
      ctx_(ctx), buildingId_(building.id) {
    setObjectName(QStringLiteral("scenarioDialog"));

    backup_ = sceneBarSign(LineIcon::archive, sm.iconButton - 6, QStringLiteral("scenesBackup"), this);
    help_ = sceneBarSign(LineIcon::help, sm.iconButton - 6, QStringLiteral("scenesHelp"), this);
    refresh_ = sceneBarSign(LineIcon::sync, kSceneBarIcon, QStringLiteral("scenesRefresh"), this);
    add_ = sceneBarSign(LineIcon::plus, kSceneBarIcon, QStringLiteral("scenesAdd"), this);
    for (QPushButton* b : {backup_, help_, refresh_, add_}) leftBar()->addWidget(b);
    leftBar()->addSpacing(sm.gap);
    // The sign appears only where a backup opener has been installed in the context, which
    // installScenariosOpener() does.
    backup_->setVisible(bool(ctx_.openers.sceneBackup));
    // Decided once, on opening; add() and longPress() ask again at the moment of use, since the
    // user's rights may have changed by then.
    add_->setVisible(scenesEditable(*ctx_.engine.auth));

    turn_ = turningAnimation(this, kTurnMs);
    turnIconWith(refresh_, lineIcon(LineIcon::sync, theme().textColor, kSceneBarIcon), kSceneBarIcon, turn_);

    auto* col = page::column(content(), 0, QMargins(sm.gap / 2, 0, sm.gap / 2, sm.gap / 2));
    model_ = new SceneListModel(this);
    grid_ = new QListView(content());
    grid_->setObjectName(QStringLiteral("scenesGrid"));
    grid_->setModel(model_);
    grid_->setViewMode(QListView::IconMode);
    grid_->setFlow(QListView::LeftToRight);
    grid_->setWrapping(true);
    grid_->setMovement(QListView::Static);
    grid_->setResizeMode(QListView::Adjust);
    grid_->setUniformItemSizes(true);
    // No spacing from the view: the gaps lie inside the cells, where tileOf() takes them off, so
    // the column arithmetic in layoutGrid() counts whole cells.
    grid_->setSpacing(0);
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No bar: a bar that may come takes its width from the row of three.
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    auto* tiles = new SceneTileDelegate(grid_);
    grid_->setItemDelegate(tiles);
    // The tiles' names are worked out for the rows near the view only.
    const auto coverNames = [this, tiles] {
        const QSize cell = grid_->gridSize();
        // Before the first layout the view has no grid size; without this return the column count
        // would divide by an invalid width.
        if (cell.width() <= 0 || cell.height() <= 0) return;
        const int columns = std::max(1, grid_->viewport()->width() / cell.width());
        const int view = grid_->viewport()->height(), top = grid_->verticalScrollBar()->value();
        const auto band = [&](int margin) {
            return gridBand(model_->rowCount(), columns, 0, cell.height(), cell.height(), top, view, margin);
        };
        // The first band reaches one view height beyond the visible rows and the second two, so
        // short scrolls back and forth do not drop names just worked out.
        tiles->cover(band(view), band(2 * view));
    };
    // Connected before the first rebuild below, so the first tiles get their entries too. The
    // delegate learns the new row count before the bands are applied to it.
    connect(model_, &QAbstractItemModel::modelReset, this, [this, tiles, coverNames] {
        tiles->reset(model_->rowCount());
        coverNames();
    });
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, coverNames);
    // Both need the filter: key presses go to the list view, which holds the focus, while mouse
    // and resize events of the scrolled area go to its viewport.
    grid_->installEventFilter(this);
    grid_->viewport()->installEventFilter(this);
    // Opaque over the frame: a scroll step moves the tiles shown.
    paintFrameBeneath(grid_);
    col->addWidget(grid_, 1);

    hold_.setSingleShot(true);
    hold_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(&hold_, &QTimer::timeout, this, [this] {
        // Set before the card opens, so that the release ending this press does not run the scene
        // as well.
        held_ = true;
        longPress(pressedRow_);
    });

    connect(refresh_, &QPushButton::clicked, this, [this] {
        // Starting an animation that is already running does nothing, so it is stopped first to
        // make a second click turn the sign from the start. The turn does not wait for the board's
        // answer.
        turn_->stop();
        turn_->start();
        askList();
    });
    connect(help_, &QPushButton::clicked, this, [this] {
        showHelp(ctx_, help_, QStringLiteral("scenario"));
    });
    connect(backup_, &QPushButton::clicked, this, [this] {
        Building* b = this->building();
        const auto& openBackups = ctx_.openers.sceneBackup;
        if (!b || !openBackups) return;
        // The backup dialogs may report a restore after this dialog has gone; the guarded pointer
        // turns that report into nothing.
        const QPointer<ScenarioDialog> self(this);
        openBackups(ctx_, *b, this, [self] {
            if (self) self->restored();
        });
    });
    connect(add_, &QPushButton::clicked, this, [this] { add(); });

    // A complete list from the board rebuilds at once; pages before it show
    // with the next tick.
    ctx_.engine.services->scenarioManagement.onScenesLoaded.set(this, [this] { rebuildIfChanged(); });
    timer_.setInterval(250);
    connect(&timer_, &QTimer::timeout, this, &ScenarioDialog::tick);
    // Once the dialog is closed, no tick, pending long press or scene list callback should reach
    // it, even if the object lives on for a while.
    connect(this, &DialogOverlay::closed, this, [this] {
        timer_.stop();
        hold_.stop();
        turn_->stop();
        ctx_.engine.services->scenarioManagement.onScenesLoaded.clear();
    });
    nextRebuildMs_ = Clock::nowMs() + kRebuildMs;
    timer_.start();
    // The scenes already known are shown first, so the grid need not stay empty while the board
    // answers the request sent next.
    rebuildIfChanged();
    askList();
}

Building* ScenarioDialog::building() const { return sceneBuilding(ctx_, buildingId_); }

KnxDevice* ScenarioDialog::board() const {
    Building* b = building();
    return b ? b->getDevice() : nullptr;
}

void ScenarioDialog::askList() {
    KnxDevice* main = board();
    if (!main) {
        qCInfo(lcUiScenarios) << "building" << buildingId_ << "has no main board: the scene list is not asked";
        return;
    }
    // A command that cannot be sent is only logged: the tiles stay as they are, and the
    // constructor, which also calls this, is not broken off by the exception.
    try {
        CommandSender::dispatch(*main, COMM_BR_GET_SCENE());
    } catch (const std::exception& e) {
        qCWarning(lcUiScenarios) << "scene list not asked:" << e.what();
    }
}

bool ScenarioDialog::rebuildIfChanged() {
    const Building* b = building();
    if (model_->shows(b)) return false;
    model_->reset(SceneListModel::tilesOf(b));
    ++rebuilds_;
    return true;
}

// Serves two deadlines from one short timer, so each can be met up to about a quarter of a second
// late. The regular check is also what shows scenes that arrive before the list is complete.
void ScenarioDialog::tick() {
    const qint64 now = Clock::nowMs();
    if (now >= nextRebuildMs_) {
        nextRebuildMs_ = now + kRebuildMs;
        rebuildIfChanged();
    }
    // Zero means no restore is pending. The deadline is cleared first so that the message comes
    // once, and the tiles are brought up to date before it. A further restore while one is pending
    // moves the deadline and still gives one message.
    if (restoredDueMs_ != 0 && now >= restoredDueMs_) {
        restoredDueMs_ = 0;
        rebuildIfChanged();
        ctx_.engine.messages->display(QString(), slText(texts::scene_list::restored));
    }
}

void ScenarioDialog::restored() { restoredDueMs_ = Clock::nowMs() + kRestoredDelayMs; }

void ScenarioDialog::layoutGrid() {
    const int width = grid_->viewport()->width();
    // One pixel is held back so that three cells stay narrower than the view and the third does
    // not wrap: a width of 441 gives 440 / 3 = 146, and three cells take 438. Below a width of 91
    // the minimum of 30 applies, and fewer than three may fit.
    const int cell = std::max(30, (width - 1) / 3);
    const int tileW = cell - sm.gap;
    // The aspect ratio holds for the painted tile, so the gap is taken off the width before the
    // division and added back to the height.
    grid_->setGridSize(QSize(cell, int(tileW / kTileAspect) + sm.gap));
}

QRect ScenarioDialog::tileRect(int row) const {
    return SceneTileDelegate::tileOf(grid_->visualRect(model_->index(row, 0)));
}

// Turns raw mouse and key events into run() and longPress(). Taking the left press and release
// whole keeps the view from acting on them too; the arrow keys pass through, so the view itself
// moves the current tile.
bool ScenarioDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_->viewport()) {
        switch (e->type()) {
        case QEvent::Resize:
            // The cell size depends on the width alone, so a change of height needs no new grid.
            if (static_cast<QResizeEvent*>(e)->size().width() != static_cast<QResizeEvent*>(e)->oldSize().width())
                layoutGrid();
            break;
        case QEvent::MouseButtonPress: {
            auto* me = static_cast<QMouseEvent*>(e);
            const int row = grid_->indexAt(me->position().toPoint()).row();
            // The right button acts on the press, without the waiting time of a long press.
            if (me->button() == Qt::RightButton) {
                if (row >= 0) longPress(row);
                return true;
            }
            if (me->button() != Qt::LeftButton) break;
            pressedRow_ = row;
            held_ = false;
            if (row >= 0) hold_.start();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() != Qt::LeftButton) break;
            // Stopped before anything is decided, or a short click would still open the card a
            // moment later.
            hold_.stop();
            const int row = grid_->indexAt(me->position().toPoint()).row();
            // Pressing tile 4 and releasing over tile 5 runs neither. A double click runs its
            // scene once: the second press arrives as a double-click event, which leaves
            // pressedRow_ at -1, so the second release matches no tile.
            if (!held_ && row >= 0 && row == pressedRow_) run(row);
            pressedRow_ = -1;
            held_ = false;
            return true;
        }
        // Swallowed because the right press has already been handled as a long press.
        case QEvent::ContextMenu: return true;
        default: break;
        }
    }
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        const int row = grid_->currentIndex().row();
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space: run(row); return true;
        case Qt::Key_Menu: longPress(row); return true;
        default: break;
        }
    }
    return BaseDialogStructure::eventFilter(watched, e);
}

void ScenarioDialog::run(int row) {
    const auto scene = model_->sceneAt(row);
    KnxDevice* main = board();
    if (!scene || !main) return;
    // The message appears only when run() reports success; without a scene or a main board nothing
    // happens.
    if (scene->run(*main))
        ctx_.engine.messages->display(slText(texts::scene_list::runTitle), sceneRunText(scene->name));
}

void ScenarioDialog::longPress(int row) {
    const auto scene = model_->sceneAt(row);
    Building* b = building();
    if (!scene || !b || !scenesEditable(*ctx_.engine.auth)) return;
    openDialog<ScenarioEditDialog>(this, ctx_, scene, *b);
}

// The new scene is not put into the building's list here. It gets an id unique within the building
// and is handed to the recording.
void ScenarioDialog::add() {
    Building* b = building();
    if (!b || !scenesEditable(*ctx_.engine.auth)) return;
    auto scene = std::make_shared<Scenario>();
    scene->id = Scenario::createNewUniqueID(b);
    startRecording(ctx_, *b, std::move(scene), this);
}

// ---------------------------------------------------------------- Edit and Delete

QSize ScenarioEditDialog::cardSize(QSize window) {
    // Half the window up to a fixed limit: 1280 × 800 gives 200 × 150, and 320 × 240 gives 160 ×
    // 120.
    return {std::min(window.width() / 2, 200), std::min(window.height() / 2, 150)};
}

// Holds the scene by shared pointer, so it stays valid when the list beneath is rebuilt or the
// board drops the scene while the card is open.
ScenarioEditDialog::ScenarioEditDialog(ShellContext& ctx, std::shared_ptr<Scenario> scene, Building& building)
    : DialogOverlay(sm.questionBlur), ctx_(ctx), scene_(std::move(scene)), buildingId_(building.id) {
    setObjectName(QStringLiteral("scenarioEditDialog"));
    const ThemeManager& t = theme();
    card_ = new PlainCard(this);
    card_->setObjectName(QStringLiteral("sceneEditCard"));
    auto* col = page::column(card_, sm.gap, QMargins(sm.gap, sm.gap, sm.gap, sm.gap));
    const auto action = [&](LineIcon icon, const Tr& text, const char* name) {
        auto* b = new QPushButton(card_);
        b->setObjectName(QString::fromLatin1(name));
        t.applyButton(b, t.simpleButtonStyle);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        page::iconAndText(b, t, icon, sm.smallIcon, slText(text), sm.rowGap);
        col->addWidget(b, 1);
        return b;
    };
    edit_ = action(LineIcon::pencil, texts::scene_list::edit, "sceneEdit");
    delete_ = action(LineIcon::trash, texts::scene_list::remove, "sceneDelete");
    reading_ = page::plainLabel(slText(texts::scene_list::reading), card_,
                                {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
    reading_->setObjectName(QStringLiteral("sceneReading"));
    col->addWidget(reading_, 1);
    progress_ = page::progressBar(t, card_);
    // An empty range makes the bar show activity without a percentage, as no progress of the read
    // is passed on here.
    progress_->setRange(0, 0);
    col->addWidget(progress_);
    showReading(false);
    connect(edit_, &QPushButton::clicked, this, &ScenarioEditDialog::edit);
    connect(delete_, &QPushButton::clicked, this, &ScenarioEditDialog::askDelete);
}

QRect ScenarioEditDialog::dialogArea() const { return card_->geometry(); }

void ScenarioEditDialog::resizeEvent(QResizeEvent* e) {
    DialogOverlay::resizeEvent(e);
    const QSize s = cardSize(size());
    card_->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

KnxDevice* ScenarioEditDialog::board() const {
    Building* b = sceneBuilding(ctx_, buildingId_);
    return b ? b->getDevice() : nullptr;
}

// There is no separate flag: the label's own visibility is the state. Asking relative to the card
// gives the right answer even while the dialog itself is not on screen.
bool ScenarioEditDialog::isReading() const { return reading_->isVisibleTo(card_); }

void ScenarioEditDialog::showReading(bool on) {
    edit_->setVisible(!on);
    delete_->setVisible(!on);
    reading_->setVisible(on);
    progress_->setVisible(on);
}

// The wait is created first, so that the load's callback has something to finish. An answer, a
// load that does not start, or the time limit ends it, and fileRead() then gets the text, empty if
// none came.
void ScenarioEditDialog::edit() {
    KnxDevice* main = board();
    // A board of no session reads nothing.
    if (!main || !main->session() || !scene_ || isReading()) return;
    // Read into a record of its own: the listed scene stays as it is.
    reader_ = std::make_shared<Scenario>();
    // Only the id is filled in; the scene to be edited is built from the file's text in
    // fileRead().
    reader_->id = scene_->id;
    const QPointer<ScenarioEditDialog> self(this);
    const file_loads::Waiting wait = file_loads::start(*main->session(), Scenario::kLoadTimeoutMs, [self](const QString& text) {
        if (self) self->fileRead(text);
    });
    // Shown before the load starts: should the load answer within the call, fileRead() must be the
    // last to switch the card, or it would stay on the reading view.
    showReading(true);
    const bool started = reader_->loadScenario(*main, [wait](const QString& text) {
        // An empty file is no scene either.
        file_loads::finish(wait, text.isEmpty() ? QStringLiteral(" ") : text);
    });
    // Ends the wait at once, so the user sees the failure without sitting through the time limit.
    if (!started) file_loads::finish(wait, QString());
}

// A file that is absent, is no JSON object or cannot be turned into a scene leaves read null; the
// log tells these apart, while the user gets one message and the two buttons back for another try.
void ScenarioEditDialog::fileRead(const QString& text) {
    std::shared_ptr<Scenario> read;
    // Empty text stands for no file at all. An empty file arrives as a single space and so goes on
    // to the parser, which finds no object in it.
    if (!text.isEmpty()) {
        const auto json = parseJson(text);
        if (json && json->is_object()) {
            try {
                read = Scenario::fromJson(*json);
            } catch (const std::exception& e) {
                qCWarning(lcUiScenarios) << "scene" << scene_->id << "file not read:" << e.what();
            }
        } else {
            qCWarning(lcUiScenarios) << "scene" << scene_->id << "file is no JSON object";
        }
    } else {
        qCInfo(lcUiScenarios) << "scene" << scene_->id << "file did not come";
    }
    // Looked up only now, because the building may have gone while the file was being read.
    Building* b = sceneBuilding(ctx_, buildingId_);
    if (!read || !b) {
        showReading(false);
        ctx_.engine.messages->display(QString(), slText(texts::scene_list::readFailed));
        return;
    }
    // The file keeps the listed id, so saving writes the same file again.
    if (read->id.isEmpty()) read->id = scene_->id;
    read->loaded = true;
    read->loadPacketsToItems(*b);
    startRecording(ctx_, *b, std::move(read), this);
}

// The card closes before the question opens, so all that is needed is copied into locals and the
// callbacks do not touch this object. The question is opened over the card's owner instead.
void ScenarioEditDialog::askDelete() {
    const auto scene = scene_;
    const std::int64_t buildingId = buildingId_;
    QWidget* owner = this->owner();
    const ShellContext* ctx = &ctx_;
    closeThen([ctx, scene, buildingId, owner] {
        openDialog<ConfirmationDialog>(owner, slText(texts::scenarios::sureToDelete),
                                       [ctx, scene, buildingId](bool ok) {
                                           if (!ok) return;
                                           // Looked up after the answer, as the question may stay
                                           // open for long; if the building or its board has gone
                                           // by then, nothing is deleted.
                                           Building* b = sceneBuilding(*ctx, buildingId);
                                           KnxDevice* main = b ? b->getDevice() : nullptr;
                                           if (main) scene->remove(*main);  // the tile goes with the board's new list
                                       });
    });
}

void installScenariosOpener(ShellContext& ctx) {
    ctx.openers.sceneBackup = [](ShellContext& ctx, Building& building, QWidget* owner,
                                 std::function<void()> restored) {
        openScenarioProgramBackups(ctx, BackupRestoreMode::Scenario, building, owner, std::move(restored));
    };
    // The opener keeps a pointer to the context, so the context must stay at the same address for
    // as long as its openers can be called.
    ctx.openers.features[BuildingFeature::Scenarios] = [c = &ctx](Building& building, QWidget* owner) {
        openDialog<ScenarioDialog>(owner, *c, building);
    };
}

}  // namespace mahal
