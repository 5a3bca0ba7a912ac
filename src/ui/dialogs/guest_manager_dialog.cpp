/*
 * Fills a two-column grid with one tile per guest record and takes a tile's clicks to the dialogs
 * that handle them. Data goes one way: getGuests fetches the records, usersView replaces the tiles
 * with new ones, layOut sizes and places them. A change made through a tile or the add button does
 * not alter the grid itself but comes back to getGuests through a callback. Such a callback can
 * outlive the widgets, so it tests a QPointer before touching one. The services are held by
 * reference and must outlive the dialog.
 */
#include "ui/dialogs/guest_manager_dialog.h"

#include "core/l10n/texts_common.h"
#include "core/l10n/texts_guestmgmt.h"
#include "model/building.h"
#include "model/user.h"
#include "model/session.h"
#include "services/guest_profiles.h"
#include "services/users_service.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/create_user_dialog.h"
#include "ui/dialogs/guest_qr_code_dialog.h"
#include "ui/dialogs/guest_settings_dialog.h"
#include "ui/images/images_list.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kTileSpacing = 10;
constexpr int kNamePx = 16;

// A missing or null value gives an empty string. A value that is no string goes through
// dumpCompactQ, as asking it for a string would throw.
QString textOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : dumpCompactQ(*it);
}

// Gives 0 for a missing key and for a value that is not a JSON integer, so the string "7" and the
// number 7.5 both read as 0.
std::int64_t integerOf(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

Building* buildingOf(const Session& session, std::int64_t id) {
    const User* u = session.user();
    return u ? u->findBuilding(id) : nullptr;
}
}  // namespace

