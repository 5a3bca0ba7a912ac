/*
 * Holds the parts the management pages share: sizing and laying out tiles on cards, sending an
 * edit to the server, showing a plan with a marker and building a dialog's name field. A page asks
 * tileWidth for a side, creates tiles of that size and hands them to a Card, which places them in
 * rows. A dialog sends its edit with request() and passes the decoded answer to replyMessage(),
 * where a failed or unreadable reply ends as an empty text. Colours come from the theme of
 * DialogOverlay.
 */
#include "ui/pages/management/management_common.h"

#include "core/log/categories.h"
#include "model/building.h"
#include "model/user.h"
#include "services/api_manager.h"
#include "services/auth.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/pages/building_page.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal::management {

namespace {
using theme_metrics::m;
constexpr int kTileNamePx = 18;
// The marker's outline width in pixels; paintEvent also derives the inset of the outline from it.
constexpr int kMarkerBorder = 3;
constexpr int kMarkerRadius = 5;
}  // namespace

int tileWidth(TileKind kind, int windowWidth, int available) {
    // At least 1, even when the margins use up a narrow window, so callers can divide by the side
    // and give it to a widget as a size.
    const int full = std::max(1, available);
    // Item tiles are 100 wide, or the full width in windows up to 200.
    if (kind == TileKind::Item) return windowWidth <= 200 ? full : std::min(full, 100);
    if (windowWidth <= 300) return full;
    // Other tiles fill windows up to 300 wide, then are capped at 270 below 700 and at 310 from
    // there on. A window of 500 with 460 available gives 270; one of 700 with 660 available gives
    // 310.
    return std::min(full, windowWidth < 700 ? 270 : 310);
}

Building* findBuilding(const Auth& auth, std::int64_t id) {
    const User* u = auth.user();
    // Null when nobody is logged in, so callers must test the result.
    return u ? u->findBuilding(id) : nullptr;
}

std::shared_ptr<BuildingBackgroundIO> planSource(const AccountClient& account) {
    return BuildingPage::backgroundSource(account);
}

std::string decimalText(std::optional<double> value) {
    // No value is written as the word null, the same text JSON uses for it, not as an empty
    // string.
    if (!value) return "null";
    // The library writes the shortest text that reads back the same, and a
    // whole value as "1.0".
    return Json(*value).dump();
}

void request(const AccountClient& account, Urls url, Json parameters, std::function<void(std::optional<Json>)> done,
             std::vector<PickedFile> files, std::function<void(qint64, qint64)> progress) {
    // The callback below captures this pointer; without that the ApiManager would be destroyed
    // when request() returns, before its reply. Parameters, files and the progress function are
    // set before connect() gets the callback.
    auto api = std::make_shared<ApiManager>(account.request(url));
    api->parameters = std::move(parameters);
    api->files = std::move(files);
    api->onProgress = std::move(progress);
    api->connect([api, done = std::move(done)](const QString& reply) {
        std::optional<Json> decoded;
        // An empty reply and one that is not JSON both reach done as nullopt; the log line is
        // written for the second case alone. done is called either way, which lets a dialog leave
        // its saving state.
        if (!reply.isEmpty()) decoded = parseJson(reply);
        if (!reply.isEmpty() && !decoded) qCInfo(lcUiPagesManagement) << "an edit's reply is not JSON";
        done(std::move(decoded));
    });
}

QString replyMessage(const std::optional<Json>& reply) {
    // Each mismatch gives an empty string, so a caller comparing with "ok" needs no checks of its
    // own, and a match proves that the reply is present and an object.
    if (!reply || !reply->is_object()) return {};
    const auto it = reply->find("msg");
    if (it == reply->end() || !it->is_string()) return {};
    return QString::fromStdString(it->get<std::string>());
}

// ---- card ---------------------------------------------------------------------

Card::Card(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("manageCard"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, 0, QMargins(m.gap, m.gap, m.gap, m.gap));
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("manageCardHeader"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the background and the rounded corners to the bar itself, so its child
    // widgets do not inherit them.
    bar->setStyleSheet(QStringLiteral("#manageCardHeader{background-color:%1;border-radius:%2px;}")
                           .arg(ThemeManager::css(t.appBarColor))
                           .arg(m.barRadius));
    header_ = new QHBoxLayout(bar);
    header_->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    header_->setSpacing(m.gap);
    title_ = page::plainLabel(title, bar, {.points = m.titlePt, .color = t.textColor});
    title_->setObjectName(QStringLiteral("manageCardTitle"));
    title_->setMinimumHeight(m.fieldHeight);
    // The stretch gives the title the bar's spare width.
    header_->addWidget(title_, 1);
    col->addWidget(bar);
    auto* holder = new QWidget(this);
    grid_ = new QGridLayout(holder);
    grid_->setContentsMargins(0, m.gap, 0, 0);
    grid_->setSpacing(m.gap);
    // Centred, the holder keeps the width its tiles need instead of being stretched across the
    // card.
    col->addWidget(holder, 0, Qt::AlignHCenter);
}

void Card::setTiles(const QList<QWidget*>& tiles, int columns) {
    tiles_ = tiles;
    // Guards the division and the remainder below against zero.
    columns = std::max(1, columns);
    // Fills row by row: with 3 columns, tile 4 goes to row 1, column 1, counted from 0. Earlier
    // tiles are not taken out of the grid, so call this once per card.
    for (int i = 0; i < tiles.size(); ++i) grid_->addWidget(tiles[i], i / columns, i % columns, Qt::AlignTop);
}

// ---- plan with a marker -----------------------------------------------------------

PlanArea::PlanArea(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("planArea")); }

