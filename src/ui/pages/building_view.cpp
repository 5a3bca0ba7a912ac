/*
 * Paints a building's card by hand and keeps it in step with the signed-in user's data. The card
 * holds the building's id alone and looks the building up through Auth whenever it needs it, so
 * one that has gone makes refresh and open do nothing. refresh copies the building's data into the
 * widgets; it runs at the end of the constructor, after each unfolding or folding and when the
 * board controller reports a change. The ticket mark and the detail rows are made at first need,
 * so their pointers may be null. Opening checks the user's access, then stores the selection
 * before changing the route.
 */
#include "ui/pages/building_view.h"

#include "core/l10n/texts_dashboard.h"
#include "model/building.h"
#include "model/connection_mode.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/navigator.h"
#include "services/shell_controllers.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/context/controller_registry.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

namespace {
using theme_metrics::m;

// A keyboard focus frame over the whole of a button, as the style draws it
// for a button of no border and no padding.
void drawFocus(QPainter& p, const QPushButton* b, const QStyleOptionButton& opt) {
    if (!(opt.state & QStyle::State_HasFocus)) return;
    QStyleOptionFocusRect focus;
    // Copies the common part of the option only, such as state, palette and direction, so that the
    // frame is drawn for the button as it is now.
    focus.QStyleOption::operator=(opt);
    focus.rect = b->rect();
    b->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, b);
}

// The arrow: its picture alone, in the middle, without a button's frame.
class ArrowButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // Asks the style for the label alone, which leaves out the bevel that a whole push button
    // would get. The option's rectangle is the full widget, so the icon lands in its middle.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.rect = rect();
        style()->drawControl(QStyle::CE_PushButtonLabel, &opt, &p, this);
        drawFocus(p, this, opt);
    }
};

// One unfolded row: a rounded panel of the menu colour.
class DetailRow : public QWidget {
public:
    // The colour is taken once, here; a row does not follow a later change of theme by itself.
    DetailRow(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) {
        setObjectName(QStringLiteral("detailRow"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        page::fillPanel(p, rect(), m.cardRadius, colour_);
    }

private:
    QColor colour_;
};
}  // namespace

// The dot has no colour of its own until setColor is called; the card's refresh gives it one each
// time it finds a main board.
ConnectionMark::ConnectionMark(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("connectionStatus"));
    setFixedSize(sizeHint());
}

void ConnectionMark::setColor(const QColor& c) {
    color_ = c;
    update();
}

QSize ConnectionMark::sizeHint() const { return {m.statusDot, m.statusDot}; }

void ConnectionMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    // One pixel in on each side, so that the smoothed edge is not cut off: a widget of 12 pixels
    // gets a circle of 10.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

// The pointer is read for its id and not kept, so the card can outlive the object it was made
// from. A null building gives id 0.
BuildingView::BuildingView(ShellContext& ctx, Building* building, QWidget* parent)
    : QPushButton(parent), ctx_(ctx), id_(building ? building->id : 0) {
    setObjectName(QStringLiteral("buildingCard"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    const ThemeManager& t = page::theme(ctx_);

    auto* col = page::column(this, 0, QMargins(m.gap, 0, m.gap, 0));

    // The title row, in the card's own layout: its height is the strut's
    // (the card is as tall as its content wants).
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m.gap);
    row->addStrut(m.cardTitleHeight);
    mark_ = new ConnectionMark(this);
    row->addWidget(mark_);
    name_ = page::plainLabel(QString(), this, {.bold = true, .align = Qt::AlignCenter});
    name_->setObjectName(QStringLiteral("buildingName"));
    // In the card's text colour, whichever role the label draws with (a
    // button's, under the card).
    QPalette names = name_->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        names.setColor(role, t.buildingCardText);
    name_->setPalette(names);
    row->addWidget(name_, 1);
    // The ticket mark comes between the name and the arrow when the
    // building first has a new ticket (makeTicketMark).
    // The arrow takes its own presses; the rest of the card opens it.
    arrow_ = new ArrowButton(this);
    arrow_->setObjectName(QStringLiteral("expandButton"));
    arrow_->setFlat(true);
    arrow_->setFixedSize(m.iconButton, m.iconButton);
    arrow_->setIconSize(QSize(m.menuIcon, m.menuIcon));
    row->addWidget(arrow_);
    col->addLayout(row);
    titleRow_ = row;
    connect(arrow_, &QPushButton::clicked, this, &BuildingView::toggle);
    connect(this, &QPushButton::clicked, this, &BuildingView::open);

    // The unfolded rows are made on the first unfolding: most cards are
    // never unfolded.
    col_ = col;

    turn_.setDuration(kArrowMs);
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setArrowTurn(v.toDouble()); });
    // arrowTurn_ starts at -1, a value no turn has, so this call gets past the check for an
    // unchanged turn and gives the arrow its first picture.
    setArrowTurn(0);
    // The connection mark follows every recomputed connection mode.
    connect(ctx_.engine.knx, &KnxDeviceController::changed, this, &BuildingView::refresh);
    // Comes last because it writes to the name, the mark and the arrow, which must all exist by
    // now.
    refresh();
}

