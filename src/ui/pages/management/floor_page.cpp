/*
 * Builds one tile per floor of a building and the dialog that edits a floor's name and plan
 * picture. A click on a tile opens the dialog, which sends the new name, with a picked plan file
 * if there is one, through request(). When the server answers "ok", the reply handler writes the
 * result into the Floor object that page and dialog share, then has Auth save. Replies and
 * pictures can arrive after the widget that asked for them is gone, so the handlers test a guard
 * before they touch widgets.
 */
#include "ui/pages/management/floor_page.h"

#include "core/l10n/texts_management.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "services/auth.h"
#include "core/files/file_manager.h"
#include "ui/files/building_background.h"
#include "ui/images/images_list.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mahal::management {

namespace {
using l10n_short::say;
using theme_metrics::m;

// The 1 by 1 minimum lets the layout make the label smaller than its pixmap; without it a QLabel
// asks for at least the pixmap's size.
QLabel* floorPicture(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("floorPlan"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(1, 1);
    return label;
}

// One chooser is shared by the whole program. It is returned by reference so that setPlanChooser
// can replace it and the next pickPlan call uses the replacement.
FloorEditDialog::PlanChooser& planChooser() {
    static FloorEditDialog::PlanChooser chooser = [](QWidget* over) {
        return QFileDialog::getOpenFileName(over, say(texts::choosePlan), QString(),
                                            QStringLiteral("Images (*.png *.jpg *.jpeg)"));
    };
    return chooser;
}

// Scales to the largest size that fits the space with the proportions kept: a 400 by 200 image in
// a space of 100 by 100 becomes 100 by 50. A null image or an empty space gives a null pixmap.
QPixmap fitted(const QImage& image, QSize space) {
    if (image.isNull() || space.isEmpty()) return {};
    return QPixmap::fromImage(image.scaled(space, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
// The name the server gave an uploaded plan: only its last part, and only
// when that is a plain file name (the plan is kept inside the application's
// folder under it); the floor keeps its plan otherwise.
void takePlanName(Floor& floor, const Json& reply) {
    // A reply that is no object, has no "image" or holds something other than a string there ends
    // up as an empty name instead of throwing.
    const auto it = reply.is_object() ? reply.find("image") : reply.end();
    const QString given =
        it != reply.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    const auto safe = safeBaseName(given);
    // An empty result is refused like a missing one, so floor.image is never cleared by a reply
    // without a usable name.
    if (!safe || safe->isEmpty()) {
        qCWarning(lcUiPagesManagement) << "floor" << floor.id << "plan name refused; the old plan stays";
        return;
    }
    floor.image = *safe;
}
}  // namespace

// ---- tile -----------------------------------------------------------------------

FloorView::FloorView(Auth& auth, const Building&, std::shared_ptr<Floor> floor, int side, QWidget* parent)
    : Tile(floorPicture(nullptr), floor ? floor->name : QString(), side, parent), floor_(std::move(floor)) {
    setObjectName(QStringLiteral("floorView"));
    plan_ = qobject_cast<QLabel*>(picture());
    // The room the tile's layout leaves for the picture: the margins left and right take two
    // m.tight from the width; the top and bottom margins and the spacing above the name take three
    // from the height, with m.fieldHeight set aside for the name.
    const QSize space(side - 2 * m.tight, side - 3 * m.tight - m.fieldHeight);
    plan_->setPixmap(imagePixmap(ImagesList::NoPlan, space));
    if (!floor_) return;
    // The callback holds a QPointer instead of a bare this because the tile may be deleted before
    // the image comes. A null image leaves the no-plan picture up and loaded_ false.
    QPointer<FloorView> self(this);
    planSource(auth.accountClient())->getImage(*floor_, space, [self, space](QImage image) {
        if (!self || image.isNull()) return;
        self->plan_->setPixmap(fitted(image, space));
        self->loaded_ = true;
    });
}

// ---- page -----------------------------------------------------------------------

FloorPage::FloorPage(ShellContext& ctx, Building& building, int windowWidth, QWidget* owner,
                     std::function<void()> changed, QWidget* parent)
    : QWidget(parent), ctx_(ctx), buildingId_(building.id), owner_(owner), changed_(std::move(changed)) {
    setObjectName(QStringLiteral("floorPage"));
    auto* col = page::column(this, 0, QMargins());
    card_ = new Card(say(texts::manageFloorsCard), this);
    col->addWidget(card_);
    const int available = windowWidth - 4 * m.gap;
    const int side = tileWidth(TileKind::Place, windowWidth, available);
    QList<QWidget*> tiles;
    for (const auto& f : building.floors) {
        if (!f) continue;
        auto* tile = new FloorView(*ctx_.engine.auth, building, f, side, card_);
        // The lambda copies the shared pointer, so the floor lives as long as the connection, and
        // the dialog edits the same object the building holds.
        connect(tile, &QPushButton::clicked, this, [this, f] { showItemEditDialog(f); });
        tiles << tile;
    }
    // n tiles need n sides and n - 1 gaps, hence the extra gap in the division. With a gap of 10,
    // a side of 310 and 760 available, 770 / 320 gives 2 columns.
    card_->setTiles(tiles, std::max(1, (available + m.gap) / (side + m.gap)));
}

QList<FloorView*> FloorPage::tiles() const {
    QList<FloorView*> out;
    for (QWidget* w : card_->tiles())
        if (auto* v = qobject_cast<FloorView*>(w)) out << v;
    return out;
}

void FloorPage::showItemEditDialog(const std::shared_ptr<Floor>& floor) {
    if (!owner_) return;
    // The result handler gets its own copies of owner and callback, not this, so it does not
    // depend on the page still existing. The owner is tested again when the result comes, since it
    // may have been deleted meanwhile.
    QPointer<QWidget> owner = owner_;
    auto changed = changed_;
    openDialog<FloorEditDialog>(owner_.data(), ctx_.account(), buildingId_, floor, [owner, changed](bool ok) {
        if (ok && owner && changed) changed();
    });
}

// ---- dialog ---------------------------------------------------------------------

QSize FloorEditDialog::dialogSize(QSize window) {
    // A window of 1024 by 150 gives 350 by 150: each side is capped separately.
    return {std::min(window.width(), 350), std::min(window.height(), 200)};
}

FloorEditDialog::FloorEditDialog(AccountClient account, std::int64_t buildingId, std::shared_ptr<Floor> floor,
                                 std::function<void(bool)> onResult)
    : BaseDialogStructure(
          {.title = say(texts::editFloorTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      account_(account), auth_(account.auth()), buildingId_(buildingId), floor_(std::move(floor)),
      onResult_(std::move(onResult)) {
    setObjectName(QStringLiteral("floorEditDialog"));
    setLayoutDirection(Qt::RightToLeft);
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.tight, QMargins(m.gap, 0, m.gap, m.gap));
    field_ = nameField(say(texts::floorNameLabel), floor_ ? floor_->name : QString(), content());
    col->addWidget(field_.box);
    save_ = new QPushButton(say(texts::saveFloor), content());
    save_->setObjectName(QStringLiteral("saveButton"));
    t.applyButton(save_, t.simpleButtonStyle);
    busy_ = new BusyIndicator(m.busyBlock, t.busyColor, content());
    busy_->hide();
    upload_ = page::progressBar(t, content());
    upload_->setObjectName(QStringLiteral("uploadBar"));
    upload_->hide();
    col->addWidget(save_, 0, Qt::AlignHCenter);
    col->addWidget(busy_, 0, Qt::AlignHCenter);
    col->addWidget(upload_);
    col->addStretch(1);
    connect(save_, &QPushButton::clicked, this, &FloorEditDialog::save);
    plan_ = new QPushButton(say(texts::choosePlan), surface());
    plan_->setObjectName(QStringLiteral("planButton"));
    t.applyButton(plan_, t.infoButtonStyle);
    leftBar()->addWidget(plan_);
    leftBar()->addSpacing(m.gap);
    connect(plan_, &QPushButton::clicked, this, &FloorEditDialog::pickPlan);
    // Return in the name field takes the same path as the button, and the field stays enabled
    // during a save, so save() itself has to turn away a second call.
    connect(field_.edit, &QLineEdit::returnPressed, this, &FloorEditDialog::save);
}

QWidget* FloorEditDialog::initialFocus() const { return field_.edit; }

void FloorEditDialog::setPlanChooser(PlanChooser chooser) {
    // An empty function would throw when called, so it is replaced by a chooser that returns no
    // path, which pickPlan takes as a cancelled choice. It does not bring the file dialog back.
    planChooser() = chooser ? std::move(chooser) : PlanChooser([](QWidget*) { return QString(); });
}

void FloorEditDialog::pickPlan() {
    // The picked path must not change during a save, because setSaving reads it to decide which
    // indicator to show.
    if (saving_) return;
    const QString path = planChooser()(this);
    // Cancelling keeps a plan picked earlier.
    if (path.isEmpty()) return;
    planPath_ = path;
    plan_->setText(QFileInfo(path).fileName());
}

void FloorEditDialog::setSaving(bool on) {
    saving_ = on;
    save_->setVisible(!on);
    plan_->setEnabled(!on);
    // With a plan to send, the progress bar stands in for the busy indicator; the two are never
    // shown together. The bar goes back to 0 on both changes, so a second attempt starts empty.
    const bool uploading = on && !planPath_.isEmpty();
    busy_->setVisible(on && !uploading);
    upload_->setVisible(uploading);
    upload_->setValue(0);
}

void FloorEditDialog::save() {
    const QString name = field_.edit->text();
    const bool valid = !name.isEmpty();
    field_.error->setText(valid ? QString() : say(texts::floorNameMissing));
    field_.error->setVisible(!valid);
    // Nothing is sent here and the dialog stays open. The name error above has already been set or
    // cleared by this point.
    if (saving_ || !valid || !floor_) {
        if (onResult_) onResult_(false);
        return;
    }
    setSaving(true);
    Json params = Json::object();
    params["floor_id"] = std::to_string(floor_->id);
    params["building_id"] = std::to_string(buildingId_);
    params["name"] = toStd(name);
    // alive_ is destroyed with the dialog, which makes this weak pointer expire; the progress and
    // reply handlers use it to learn whether this is still valid.
    std::weak_ptr<const bool> alive = alive_;
    std::vector<PickedFile> files;
    std::function<void(qint64, qint64)> progress;
    if (!planPath_.isEmpty()) {
        files.push_back({planPath_, QFileInfo(planPath_).fileName()});
        progress = [this, alive](qint64 done, qint64 total) {
            // A total of zero or less gives no percentage and would otherwise risk a division by
            // zero. For 512 of 2048 bytes the bar shows 25.
            if (alive.expired() || total <= 0) return;
            upload_->setValue(int(100 * done / total));
        };
    }
    const bool withPlan = !planPath_.isEmpty();
    // The reply handler owns what it needs to finish without the dialog: the shared floor, the
    // name as it was sent and the result callback. Auth is held by plain address and has to
    // outlive the request.
    request(
        account_, Urls::storeFloor, std::move(params),
        [this, alive, auth = &auth_, floor = floor_, name, withPlan,
         onResult = onResult_](const std::optional<Json>& reply) {
            const bool ok = replyMessage(reply) == QLatin1String("ok");
            if (ok) {
                floor->name = name;
                // Dereferencing the reply is sound because "ok" can be read from a present object
                // only. Name and plan are both set before auth->save(), so one save covers the
                // two.
                if (withPlan) takePlanName(*floor, *reply);
                auth->save();
            } else {
                qCInfo(lcUiPagesManagement) << "floor" << floor->id << "not renamed";
            }
            // The floor is updated even if the dialog has been closed meanwhile; from here on the
            // dialog's own widgets are used.
            if (alive.expired()) return;
            setSaving(false);
            if (ok) closeThen({});
            // Runs the handler's own copy, as the dialog's member should not be relied on once
            // closing has begun.
            if (onResult) onResult(true);
        },
        std::move(files), std::move(progress));
}

}  // namespace mahal::management
