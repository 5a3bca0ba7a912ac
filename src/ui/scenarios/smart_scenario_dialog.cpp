/*
 * Shows a building's programs in a dialog, lets the user switch, open and delete them, and builds
 * a new one through a chain of dialogs. The building's list is sorted and handed to a list model,
 * whose rows a delegate paints and hit-tests, reporting clicks back by row number. Requests go out
 * to the building's main board, and the rows follow when the scenario service reports a loaded
 * list or a changed state. The building and its board are looked up by id at every use, so both
 * can be missing at any step. One timer serves the delayed work after a restore and after a
 * delete.
 */
#include "ui/scenarios/smart_scenario_dialog.h"

#include "core/clock.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_lights.h"
#include "core/l10n/texts_scenarios.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/scenarios/smart_scenario.h"
#include "model/user.h"
#include "protocol/commands/br/bridge_commands.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "services/user_messages.h"
#include "ui/context/openers.h"
#include "ui/context/shell_context.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/frame_beneath.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/images/line_icons.h"
#include "ui/scenarios/backup_dialogs.h"
#include "ui/scenarios/smart_scenario_view_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/lazy_rows.h"
#include "ui/widgets/toggle_switch.h"

#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTransform>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace mahal {

namespace programs_ui {

constexpr ThemeMetrics pm = ThemeManager::metrics;
constexpr int kRowMargin = 5;   // around a row and inside it
constexpr int kTimerIcon = 24;  // the row's timer sign
constexpr int kSwitchW = 48, kSwitchH = 28;
constexpr int kStatusPx = 12;  // the status line's font
constexpr int kBarIcon = 30;   // the refresh and add signs

QString tr(const Tr& t) { return AppLocalizations::current().text(t); }

// Writes to the log and shows the user nothing; the callers simply stop there.
void notAvailable(const char* what) { qCInfo(lcUiScenarios) << what << "has no screen in this shell"; }

// The row's parts, in the row's own logical (left-to-right) layout: the
// timer sign at the start, then the texts, the switch and the delete
// button at the end.
struct RowParts {
    QRect icon, texts, toggle, remove;
};
// Works inward from both ends, and the texts get what is left. QRect::right() is the last pixel
// inside, hence the + 1 terms. For a row 450 wide and 100 high at 0,0, inner spans x 5 to 444, the
// icon x 10 to 33, and the texts start at 39.
RowParts rowParts(const QRect& row) {
    const QRect inner = row.adjusted(kRowMargin, kRowMargin, -kRowMargin, -kRowMargin);
    RowParts p;
    const int cy = inner.center().y();
    p.icon = QRect(inner.left() + kRowMargin, cy - kTimerIcon / 2, kTimerIcon, kTimerIcon);
    p.remove = QRect(inner.right() - kRowMargin - pm.iconButton + 1, cy - pm.iconButton / 2, pm.iconButton, pm.iconButton);
    p.toggle = QRect(p.remove.left() - kRowMargin - kSwitchW, cy - kSwitchH / 2, kSwitchW, kSwitchH);
    // The width takes off a margin on both sides: with the icon ending at 33 it is toggle.left() -
    // 44, so the texts end 5 pixels before the switch.
    p.texts = QRect(p.icon.right() + 1 + kRowMargin, inner.top() + kRowMargin,
                    p.toggle.left() - kRowMargin - p.icon.right() - 1 - kRowMargin, inner.height() - 2 * kRowMargin);
    return p;
}
// Left to right leaves r as it is; right to left flips it within the row. In a row 450 wide, the
// icon at x 10 to 33 moves to 416 to 439. Painting and hit tests must both go through here, or
// clicks would miss the parts drawn.
QRect mirrored(Qt::LayoutDirection d, const QRect& row, const QRect& r) { return QStyle::visualRect(d, row, r); }

QFont nameFont(const QFont& base) {
    QFont f = base;
    f.setPointSize(pm.bodyPt);
    f.setBold(true);
    return f;
}
QFont statusFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(kStatusPx);
    return f;
}