void PlanArea::setPlan(QImage plan) {
    plan_ = std::move(plan);
    update();
}

// Leaving out either coordinate hides the marker, as markerRect needs both.
void PlanArea::setSpot(std::optional<double> x, std::optional<double> y) {
    x_ = x;
    y_ = y;
    update();
}

std::optional<QRect> PlanArea::markerRect() const {
    // Without a plan, a full spot or a size there is nothing to place the marker on, and
    // paintEvent then draws none.
    if (!x_ || !y_ || plan_.isNull() || size().isEmpty()) return std::nullopt;
    return FloorMap::pointRect(size(), plan_.size(), *x_, *y_);
}

void PlanArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (!plan_.isNull()) p.drawImage(FloorMap::planRect(size(), plan_.size()), plan_);
    if (const auto r = markerRect()) {
        const ThemeManager& t = DialogOverlay::theme();
        // A pen paints half its width on each side of the path. Moving the path in by 1.5 keeps
        // the 3 pixel border inside the marker's rectangle.
        const qreal half = kMarkerBorder / 2.0;
        QPainterPath path;
        path.addRoundedRect(QRectF(*r).adjusted(half, half, -half, -half), kMarkerRadius, kMarkerRadius);
        p.fillPath(path, t.regionMarker);
        p.setPen(QPen(t.regionMarkerBorder, kMarkerBorder));
        p.drawPath(path);
    }
}

void PlanArea::mousePressEvent(QMouseEvent* e) {
    // Presses that are not taken go on to QWidget's default handling. The size test also protects
    // the divisions below.
    if (!tappable_ || width() <= 0 || height() <= 0) {
        QWidget::mousePressEvent(e);
        return;
    }
    const QPointF at = e->position();
    // The spot is kept as a fraction of the widget, so it does not depend on the size in pixels: a
    // press at 100 in a width of 400 gives 0.25. Clamping keeps positions at or beyond the edge
    // within 0 to 1.
    const double x = std::clamp(at.x() / width(), 0.0, 1.0);
    const double y = std::clamp(at.y() / height(), 0.0, 1.0);
    setSpot(x, y);
    // Sent after setSpot, so a receiver that reads markerRect() already gets the new place.
    Q_EMIT placed(x, y);
}

// ---- tile ---------------------------------------------------------------------------

Tile::Tile(QWidget* picture, const QString& name, int side, QWidget* parent) : QPushButton(parent), picture_(picture) {
    setObjectName(QStringLiteral("manageTile"));
    const ThemeManager& t = DialogOverlay::theme();
    t.applyButton(this, t.simpleButtonStyle);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    auto* col = page::column(this, m.tight, QMargins(m.tight, m.tight, m.tight, m.tight));
    // The picture is created without a parent and must not be null; from here on the tile owns it.
    picture_->setParent(this);
    // The picture and the name let mouse events through, so that a press on them reaches the
    // button and counts as a click on the tile.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The stretch gives the picture the height that the name row leaves.
    col->addWidget(picture_, 1);
    row_ = new QHBoxLayout;
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(m.tight);
    name_ = new FitLabel(name, kTileNamePx, this);
    name_->setObjectName(QStringLiteral("tileName"));
    name_->setAlignment(Qt::AlignCenter);
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row_->addWidget(name_, 1);
    col->addLayout(row_);
}

// ---- a dialog's name field -----------------------------------------------------------

NameField nameField(const QString& caption, const QString& text, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* box = new QWidget(parent);
    auto* col = page::column(box, m.tight, QMargins());
    auto* label = page::plainLabel(caption, box, {.color = t.captionColor});
    col->addWidget(label);
    auto* edit = new QLineEdit(text, box);
    edit->setObjectName(QStringLiteral("nameField"));
    edit->setStyleSheet(ThemeManager::simpleInputTextStyle());
    edit->setMinimumHeight(m.fieldHeight);
    col->addWidget(edit);
    auto* error = page::plainLabel(QString(), box, {.points = m.captionPt, .color = t.errorColor});
    error->setObjectName(QStringLiteral("nameError"));
    // Starts hidden; the dialogs set its text and show it when a save finds the name empty, and
    // hide it again once a name is there.
    error->hide();
    col->addWidget(error);
    // The pointers are for access only: edit and error belong to box, and box belongs to parent.
    // The caller still has to add box to a layout.
    return {box, edit, error};
}

}  // namespace mahal::management
