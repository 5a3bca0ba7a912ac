/*
 * Lists a building's regions as tiles on a card per floor and lets the user add, rename, place and
 * delete them. RegionPage builds the cards once, in its constructor; a click on a tile or an add
 * button leads to RegionDialog, and a tile's own delete button to askToDelete. Both send a request
 * to the account server and change the model on its "ok", looking the building up again by id and
 * then saving the Auth. The changed callback then tells the page's owner, since the page does not
 * alter its own tiles. Plans arrive later through loadPlan and replace a placeholder picture.
 */
#include "ui/pages/management/region_page.h"

#include "core/l10n/texts_management.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/files/building_background.h"
#include "ui/images/images_list.h"
#include "ui/pages/building_page.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal::management {

namespace {
using l10n_short::say;
using theme_metrics::m;

// The list can hold empty entries, so each is tested first. The pointer returned still belongs to
// the building and must not be kept beyond the current call.
const Floor* floorWithId(const Building& b, std::int64_t id) {
    for (const auto& f : b.floors)
        if (f && f->id == id) return f.get();
    return nullptr;
}

// An empty space, as the dialog passes before it has been laid out, gives a 300 by 200 picture.
QImage noPlanImage(QSize space) {
    return imagePixmap(ImagesList::NoPlan, space.isEmpty() ? QSize(300, 200) : space).toImage();
}

// Asks for the plan of the floor with that id; nothing when the building
// has no such floor (the no-plan picture stays).
void loadPlan(Auth& auth, const Building& b, std::int64_t floorId, QSize space, std::function<void(QImage)> done) {
    // Without the floor, done is not called at all, so a caller sets its placeholder before
    // asking.
    if (const Floor* f = floorWithId(b, floorId)) planSource(auth.accountClient())->getImage(*f, space, std::move(done));
}

// A waste bin in the delete colour.
QIcon binIcon(const QColor& colour, int size) {
    // Twice the pixels at a ratio of 2 keeps the icon sharp on dense screens while the drawing
    // below still counts in size units: size 20 makes a 40 by 40 pixmap. The ratio has to be set
    // before the painter starts.
    QPixmap pm(QSize(size, size) * 2);
    pm.setDevicePixelRatio(2);
    // A new pixmap's pixels are undefined until filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Coordinates are fractions of the side, so the bin scales with it: at size 20 the body runs
    // from 5.6 to 14.4 across and from 5.4 to 17 down.
    const qreal s = size;
    p.drawLine(QPointF(s * 0.2, s * 0.27), QPointF(s * 0.8, s * 0.27));
    p.drawLine(QPointF(s * 0.4, s * 0.15), QPointF(s * 0.6, s * 0.15));
    p.drawRoundedRect(QRectF(s * 0.28, s * 0.27, s * 0.44, s * 0.58), s * 0.06, s * 0.06);
    p.drawLine(QPointF(s * 0.43, s * 0.42), QPointF(s * 0.43, s * 0.72));
    p.drawLine(QPointF(s * 0.57, s * 0.42), QPointF(s * 0.57, s * 0.72));
    return QIcon(pm);
}

// A region the server has just made: its record from the reply, else the
// next synchronisation brings it.
void addNewRegion(Auth& auth, std::int64_t buildingId, const Json& reply) {
    // Looked up by id because the reply comes later, when the user or the building may have
    // changed; without the building there is nothing to add to.
    Building* b = findBuilding(auth, buildingId);
    if (!b) return;
    std::shared_ptr<Region> made;
    // A record that cannot be read leaves made empty and so ends in the synchronisation below, the
    // same as a reply without one.
    try {
        if (reply.is_object() && reply.contains("region") && reply.at("region").is_object())
            made = Region::fromJson(reply.at("region"));
    } catch (const std::exception& e) {
        qCInfo(lcUiPagesManagement) << "new region's record not read:" << e.what();
    }
    if (!made) {
        qCInfo(lcUiPagesManagement) << "new region without its record: synchronising";
        auth.synchronize();
        return;
    }
    // Set here whatever the record says, before the region joins the list and is saved.
    made->allowed = true;
    b->regions.push_back(made);
    auth.save();
}
}  // namespace

// ---- tile -----------------------------------------------------------------------