// Paints the rows and turns presses on a row's parts into the dialog's
// actions.
class ProgramRowDelegate : public QStyledItemDelegate {
public:
    // The view becomes the delegate's parent and so deletes it. The three callbacks get a row
    // number, valid for the model's rows at that moment.
    ProgramRowDelegate(QListView* view, std::function<void(int)> open, std::function<void(int)> toggle,
                       std::function<void(int)> remove)
        : QStyledItemDelegate(view), view_(view), open_(std::move(open)), toggle_(std::move(toggle)),
          remove_(std::move(remove)) {}

    // Gives the row the viewport's width, at least 200, and a height that depends on the status
    // text alone, since the name takes one line whatever its length.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int width = std::max(200, view_->viewport()->width());
        // The height of 100 is a filler: only the texts' width is read from these parts, and that
        // does not depend on the row's height.
        const RowParts p = rowParts(QRect(0, 0, width, 100));
        // The status lines are a handful of texts: each wrapped once for a
        // width and font.
        const QString statusText = index.data(ProgramListModel::StatusRole).toString();
        // The heights are keyed by the text alone, so they hold for one font and one wrap width; a
        // change of either must empty them first.
        if (option.font != heightsFont_ || p.texts.width() != heightsWidth_) {
            heights_.clear();
            heightsFont_ = option.font;
            heightsWidth_ = p.texts.width();
        }
        auto known = heights_.constFind(statusText);
        if (known == heights_.constEnd()) {
            const QFontMetrics name(nameFont(option.font)), status(statusFont(option.font));
            const int statusH =
                status.boundingRect(QRect(0, 0, p.texts.width(), 1000), Qt::TextWordWrap, statusText).height();
            // Six margins make 30 pixels. Painting uses 25 of them: 10 above the name, 5 between
            // name and status, 10 below, which leaves 5 to spare. Change this sum together with
            // rowParts and paint, or a wrapped status gets cut.
            const int h = name.height() + statusH + 2 * kRowMargin + 4 * kRowMargin;
            // The lower bound keeps the delete button inside the card, with room around it, when
            // the texts are short.
            known = heights_.insert(statusText, std::max(h, pm.iconButton + 4 * kRowMargin));
        }
        return {width, *known};
    }

    // The rows anew, and the rows near the view (their elided names are
    // kept).
    void reset(int count) { names_.reset(count); }
    void cover(const RowBand& near, const RowBand& keep) { names_.cover(near, keep); }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ThemeManager& t = DialogOverlay::theme();
        const Qt::LayoutDirection d = option.direction;
        const QRect row = option.rect;
        const RowParts parts = rowParts(row);
        // The view paints all rows with the same painter, so the pen, font, layout direction and
        // render hint set below must be undone before the next row.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect card = row.adjusted(kRowMargin, kRowMargin, -kRowMargin, -kRowMargin);
        p->setPen(Qt::NoPen);
        // The list selects nothing, so this other fill is what shows the row that the Enter, Space
        // and Delete keys act on.
        p->setBrush(option.state & QStyle::State_HasFocus ? t.textColor36 : t.fieldBackground);
        p->drawRoundedRect(card, pm.buttonRadius, pm.buttonRadius);
        if (timerIcon_.isNull()) {
            // Drawn once: a row's signs are the same on every row.
            const qreal dpr = p->device()->devicePixelRatioF();
            // The device's pixel ratio goes into the pixmap so that the sign stays sharp on a
            // dense screen.
            timerIcon_ = lineIcon(LineIcon::timer, t.textColor, kTimerIcon).pixmap(QSize(kTimerIcon, kTimerIcon), dpr);
            const int trash = pm.smallIcon + 6;
            trashIcon_ = lineIcon(LineIcon::trash, t.errorColor, trash).pixmap(QSize(trash, trash), dpr);
        }
        p->drawPixmap(mirrored(d, row, parts.icon), timerIcon_);
        const QRect texts = mirrored(d, row, parts.texts);
        // The texts start at the row's start edge and are laid out in its
        // direction (the painter turns a leading alignment by its own).
        p->setLayoutDirection(d);
        const Qt::Alignment start = Qt::AlignLeading | Qt::AlignTop;
        const QFont nf = nameFont(option.font);
        const QFontMetrics nm(nf);
        p->setFont(nf);
        p->setPen(t.textColor);
        const QRect nameBox(texts.left(), texts.top(), texts.width(), nm.height());
        // The font passed here must be the one set on the painter, as the elided text is measured
        // with it.
        p->drawText(nameBox, start, elidedName(index, nf, texts.width()));
        p->setFont(statusFont(option.font));
        p->setPen(t.captionColor);
        p->drawText(QRect(texts.left(), nameBox.bottom() + 1 + kRowMargin, texts.width(), texts.height()),
                    start | Qt::TextWordWrap, index.data(ProgramListModel::StatusRole).toString());
        paintToggle(*p, QRectF(mirrored(d, row, parts.toggle)), index.data(ProgramListModel::SwitchOnRole).toBool(), d,
                    t);
        const QRect remove = mirrored(d, row, parts.remove);
        // Drawn into a rectangle, the pixmap is scaled to it: the button less 3 pixels on every
        // side.
        p->drawPixmap(remove.adjusted(3, 3, -3, -3), trashIcon_);
        p->restore();
    }

    // Acts on the release of the left button and leaves other events to the view. The hit tests
    // use the same parts and mirroring as paint.
    bool editorEvent(QEvent* e, QAbstractItemModel*, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        if (e->type() != QEvent::MouseButtonRelease) return false;
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton) return false;
        const QPoint at = me->position().toPoint();
        const RowParts parts = rowParts(option.rect);
        const int row = index.row();
        // The switch and the delete button lie inside the card, so they are tested before it; the
        // other way round, a click on them would open the program.
        if (mirrored(option.direction, option.rect, parts.toggle).contains(at)) toggle_(row);
        else if (mirrored(option.direction, option.rect, parts.remove).contains(at)) remove_(row);
        else if (option.rect.adjusted(kRowMargin, kRowMargin, -kRowMargin, -kRowMargin).contains(at)) open_(row);
        // The release counts as handled even in the margin around the card, where no action runs:
        // in a row at y 0 to 99, a click at y 3 does nothing.
        return true;
    }