// The base class is not called, so the style draws no button face. The tile is painted only while
// the card is folded, which is why toggle asks for a repaint.
void BuildingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    drawFocus(p, this, opt);
    if (!expanded_) page::fillPanel(p, rect(), m.buildingCardRadius, page::theme(ctx_).buildingCard);
}

// Safe to call again: once made, the mark stays for the card's life and refresh only shows or
// hides it.
void BuildingView::makeTicketMark() {
    if (ticket_) return;
    const ThemeManager& t = page::theme(ctx_);
    ticket_ = new QLabel(this);
    ticket_->setObjectName(QStringLiteral("ticketBadge"));
    ticket_->setPixmap(lineIcon(LineIcon::headset, t.buildingCardText, m.smallIcon).pixmap(m.smallIcon, m.smallIcon));
    // Placed by the arrow's position, not by a fixed number: with dot, name and arrow at 0, 1 and
    // 2, the mark goes in at 2 and the arrow moves to 3.
    titleRow_->insertWidget(titleRow_->indexOf(arrow_), ticket_);
}

// Builds the rows once, with empty values; the refresh at the end of toggle fills them. The labels
// must stay in the order of currentValues, since refresh pairs the two lists by position.
void BuildingView::makeDetails() {
    if (details_) return;
    details_ = new QWidget(this);
    details_->setObjectName(QStringLiteral("buildingDetails"));
    auto* dl = page::column(details_, m.rowGap, QMargins(0, 0, 0, m.gap));
    const Tr labels[] = {texts::cardIdentifier, texts::cardManager, texts::cardSerial};
    for (const Tr& label : labels) {
        auto* cell = new DetailRow(page::theme(ctx_).flowMenuColor, details_);
        cell->setMinimumHeight(m.fieldHeight);
        auto* cl = new QHBoxLayout(cell);
        cl->setContentsMargins(m.gap, 0, m.gap, 0);
        cl->addWidget(page::plainLabel(AppLocalizations::current().text(label), cell));
        cl->addStretch(1);
        auto* value = page::plainLabel(QString(), cell);
        value->setObjectName(QStringLiteral("detailValue"));
        cl->addWidget(value);
        values_ << value;
        dl->addWidget(cell);
    }
    // Hidden outright, so that adding it to the layout does not show it; toggle decides that.
    details_->hide();
    col_->addWidget(details_);
}

// Gives an empty list when the building is gone, otherwise three texts. The manager is the first
// admin among the users, or the text for unspecified when there is none, and the serial is empty
// without a main board.
QStringList BuildingView::currentValues() const {
    const Building* b = building();
    if (!b) return {};
    QString manager = AppLocalizations::current().text(texts::cardUnspecified);
    for (const auto& u : b->users)
        if (u && u->isAdmin) {
            manager = u->name;
            break;
        }
    const KnxDevice* main = b->getDevice();
    return {QString::number(b->id), manager, main ? main->uid : QString()};
}

QSize BuildingView::sizeHint() const { return layout()->sizeHint(); }
QSize BuildingView::minimumSizeHint() const { return layout()->minimumSize(); }

// Looked up afresh on each call. The pointer is for use at once and should not be kept, since the
// user's buildings may change.
Building* BuildingView::building() const {
    const User* u = ctx_.engine.auth->user();
    return u ? u->findBuilding(id_) : nullptr;
}

// Before the first unfolding there are no labels to read, so the values come straight from the
// building. After it they are the texts on show, as the last refresh left them.
QStringList BuildingView::detailValues() const {
    if (values_.isEmpty()) return currentValues();
    QStringList out;
    for (const QLabel* v : values_) out << v->text();
    return out;
}