RegionView::RegionView(AccountClient account, const Building& building, std::shared_ptr<Region> region, int side,
                       std::function<void()> deleted, QWidget* parent)
    : Tile(new PlanArea, region ? region->name : QString(), side, parent), account_(account), auth_(account.auth()),
      buildingId_(building.id), region_(std::move(region)), deleted_(std::move(deleted)) {
    // The region parameter has been moved from by now (the base read its name before that), so the
    // body works with region_.
    setObjectName(QStringLiteral("regionView"));
    const ThemeManager& t = DialogOverlay::theme();
    area_ = qobject_cast<PlanArea*>(picture());
    // The room left for the picture: a margin on both sides, and in height three margins and the
    // name row. With a margin of 5 and a row of 40, a 270 tile leaves 260 by 215.
    const QSize space(side - 2 * m.tight, side - 3 * m.tight - m.fieldHeight);
    area_->setPlan(noPlanImage(space));
    if (region_) area_->setSpot(region_->x, region_->y);
    // A button of its own inside the tile takes its own presses, so a delete does not also click
    // the tile and open the dialog.
    delete_ = new QPushButton(this);
    delete_->setObjectName(QStringLiteral("deleteRegionButton"));
    delete_->setFlat(true);
    delete_->setIcon(binIcon(t.deleteButtonStyle.background, m.iconButton));
    delete_->setIconSize(QSize(m.iconButton, m.iconButton));
    delete_->setFixedSize(m.iconButton + m.tight, m.iconButton + m.tight);
    delete_->setToolTip(say(texts::deleteRegionTooltip));
    delete_->setCursor(Qt::PointingHandCursor);
    delete_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    nameRow()->addWidget(delete_);
    connect(delete_, &QPushButton::clicked, this, &RegionView::askToDelete);
    // A tile without a region keeps the placeholder, and its delete button does nothing.
    if (!region_) return;
    // The plan can arrive after the page has been rebuilt and this tile destroyed; the guarded
    // pointer is then null and the image is dropped.
    QPointer<RegionView> self(this);
    loadPlan(auth_, building, region_->floor_id, space, [self](QImage image) {
        // A null image leaves the placeholder in place and planLoaded() false.
        if (!self || image.isNull()) return;
        self->area_->setPlan(std::move(image));
        self->loaded_ = true;
    });
}

// The answer and the reply can both come after this tile has gone, so the lambdas hold copies and
// never this. The Auth is held as a plain pointer and has to outlive the request.
void RegionView::askToDelete() {
    if (!region_) return;
    const std::int64_t buildingId = buildingId_;
    std::shared_ptr<Region> region = region_;
    auto deleted = deleted_;
    Auth* auth = &auth_;
    const auto answered = [account = account_, auth, buildingId, region, deleted](bool ok) {
        if (!ok) return;
        Json params = Json::object();
        params["id"] = std::to_string(region->id);
        request(account, Urls::destroyRegion, std::move(params),
                [auth, messages = &account.messages(), buildingId, region, deleted](const std::optional<Json>& reply) {
                    const QString msg = replyMessage(reply);
                    // The server refuses to delete a region that still holds items; the user is
                    // told and the model stays as it is.
                    if (msg == QLatin1String("exists")) {
                        messages->display(QString(), say(texts::regionHoldsItems));
                        return;
                    }
                    // This also takes in a request that failed, whose message text is empty.
                    if (msg != QLatin1String("ok")) {
                        qCInfo(lcUiPagesManagement) << "region" << region->id << "not deleted";
                        return;
                    }
                    if (Building* b = findBuilding(*auth, buildingId)) {
                        // Matched by pointer, not by id. From A, B, C with B deleted, remove moves
                        // C forward and erase cuts the leftover end, giving A, C.
                        auto& list = b->regions;
                        list.erase(std::remove(list.begin(), list.end(), region), list.end());
                        auth->save();
                    }
                    // Called even when the building was not found, because the server has deleted
                    // the region either way.
                    if (deleted) deleted();
                });
    };
    openDialog<ConfirmationDialog>(this, say(texts::deleteRegionQuestion), answered);
}

// ---- page -----------------------------------------------------------------------