private:
    // An elided name with the inputs it was made from. The width of -1 matches no real width, so a
    // fresh entry is filled at its first use.
    struct ElidedName {
        QString name;
        int width = -1;
        QFont font;
        QString shown;
    };
    QString elidedName(const QModelIndex& index, const QFont& font, int width) const {
        const QString name = index.data(ProgramListModel::NameRole).toString();
        ElidedName* kept = names_.at(index.row());
        // All three inputs are compared because a rename, a resize or a font change leaves the
        // entry in place. A row without an entry is elided anew at every paint and not stored.
        if (kept && kept->width == width && kept->name == name && kept->font == font) return kept->shown;
        const QString shown = QFontMetrics(font).elidedText(name, Qt::ElideRight, width);
        if (kept) *kept = {name, width, font, shown};
        return shown;
    }

    QListView* view_;
    std::function<void(int)> open_, toggle_, remove_;
    // These are mutable because paint and sizeHint are const in Qt's interface, yet fill them on
    // the way.
    mutable QPixmap timerIcon_, trashIcon_;
    // Row heights by status text, valid for heightsFont_ and heightsWidth_.
    mutable QHash<QString, int> heights_;
    mutable QFont heightsFont_;
    mutable int heightsWidth_ = -1;
    mutable LazyRows<ElidedName> names_{[](int) { return ElidedName{}; }};
};

// A sign of the header's left bar.
QPushButton* barSign(LineIcon icon, int side, const QString& name, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    return page::barButton(lineIcon(icon, t.textColor, side), QString(), name, parent);
}

}  // namespace programs_ui

using namespace programs_ui;

// ---------------------------------------------------------------- the rows