// Counts in half turns: 1.0 is 180 degrees, the arrow pointing up, and 0.5 is 90 degrees.
void BuildingView::setArrowTurn(double turns) {
    // A turn already shown is not drawn again: each new picture would stay
    // in the icon's cache.
    if (turns == arrowTurn_) return;
    arrowTurn_ = turns;
    // The upright picture is drawn once and kept; each turn is made from it, so the losses of one
    // rotation do not add up in the next.
    if (arrowPicture_.isNull()) {
        const ThemeManager& t = page::theme(ctx_);
        arrowPicture_ = lineIcon(LineIcon::chevronDown, t.buildingCardText, m.menuIcon).pixmap(m.menuIcon, m.menuIcon);
    }
    arrow_->setIcon(turns == 0 ? QIcon(arrowPicture_)
                               : QIcon(arrowPicture_.transformed(QTransform().rotate(180.0 * turns),
                                                                 Qt::SmoothTransformation)));
}

// The order matters: the running turn stops before its ends are changed, expanded_ flips before
// anything reads it, and the rows are made before refresh has to fill them.
void BuildingView::toggle() {
    turn_.stop();
    if (expanded_) {
        // Back from a quarter turn to upright.
        turn_.setStartValue(0.5);
        turn_.setEndValue(0.0);
    } else {
        turn_.setStartValue(0.0);
        turn_.setEndValue(1.0);
    }
    expanded_ = !expanded_;
    update();  // the tile goes while unfolded
    if (expanded_) makeDetails();
    if (details_) details_->setVisible(expanded_);
    // Started before refresh, which reads the turn's state. The other way round, refresh would
    // find no turn running and set the arrow to its end, 1.0 on unfolding, before the animation
    // began again from 0.0.
    turn_.start();
    refresh();
}

// If the building cannot be found the card keeps what it last showed.
void BuildingView::refresh() {
    const ThemeManager& t = page::theme(ctx_);
    const Building* b = building();
    if (!b) return;
    if (name_->text() != b->name) name_->setText(b->name);
    if (b->hasNewTicket) makeTicketMark();
    if (ticket_) ticket_->setVisible(b->hasNewTicket);
    const KnxDevice* main = b->getDevice();
    mark_->setVisible(main != nullptr);
    if (main) {
        const ConnectionMode mode = main->connectionMode();
        // Whatever is neither local nor Internet takes the offline colour.
        mark_->setColor(mode == ConnectionMode::Local      ? t.statusLocal
                        : mode == ConnectionMode::Internet ? t.statusInternet
                                                           : t.statusOffline);
        mark_->setToolTip(toString(mode));
    }
    if (!values_.isEmpty()) {
        const QStringList values = currentValues();
        for (int i = 0; i < values_.size() && i < values.size(); ++i)
            if (values_[i]->text() != values[i]) values_[i]->setText(values[i]);
    }
    // While the arrow turns, its present position is kept, so a change reported by a board in
    // those moments does not make it jump to the end.
    setArrowTurn(turn_.state() == QAbstractAnimation::Running ? turn_.currentValue().toDouble()
                                                              : (expanded_ ? 1.0 : 0.0));
}

void BuildingView::open() {
    const Building* b = building();
    const User* u = ctx_.engine.auth->user();
    if (!b || !u) return;
    const bool member = std::any_of(b->users.begin(), b->users.end(),
                                    [u](const std::unique_ptr<User>& bu) { return bu && bu->id == u->id; });
    const bool employee = b->isEmployee();
    const auto& loc = AppLocalizations::current();
    // An employee gets in whatever the building's status. Anyone else must be on its list of users
    // and is still turned away when the status is exactly "deactive".
    if ((!member && !employee) || (!employee && b->status == QLatin1String("deactive"))) {
        openDialog<DetailsDialog>(this, loc.text(texts::warningTitle), loc.text(texts::noBuildingAccess));
        return;
    }
    // The selection is stored before the route changes, so that the page that opens can already
    // read it.
    ctx_.engine.auth->selectedBuildingId = b->id;
    if (ctx_.controllers && ctx_.controllers->isRegistered<BuildingController>())
        ctx_.controllers->find<BuildingController>()->setSelectedBuildingId(int(b->id));
    // When the building route is already showing, only the selection changes.
    if (ctx_.router && ctx_.router->currentRoute() != routes::building) ctx_.router->toNamed(routes::building);
}

}  // namespace mahal