RegionPage::RegionPage(ShellContext& ctx, Building& building, int windowWidth, QWidget* owner,
                       std::function<void()> changed, QWidget* parent)
    : QWidget(parent), ctx_(ctx), buildingId_(building.id), owner_(owner), changed_(std::move(changed)) {
    setObjectName(QStringLiteral("regionPage"));
    const ThemeManager& t = DialogOverlay::theme();
    auto* col = page::column(this, 0, QMargins());
    // With a gap of 10, an 800 window leaves 760 and takes tiles of 310. One gap is added to the
    // width because n tiles have n - 1 gaps between them: 770 / 320 gives 2 columns. The lower
    // bound of 1 covers a tile wider than the space.
    const int available = windowWidth - 4 * m.gap;
    const int side = tileWidth(TileKind::Place, windowWidth, available);
    const int columns = std::max(1, (available + m.gap) / (side + m.gap));
    // The tiles keep this callback in their delete requests, which can finish after the page or
    // its owner has gone. It therefore captures copies instead of this and does nothing once the
    // owner is destroyed.
    QPointer<QWidget> guard = owner_;
    auto rebuild = [guard, changed = changed_] {
        if (guard && changed) changed();
    };
    // A floor without regions still gets its card, since that is where its add button sits.
    for (const auto& f : building.floors) {
        if (!f) continue;
        auto* card = new Card(f->name, this);
        auto* add = new QPushButton(say(texts::addRegion), card);
        add->setObjectName(QStringLiteral("addRegionButton"));
        t.applyButton(add, t.infoButtonStyle);
        card->headerRow()->addWidget(add);
        const std::int64_t floorId = f->id;
        connect(add, &QPushButton::clicked, this, [this, floorId] { showRegionDialog(floorId, nullptr); });
        QList<QWidget*> tiles;
        for (const auto& r : building.regions) {
            if (!r || r->floor_id != floorId) continue;
            auto* tile = new RegionView(ctx_.account(), building, r, side, rebuild, card);
            // Capturing r by value keeps the region alive as long as the connection, even if the
            // model drops it.
            connect(tile, &QPushButton::clicked, this, [this, r] { showRegionDialog(r->floor_id, r); });
            tiles << tile;
        }
        card->setTiles(tiles, columns);
        col->addWidget(card);
        // Cards and add buttons are appended together, so addButton(i) belongs to cards()[i].
        cards_ << card;
        adds_ << add;
    }
}

QList<RegionView*> RegionPage::tiles() const {
    QList<RegionView*> out;
    for (Card* c : cards_)
        for (QWidget* w : c->tiles())
            if (auto* v = qobject_cast<RegionView*>(w)) out << v;
    return out;
}

// A null region asks for a new one on the floor. The dialog is opened on the owner, not on this
// page, and its callback holds no pointer to the page, which may be replaced while the dialog is
// open.
void RegionPage::showRegionDialog(std::int64_t floorId, const std::shared_ptr<Region>& region) {
    if (!owner_) return;
    QPointer<QWidget> owner = owner_;
    auto changed = changed_;
    openDialog<RegionDialog>(owner_.data(), ctx_.account(), buildingId_, region, floorId, [owner, changed](bool ok) {
        if (ok && owner && changed) changed();
    });
}

// ---- dialog ---------------------------------------------------------------------

QSize RegionDialog::dialogSize(QSize window) { return {std::min(window.width(), 400), std::min(window.height(), 400)}; }