void sortProgramsById(std::vector<std::shared_ptr<SmartScenario>>& programs) {
    // The key puts ids that parse as numbers first, by value, and null or non-numeric ones after
    // them: "10", "x", "2" becomes "2", "10", "x". Compared as text, "10" would come before "2".
    const auto key = [](const std::shared_ptr<SmartScenario>& s) -> std::pair<bool, qlonglong> {
        bool ok = false;
        const qlonglong v = s ? s->id.toLongLong(&ok) : 0;
        return {!ok, ok ? v : 0};
    };
    // All entries without a numeric id have equal keys; the stable sort keeps them in the order
    // they had, so they don't jump about between rebuilds.
    std::stable_sort(programs.begin(), programs.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
}

// A flat list: Qt asks for the children of a row too, and the answer there must be 0.
int ProgramListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(programs_.size());
}

// Reads the program at the time of asking, so a changed state shows as soon as the row is
// repainted. An invalid index has row -1 and gives an empty value.
QVariant ProgramListModel::data(const QModelIndex& index, int role) const {
    const auto program = programAt(index.row());
    if (!program) return {};
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return program->name;
    case StatusRole: return programStatusLine(program->active);
    // Any state other than kOff shows the switch as on; the status line tells such states apart.
    case SwitchOnRole: return program->active != SmartScenario::kOff;
    case Qt::AccessibleTextRole: return program->name + QStringLiteral(", ") + programStatusLine(program->active);
    default: return {};
    }
}

// The model shares the program objects with the building instead of copying them. The reset signal
// is also what makes the dialog clear the delegate's kept names.
void ProgramListModel::reset(std::vector<std::shared_ptr<SmartScenario>> programs) {
    beginResetModel();
    programs_ = std::move(programs);
    endResetModel();
}

// Gives -1 for an id not shown, which stateChanged takes as a reason to rebuild.
int ProgramListModel::rowOf(const QString& id) const {
    for (std::size_t i = 0; i < programs_.size(); ++i)
        if (programs_[i] && programs_[i]->id == id) return int(i);
    return -1;
}

void ProgramListModel::changed(int row) {
    if (row < 0 || row >= rowCount()) return;
    // No roles are named, so the whole row counts as changed: one state feeds the status line, the
    // switch and the accessible text.
    Q_EMIT dataChanged(index(row), index(row));
}

// Takes any number and answers null outside the rows. The key handler relies on this, as it passes
// -1 when the list has no current row.
std::shared_ptr<SmartScenario> ProgramListModel::programAt(int row) const {
    if (row < 0 || row >= int(programs_.size())) return nullptr;
    return programs_[std::size_t(row)];
}

// ---------------------------------------------------------------- the dialog

QSize SmartScenarioDialog::dialogSize(QSize window) {
    // The window's size capped at 450 by 1000: a window of 390 by 800 is filled, one of 1280 by
    // 800 gives 450 by 800.
    return {std::min(window.width(), 450), std::min(window.height(), 1000)};
}