// The tile is itself a button with two smaller ones inside. The picture and the name let mouse
// events through, so a click on them counts for the tile, while the two buttons take their own.
// The picture gets its pixmap in resizeEvent, once the tile has a size.
GuestView::GuestView(const AccountClient& account, UsersService& users, GuestCodes& codes, std::shared_ptr<Json> guest,
                     std::function<void()> reload, std::int64_t buildingId, QWidget* parent)
    : QPushButton(parent), account_(account), users_(users), codes_(codes), guest_(std::move(guest)), reload_(std::move(reload)),
      buildingId_(buildingId) {
    setObjectName(QStringLiteral("guestView"));
    const ThemeManager& t = DialogOverlay::theme();
    t.applyButton(this, t.simpleButtonStyle);
    auto* col = page::column(this, m.tight, QMargins(m.tight, m.tight, m.tight, m.tight));
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("guestPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(picture_, 1);
    auto* row = new QHBoxLayout();
    row->setSpacing(m.tight);
    delete_ = page::barButton(lineIcon(LineIcon::trash, t.textColor, m.menuIcon), say(texts::deleteTip),
                              QStringLiteral("deleteGuest"), this);
    settings_ = page::barButton(lineIcon(LineIcon::settings, t.textColor, m.menuIcon), say(texts::settingsTip),
                                QStringLiteral("guestSettings"), this);
    for (QPushButton* b : {delete_, settings_}) b->setFixedSize(m.iconButton, m.iconButton);
    auto* name = new FitLabel(textOf(*guest_, "name"), kNamePx, this);
    name->setObjectName(QStringLiteral("guestName"));
    name->setAlignment(Qt::AlignCenter);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(delete_);
    row->addWidget(name, 1);
    row->addWidget(settings_);
    col->addLayout(row);

    connect(this, &QPushButton::clicked, this, [this] { openDialog<GuestQrCodeDialog>(this, account_, codes_, guest_); });
    connect(settings_, &QPushButton::clicked, this,
            [this] { openDialog<GuestSettingsDialog>(this, account_, guest_, buildingId_, reload_); });
    connect(delete_, &QPushButton::clicked, this, &GuestView::showDeleteUserDialog);
}

void GuestView::resizeEvent(QResizeEvent* e) {
    QPushButton::resizeEvent(e);
    // The shorter side less the button row and three tight gaps: the top margin, the space above
    // the row and the bottom margin. The floor of 1 keeps the size valid in a tile too small for a
    // picture.
    const int side = std::max(1, std::min(width(), height()) - m.iconButton - 3 * m.tight);
    picture_->setPixmap(imagePixmap(ImagesList::User, QSize(side, side)));
}

void GuestView::showDeleteUserDialog() {
    QPointer<GuestView> self(this);
    openDialog<ConfirmationDialog>(this, say(texts::deleteUserQuestion), [self](bool ok) {
        if (!ok || !self) return;
        self->users_.removeUser(self->buildingId_, integerOf(*self->guest_, "id"),
                                [self](std::optional<QString> result) {
                                    // An empty optional differs from "ok" too, so a removal
                                    // without a result leaves the list as it is.
                                    if (!self || result != QStringLiteral("ok")) return;
                                    self->codes_.disableForceSync();
                                    if (self->reload_) self->reload_();
                                    self->update();
                                });
    });
}

QSize GuestManagerDialog::dialogSize(QSize) { return {400, 600}; }

GuestManagerDialog::GuestManagerDialog(ShellContext& ctx, Building& building)
    : BaseDialogStructure(
          {.title = say(texts::guestListTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      account_(*ctx.engine.auth, *ctx.engine.messages), session_(*ctx.engine.session), users_(*ctx.engine.users),
      codes_(*ctx.engine.guestCodes), buildingId_(building.id) {
    setObjectName(QStringLiteral("guestManagerDialog"));
    const ThemeManager& t = theme();
    add_ = page::barButton(lineIcon(LineIcon::plus, t.textColor, m.menuIcon), say(texts::addTip), QStringLiteral("addGuest"),
                           surface());
    leftBar()->addWidget(add_, 0, Qt::AlignVCenter);
    connect(add_, &QPushButton::clicked, this, [this] {
        // Only the id is kept, so the building is looked up at each click; without a user, or when
        // the building is not found, the click does nothing.
        Building* b = buildingOf(session_, buildingId_);
        if (!b) return;
        QPointer<GuestManagerDialog> self(this);
        openDialog<CreateUserDialog>(
            this, account_, session_, *b,
            [self, codes = &codes_] {
                // Done before self is tested, so it happens even when this dialog has gone; codes
                // points at the service itself, not into the dialog.
                codes->disableForceSync();
                if (self) self->getGuests();
            },
            std::make_shared<User>(), CreateUserDialog::Options{.addGuest = true});
    });
    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    body_ = page::scrollBody(col, QStringLiteral("guestGrid"));
    qobject_cast<QScrollArea*>(body_->parentWidget()->parentWidget())
        ->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_ = new QGridLayout(body_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(kTileSpacing);
    // The tiles follow the width the grid has.
    body_->parentWidget()->installEventFilter(this);
    // Comes last, as the answer ends in usersView, which needs body_ and grid_.
    getGuests();
}

void GuestManagerDialog::getGuests() {
    QPointer<GuestManagerDialog> self(this);
    guest_profiles::loadGuests(account_, buildingId_, [self](std::optional<std::vector<Json>> records) {
        // A failed load leaves records and tiles alone, while an empty list clears them. Each
        // record gets a new shared pointer, so a dialog still open on an old one keeps that one
        // alive.
        if (!self || !records) return;
        self->guests_.clear();
        for (Json& r : *records) self->guests_.push_back(std::make_shared<Json>(std::move(r)));
        self->usersView();
    });
}

void GuestManagerDialog::usersView() {
    // deleteLater and not delete: a reload may be called from a tile's own callback, which goes on
    // using the tile afterwards.
    for (GuestView* v : tiles_) v->deleteLater();
    tiles_.clear();
    QPointer<GuestManagerDialog> self(this);
    const auto reload = [self] {
        if (self) self->getGuests();
    };
    for (const auto& g : guests_) tiles_ << new GuestView(account_, users_, codes_, g, reload, buildingId_, body_);
    layOut();
}

void GuestManagerDialog::layOut() {
    const int width = body_->parentWidget()->width();
    if (width <= 0) return;
    // Two equal columns with one gap between them: a width of 370 gives (370 - 10) / 2 = 180.
    const int side = std::max(1, (width - kTileSpacing) / 2);
    for (GuestView* v : tiles_) grid_->removeWidget(v);
    for (int i = 0; i < tiles_.size(); ++i) {
        tiles_[i]->setFixedSize(side, side);
        // Filled row by row, two to a row: tile 3 goes to row 1, column 1.
        grid_->addWidget(tiles_[i], i / 2, i % 2, Qt::AlignTop);
        tiles_[i]->show();
    }
    grid_->setRowStretch(int((tiles_.size() + 1) / 2), 1);
}

void GuestManagerDialog::resizeEvent(QResizeEvent* e) {
    BaseDialogStructure::resizeEvent(e);
    layOut();
}

bool GuestManagerDialog::eventFilter(QObject* watched, QEvent* e) {
    // The viewport can change width while the dialog does not, as when the vertical scroll bar
    // comes in.
    if (watched == body_->parentWidget() && e->type() == QEvent::Resize) layOut();
    return BaseDialogStructure::eventFilter(watched, e);
}

}  // namespace mahal