// The title reads region before it is moved into region_; an empty region selects the wording for
// a new one.
RegionDialog::RegionDialog(AccountClient account, std::int64_t buildingId, std::shared_ptr<Region> region,
                           std::int64_t floorId, std::function<void(bool)> onResult)
    : BaseDialogStructure({.title = say(region ? texts::editRegionTitle : texts::addRegion),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      account_(account), auth_(account.auth()), buildingId_(buildingId), region_(std::move(region)), floorId_(floorId),
      onResult_(std::move(onResult)) {
    setObjectName(QStringLiteral("manageRegionDialog"));
    setLayoutDirection(Qt::RightToLeft);
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.tight, QMargins(m.gap, 0, m.gap, m.gap));
    field_ = nameField(say(texts::regionNameLabel), region_ ? region_->name : QString(), content());
    col->addWidget(field_.box);
    placing_ = new QWidget(content());
    placing_->setObjectName(QStringLiteral("placingSpace"));
    // The plan area is in no layout: the resize events of this surrounding widget are what give it
    // its geometry, through eventFilter and fitArea.
    placing_->installEventFilter(this);
    area_ = new PlanArea(placing_);
    area_->setTappable(true);
    area_->setCursor(Qt::CrossCursor);
    area_->setPlan(noPlanImage({}));
    // A new region has no position until the user taps, and is sent without one if no tap comes.
    if (region_) area_->setSpot(region_->x, region_->y);
    col->addWidget(placing_, 1);
    save_ = new QPushButton(say(texts::saveRegion), content());
    save_->setObjectName(QStringLiteral("saveButton"));
    t.applyButton(save_, t.simpleButtonStyle);
    busy_ = new BusyIndicator(m.busyBlock, t.busyColor, content());
    busy_->hide();
    col->addWidget(save_, 0, Qt::AlignHCenter);
    col->addWidget(busy_, 0, Qt::AlignHCenter);
    connect(save_, &QPushButton::clicked, this, &RegionDialog::save);
    if (const Building* b = findBuilding(auth_, buildingId_)) {
        // The weak pointer expires when the dialog and its alive_ member are destroyed, so a late
        // plan or reply can tell before touching this.
        std::weak_ptr<const bool> alive = alive_;
        loadPlan(auth_, *b, floorId_, QSize(400, 400), [this, alive](QImage image) {
            if (alive.expired() || image.isNull()) return;
            area_->setPlan(std::move(image));
            loaded_ = true;
            // The plan's shape may differ from the placeholder's. Without a new fit, a tap's
            // fractions would refer to the wrong rectangle.
            fitArea();
        });
    }
}

QWidget* RegionDialog::initialFocus() const { return field_.edit; }

// The event is only watched; it still goes on to the base class and the widget.
bool RegionDialog::eventFilter(QObject* o, QEvent* e) {
    if (o == placing_ && e->type() == QEvent::Resize) fitArea();
    return BaseDialogStructure::eventFilter(o, e);
}

// A 400 by 200 plan in a 360 by 300 space is drawn 360 by 180, starting 60 down. A tap at 90, 45
// inside the area is then 0.25, 0.25 of the plan.
void RegionDialog::fitArea() {
    // The area is the plan as drawn: fitted into the space and centred.
    area_->setGeometry(FloorMap::planRect(placing_->size(), area_->plan().size()));
}

void RegionDialog::setSaving(bool on) {
    saving_ = on;
    save_->setVisible(!on);
    busy_->setVisible(on);
}

// A name has to be non-empty; blanks count as text. The error line is cleared or shown on each
// attempt.
void RegionDialog::save() {
    const QString name = field_.edit->text();
    const bool valid = !name.isEmpty();
    field_.error->setText(valid ? QString() : say(texts::regionNameMissing));
    field_.error->setVisible(!valid);
    // Nothing is sent here, so the result is false. Testing saving_ keeps a second call from
    // storing the region twice while the first request is under way.
    if (saving_ || !valid) {
        if (onResult_) onResult_(false);
        return;
    }
    setSaving(true);
    // Name and position are fixed at sending, so the model later takes what the server was given,
    // not what was edited while waiting.
    const std::optional<double> x = area_->spotX(), y = area_->spotY();
    Json params = Json::object();
    if (region_) {
        params["id"] = std::to_string(region_->id);
        params["building_id"] = std::to_string(buildingId_);
    } else {
        // A new region names its building and floor; the server gives it
        // its id.
        params["building_id"] = std::to_string(buildingId_);
        params["floor_id"] = std::to_string(floorId_);
    }
    params["name"] = toStd(name);
    // 0.25 goes out as "0.25", 1 as "1.0" and a missing position as "null".
    params["x"] = decimalText(x);
    params["y"] = decimalText(y);
    std::weak_ptr<const bool> alive = alive_;
    request(account_, Urls::storeRegion, std::move(params),
            [this, alive, auth = &auth_, region = region_, buildingId = buildingId_, name, x, y,
             onResult = onResult_](const std::optional<Json>& reply) {
                const bool ok = replyMessage(reply) == QLatin1String("ok");
                // The model is updated before the test of alive, so a dialog closed in the
                // meantime does not lose the change. A coordinate that was not set leaves the
                // region's old one.
                if (ok && region) {
                    region->name = name;
                    if (x) region->x = *x;
                    if (y) region->y = *y;
                    auth->save();
                } else if (ok) {
                    // The reply can be dereferenced: without one the message text is empty and ok
                    // is false.
                    addNewRegion(*auth, buildingId, *reply);
                } else {
                    qCInfo(lcUiPagesManagement) << "region not stored";
                }
                // What follows touches the dialog's widgets. After a refusal the save button
                // returns and the dialog stays open for another try.
                if (alive.expired()) return;
                setSaving(false);
                if (ok) closeThen({});
                // The lambda's own copy of the callback is called, so it does not depend on the
                // dialog after closeThen.
                if (onResult) onResult(true);
            });
}

}  // namespace mahal::management