// Keeps the building's id rather than the reference, since the building may leave the user's list
// while the dialog is open.
SmartScenarioDialog::SmartScenarioDialog(ShellContext& ctx, Building& building)
    : BaseDialogStructure({.title = programs_ui::tr(texts::programsTitle),
                           .portraitSize = &SmartScenarioDialog::dialogSize,
                           .landscapeSize = &SmartScenarioDialog::dialogSize}),
      ctx_(ctx), buildingId_(building.id) {
    setObjectName(QStringLiteral("smartScenarioDialog"));
    const ThemeManager& t = theme();

    backup_ = barSign(LineIcon::archive, pm.iconButton - 6, QStringLiteral("programsBackup"), this);
    help_ = barSign(LineIcon::help, pm.iconButton - 6, QStringLiteral("programsHelp"), this);
    refresh_ = barSign(LineIcon::sync, kBarIcon, QStringLiteral("programsRefresh"), this);
    add_ = barSign(LineIcon::plus, kBarIcon, QStringLiteral("programsAdd"), this);
    for (QPushButton* b : {backup_, help_, refresh_, add_}) leftBar()->addWidget(b);
    leftBar()->addSpacing(pm.gap);

    // One full turn per click on refresh. It runs for its fixed time and does not wait for the
    // board's answer.
    turn_ = new QVariantAnimation(this);
    turn_->setStartValue(0.0);
    turn_->setEndValue(360.0);
    turn_->setDuration(kTurnMs);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const ThemeManager& th = theme();
        const qreal dpr = refresh_->devicePixelRatioF();
        QPixmap still = lineIcon(LineIcon::sync, th.textColor, kBarIcon).pixmap(QSize(kBarIcon, kBarIcon), dpr);
        QPixmap turned(still.size());
        // The pixmap's size is in device pixels. Setting the ratio before painting lets the
        // painter work in logical units, where the sign is kBarIcon wide at any density.
        turned.setDevicePixelRatio(still.devicePixelRatio());
        turned.fill(Qt::transparent);
        QPainter p(&turned);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Moves the origin to the centre, turns, and moves back, so the sign spins around (15, 15)
        // and not around its corner.
        p.translate(kBarIcon / 2.0, kBarIcon / 2.0);
        p.rotate(v.toDouble());
        p.translate(-kBarIcon / 2.0, -kBarIcon / 2.0);
        p.drawPixmap(0, 0, still);
        p.end();
        refresh_->setIcon(QIcon(turned));
    });

    auto* col = page::column(content(), pm.gap, QMargins(pm.gap, 0, pm.gap, pm.gap));
    missingBoard_ = page::plainLabel(programs_ui::tr(texts::scenarios::noMainBoard), content(),
                                     {.points = pm.bodyPt, .color = t.errorColor, .align = Qt::AlignCenter, .wrap = true});
    missingBoard_->setObjectName(QStringLiteral("programsNoMainBoard"));
    col->addWidget(missingBoard_);
    model_ = new ProgramListModel(this);
    list_ = new QListView(content());
    list_->setObjectName(QStringLiteral("programsList"));
    list_->setModel(model_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(false);
    list_->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    auto* rows = new ProgramRowDelegate(
        list_, [this](int row) { open(row); }, [this](int row) { toggle(row); }, [this](int row) { askDelete(row); });
    list_->setItemDelegate(rows);
    // The rows' names are elided for the rows near the view only.
    const auto coverNames = [this, rows] {
        const int view = list_->viewport()->height();
        const int count = model_->rowCount();
        // Not laid out yet: the rows painted are made as they paint.
        const int first = list_->indexAt(QPoint(1, 0)).row();
        if (first < 0) return;
        const int bottom = list_->indexAt(QPoint(1, view - 1)).row();
        // No row at the bottom edge means the rows end above it, so the last row of the model is
        // the last one visible.
        const int last = bottom >= 0 ? bottom : count - 1;
        const int page = std::max(1, last - first + 1);
        // With rows 10 to 19 visible, page is 10, near is 0 to 29 and keep is -10 to 39. The bands
        // are passed on without being cut to the list's ends.
        rows->cover({first - page, last + page}, {first - 2 * page, last + 2 * page});
    };
    connect(model_, &QAbstractItemModel::modelReset, this, [this, rows, coverNames] {
        // The old names must go before the new range is covered, as the entries belong to row
        // numbers and not to programs.
        rows->reset(model_->rowCount());
        coverNames();
    });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, coverNames);
    // The list itself gets the key presses and its viewport the resizes, so the filter is needed
    // on both.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // Opaque over the frame: a scroll step moves the rows shown.
    paintFrameBeneath(list_);
    col->addWidget(list_, 1);

    connect(refresh_, &QPushButton::clicked, this, [this] {
        // Starting a running animation does nothing in Qt, so it is stopped first and a second
        // click begins the turn again.
        turn_->stop();
        turn_->start();
        askList();
    });
    connect(help_, &QPushButton::clicked, this, [this] {
        showHelp(ctx_, help_, QStringLiteral("program"));
    });
    backup_->setVisible(bool(ctx_.openers.programsBackup));
    connect(backup_, &QPushButton::clicked, this, [this] {
        Building* b = this->building();
        const auto& openBackups = ctx_.openers.programsBackup;
        if (!b || !openBackups) return;
        // The restore can finish after the dialog was closed; the guarded pointer turns null then
        // and the callback does nothing.
        const QPointer<SmartScenarioDialog> self(this);
        openBackups(ctx_, *b, this, [self] {
            if (!self) return;
            // Sets a due time instead of rebuilding at once; refreshTick does the rebuild and
            // tells the user.
            self->restoredDueMs_ = Clock::nowMs() + kRebuildAfterRestoreMs;
            self->refreshTimer_.start();
        });
    });
    connect(add_, &QPushButton::clicked, this, [this] { add(); });
    // A chain with a step the shell has no screen for is not offered.
    const ProgramChain& chain = ctx_.openers.programChain;
    if (!chain.trigger || !chain.action || !chain.repeat) add_->hide();

    // Due work runs at the first tick at or after its time, up to about 250 ms late: work due at
    // 10100 runs at 10250 if the ticks fall on 10000 and 10250.
    refreshTimer_.setInterval(250);
    connect(&refreshTimer_, &QTimer::timeout, this, &SmartScenarioDialog::refreshTick);

    ScenarioManagement& scenarios = ctx_.engine.services->scenarioManagement;
    scenarios.onSmartScenesLoaded.set(this, [this] { rebuild(); });
    scenarios.onSmartSceneState.set(this, [this](const QString& id, std::int64_t) { stateChanged(id); });
    // The request's answer arrives later through onSmartScenesLoaded; the rebuild right after it
    // fills the list with the programs already known.
    askList();
    rebuild();
}

// Null when no user is signed in or the user no longer has this building. Don't keep the pointer
// across a callback; ask again.
Building* SmartScenarioDialog::building() const {
    User* user = ctx_.engine.auth->user();
    return user ? user->findBuilding(buildingId_) : nullptr;
}

KnxDevice* SmartScenarioDialog::board() const {
    Building* b = building();
    return b ? b->getDevice() : nullptr;
}

// Sends the request and returns; the rows stay as they are until a list is loaded.
void SmartScenarioDialog::askList() {
    KnxDevice* main = board();
    if (!main) {
        qCInfo(lcUiScenarios) << "building" << buildingId_ << "has no main board: the program list is not asked";
        return;
    }
    // Called from the constructor and from Qt slots, where an exception must not get out, so a
    // failed send ends as a log line.
    try {
        CommandSender::dispatch(*main, COMM_BR_GET_SMART_SCENE());
    } catch (const std::exception& e) {
        qCWarning(lcUiScenarios) << "program list not asked:" << e.what();
    }
}

// Shows either the list or the notice about the missing board, then refills the model from the
// building's programs.
void SmartScenarioDialog::rebuild() {
    Building* b = building();
    const bool hasBoard = b && b->getDevice();
    missingBoard_->setVisible(!hasBoard);
    list_->setVisible(hasBoard);
    if (!b) {
        model_->reset({});
        return;
    }
    // Sorts the building's own vector in place, so other readers of it see the new order too.
    sortProgramsById(b->smartScenarios);
    std::vector<std::shared_ptr<SmartScenario>> rows;
    rows.reserve(b->smartScenarios.size());
    for (const auto& s : b->smartScenarios)
        if (s) rows.push_back(s);
    model_->reset(std::move(rows));
}

// A known program needs its one row repainted, which keeps the scroll position. An unknown id
// means the model lags behind the building's list, so all rows are made anew.
void SmartScenarioDialog::stateChanged(const QString& id) {
    const int row = model_->rowOf(id);
    if (row >= 0) model_->changed(row);
    else rebuild();
}

// Handles two independent due times, where 0 means nothing is waiting. A due time is cleared
// before its work starts, so the work runs once.
void SmartScenarioDialog::refreshTick() {
    const qint64 now = Clock::nowMs();
    if (restoredDueMs_ != 0 && now >= restoredDueMs_) {
        restoredDueMs_ = 0;
        rebuild();
        ctx_.engine.messages->display(QString(), programs_ui::tr(texts::scenarios::backupRestored));
    }
    if (refreshDueMs_ != 0 && now >= refreshDueMs_) {
        refreshDueMs_ = 0;
        askList();
    }
    // The timer is shared, so it may stop only when neither piece of work is waiting; a delete can
    // fall into the wait after a restore.
    if (refreshDueMs_ == 0 && restoredDueMs_ == 0) refreshTimer_.stop();
}

// Where the switch is drawn, in the viewport's coordinates, from the same geometry as paint and
// the hit test.
QRect SmartScenarioDialog::switchRect(int row) const {
    const QRect r = list_->visualRect(model_->index(row));
    return mirrored(list_->layoutDirection(), r, rowParts(r).toggle);
}

QRect SmartScenarioDialog::deleteRect(int row) const {
    const QRect r = list_->visualRect(model_->index(row));
    return mirrored(list_->layoutDirection(), r, rowParts(r).remove);
}

// The filter sees a resize before the viewport handles it, so the new layout is queued to run
// afterwards. A change of height alone wraps no text differently and is passed over.
bool SmartScenarioDialog::eventFilter(QObject* watched, QEvent* e) {
    // The rows' heights follow the width their status lines wrap in.
    if (watched == list_->viewport() && e->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(e)->size().width() != static_cast<QResizeEvent*>(e)->oldSize().width())
        QMetaObject::invokeMethod(list_, &QListView::doItemsLayout, Qt::QueuedConnection);
    // The keys act on the current row. They are swallowed even when there is none: the row is then
    // -1 and the action finds no program.
    if (watched == list_ && e->type() == QEvent::KeyPress) {
        const int row = list_->currentIndex().row();
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: open(row); return true;
        case Qt::Key_Space: toggle(row); return true;
        case Qt::Key_Delete: askDelete(row); return true;
        default: break;
        }
    }
    return BaseDialogStructure::eventFilter(watched, e);
}

void SmartScenarioDialog::open(int row) {
    const auto program = model_->programAt(row);
    KnxDevice* main = board();
    if (!program || !main) return;
    const QPointer<SmartScenarioDialog> self(this);
    const std::int64_t buildingId = buildingId_;
    // A second tap while the file is read is refused by the transfer.
    program->load(*main, [self, program, buildingId] {
        if (!self) return;
        User* user = self->ctx_.engine.auth->user();
        Building* b = user ? user->findBuilding(buildingId) : nullptr;
        if (!b) return;
        if (const auto& edit = self->ctx_.openers.programEditor)
            edit(self->ctx_, program, *b, self.data());
        else
            notAvailable("the program editor");
    });
}

void SmartScenarioDialog::toggle(int row) {
    const auto program = model_->programAt(row);
    KnxDevice* main = board();
    if (program && main) program->changeState(*main);  // the row changes with the board's answer
}

// The question stays open for as long as the user likes, so the dialog and the board are checked
// again once it is answered.
void SmartScenarioDialog::askDelete(int row) {
    const auto program = model_->programAt(row);
    if (!program || !board()) return;
    const QPointer<SmartScenarioDialog> self(this);
    openDialog<ConfirmationDialog>(this, programs_ui::tr(texts::scenarios::sureToDelete), [self, program](bool ok) {
        if (!ok || !self) return;
        KnxDevice* main = self->board();
        if (!main || !program->remove(*main)) return;
        // The rows are rebuilt from the building's list at once, and the board is asked for its
        // own list kRefreshAfterDeleteMs later.
        self->rebuild();
        self->refreshDueMs_ = Clock::nowMs() + kRefreshAfterDeleteMs;
        self->refreshTimer_.start();
    });
}

// ---------------------------------------------------------------- the add chain

void SmartScenarioDialog::add() {
    if (!board()) {
        ctx_.engine.messages->display(QString(), programs_ui::tr(texts::scenarios::noMainBoard));
        return;
    }
    // creating_ marks the chain in progress. Every step's callback compares its own program with
    // it, so an answer that belongs to an earlier chain is dropped: if A was begun and then B, a
    // late trigger for A finds B here and returns.
    creating_ = std::make_shared<SmartScenario>();
    const QPointer<SmartScenarioDialog> self(this);
    const auto program = creating_;
    auto* name = openDialog<RenameDialog>(
        this, *ctx_.engine.messages, QString(), programs_ui::tr(texts::scenarios::enterTheName), 0,
        [self, program](const QString& text) {
            if (!self || self->creating_ != program) return;
            program->name = text;
            self->chainTrigger();
        },
        RenameDialog::nameEntry());
    // Without the name dialog no callback would ever carry the chain on, so it is ended here.
    if (!name) {
        endChain();
        return;
    }
    name->setDismissible(false);
}

void SmartScenarioDialog::chainTrigger() {
    Building* b = chainStep(bool(ctx_.openers.programChain.trigger), "the trigger selector");
    if (!b) return;
    const QPointer<SmartScenarioDialog> self(this);
    const auto program = creating_;
    ctx_.openers.programChain.trigger(ctx_, *b, this, [self, program](std::shared_ptr<SmartScenarioCondition> trigger) {
        if (!self || self->creating_ != program || !trigger) return;
        // The action step opens only if appendOnce reports true; otherwise the chain stays at this
        // step.
        if (appendOnce(program->triggers, trigger)) self->chainAction();
    });
}

void SmartScenarioDialog::chainAction() {
    Building* b = chainStep(bool(ctx_.openers.programChain.action), "the action selector");
    if (!b) return;
    const QPointer<SmartScenarioDialog> self(this);
    const auto program = creating_;
    ctx_.openers.programChain.action(ctx_, *b, this, [self, program](std::shared_ptr<Then> action) {
        if (!self || self->creating_ != program || !action) return;
        if (appendOnce(program->thenList, action)) self->chainRepeat();
    });
}

void SmartScenarioDialog::chainRepeat() {
    Building* b = chainStep(bool(ctx_.openers.programChain.repeat), "the repeat dialog");
    if (!b) return;
    const QPointer<SmartScenarioDialog> self(this);
    const auto program = creating_;
    // The program is passed by reference, and the callback's shared pointer keeps it alive until
    // the answer comes.
    ctx_.openers.programChain.repeat(ctx_, *program, *b, this, [self, program] {
        if (!self || self->creating_ != program) return;
        KnxDevice* main = self->board();
        // Ends the chain before saving, so a repeated callback is turned away above. The local
        // shared pointer still holds the program for the save.
        self->endChain();
        if (!main) return;
        program->save(*main, {});  // the list comes back with the board's answer
    });
}

// The entry check of the three steps: gives the building to go on with, or ends the chain and
// returns null, on which the step must return.
Building* SmartScenarioDialog::chainStep(bool installed, const char* what) {
    Building* b = building();
    if (b && installed) return b;
    endChain();
    notAvailable(what);
    return nullptr;
}

// After this creating_ is null and equals no callback's program, so answers still on their way
// have no effect.
void SmartScenarioDialog::endChain() { creating_.reset(); }

void installProgramsOpener(ShellContext& ctx) {
    installProgramScreens(ctx);
    // A backup opener set earlier is kept. The dialog reads this entry in its constructor to
    // decide whether its backup button shows, so it has to be set before one is opened.
    if (!ctx.openers.programsBackup)
        ctx.openers.programsBackup = [](ShellContext& ctx, Building& building, QWidget* owner,
                                        std::function<void()> restored) {
            openScenarioProgramBackups(ctx, BackupRestoreMode::Program, building, owner, std::move(restored));
        };
    // Replaces any earlier entry for this feature. The context is held by plain pointer, so it
    // must outlive the stored opener.
    ctx.openers.features[BuildingFeature::Programs] = [c = &ctx](Building& building, QWidget* owner) {
        openDialog<SmartScenarioDialog>(owner, *c, building);
    };
}

}  // namespace mahal
