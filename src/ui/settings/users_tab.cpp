/*
 * Lists the people of a building and runs the dialogs that add, edit or delete one or hand over
 * the administration. UserTab lives with the settings dialog and keeps editedUser_, the record the
 * add and edit flows fill in; UserTabMain is the page and is rebuilt from the model. Each flow is
 * a chain of callbacks, where a dialog's answer starts a request and the reply opens the next
 * dialog. Page and tab can vanish between two steps, so callbacks hold them in a QPointer and test
 * it before use, while records are passed along in shared pointers.
 */
#include "ui/settings/users_tab.h"

#include "core/json.h"
#include "core/l10n/texts_guestmgmt.h"
#include "core/l10n/texts_settings.h"
#include "core/log/categories.h"
#include "core/whole_text.h"
#include "model/building.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/guest_profiles.h"
#include "services/navigator.h"
#include "services/users_service.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/create_user_dialog.h"
#include "ui/dialogs/mobile_pad_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/settings/settings_parts.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/secondary_press.h"
#include "ui/widgets/turning_icon.h"
#include "ui/widgets/dialog_stack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kUsersBarIcon = 30;
constexpr int kUsersCodeLength = 5;
constexpr int kUserNamePx = 20;
constexpr int kUserMobilePx = 16;
// How long a row must be held before its edit opens, in milliseconds: half a second.
constexpr int kUserHoldMs = 500;

// Null both when nobody is logged in and when the user no longer has the building. Callers look it
// up again at each use instead of keeping the pointer, and must test it.
Building* usersBuilding(const Auth& auth, std::int64_t id) {
    User* u = auth.user();
    return u ? u->findBuilding(id) : nullptr;
}

// Gives 0 when nobody is logged in, the same value that showCreateUserDialog() reads as "no
// existing user".
std::int64_t usersViewerId(const Auth& auth) {
    const User* u = auth.user();
    return u ? u->id : 0;
}

// The viewer manages the building's people: its admin, not here on
// support access.
bool managesUsers(const Building& b) { return b.isAdmin && !b.isEmployee(); }

// Copies by writing the record to JSON and reading it back, so edits in a dialog don't touch the
// listed user. A record that can't be read back gives null, and the caller then opens nothing.
std::shared_ptr<User> userRecordCopy(const User& user, const FamilyRegistry& families) {
    try {
        return std::shared_ptr<User>(User::fromJson(user.toJson(), families));
    } catch (const std::exception& e) {
        qCInfo(lcUiDialogs) << "users tab: a user record could not be copied:" << e.what();
        return nullptr;
    }
}

// The labels lie on a row that is itself a button. Letting mouse events through makes a press on
// the text count as a press on the row, which the hold timer depends on.
QLabel* userRowLabel(const QString& text, int px, QWidget* parent) {
    auto* l = page::plainLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    l->setFont(f);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// The admin change's state along its steps.
struct AdminChangeSteps {
    // One instance is shared by all callbacks of a hand-over, so it lives as long as a step still
    // needs it. An id of -1 means the server named no user for the number, and an empty name means
    // it must still be asked for.
    std::int64_t buildingId = 0;
    QString mobile, name, newCode, oldCode;
    std::int64_t id = -1;
};

// The last step, which takes everything from c and touches no widget, so it works even if the page
// has closed. ctx is a plain pointer and must outlive the request and the synchronisation after
// it.
void sendAdminChange(std::shared_ptr<AdminChangeSteps> c, ShellContext* ctx) {
    ApiManager api = ctx->account().request(Urls::changeBuildingAdmin);
    Json params = Json::object();
    // The id is left out unless it is positive: with the initial -1 the request describes the new
    // administrator by number and name only.
    if (c->id > 0) params["user_id"] = std::to_string(c->id);
    params["building_id"] = std::to_string(c->buildingId);
    params["code"] = c->newCode.toStdString();
    params["adminCode"] = c->oldCode.toStdString();
    params["mobile"] = c->mobile.toStdString();
    params["name"] = c->name.toStdString();
    api.parameters = params;
    api.connect([ctx](const QString& reply) {
        // An empty reply is how a failed request shows here, so it must be tested before anything
        // is treated as accepted.
        if (reply.isEmpty()) {
            qCInfo(lcUiDialogs) << "admin change: refused";
            return sayFailed(*ctx->engine.messages, texts::adminChangeFailed);
        }
        // The outcome only: the answer may carry codes and tokens.
        qCInfo(lcUiDialogs) << "admin change: accepted";
        // The viewer's rights may have changed with the hand-over, so the dashboard is opened only
        // from the synchronisation's callback, not at once.
        ctx->engine.auth->synchronize([ctx] {
            if (ctx && ctx->router) ctx->router->offAllNamed(routes::dashboard);
        });
    });
}
}  // namespace

// At least one digit is required, so neither an empty string nor a lone "+" matches, while "+123"
// does. The pattern is built once, on the first call.
bool isDialableNumber(const QString& number) {
    static const QRegularExpression dialable = wholeText(QStringLiteral("\\+?[0-9]+"));
    return dialable.match(number).hasMatch();
}

// editedUser_ starts as a blank record and not null, because the code and user dialogs read it
// without a null check.
UserTab::UserTab(std::int64_t buildingId, SettingsTabHost& dialog)
    : SettingsTab(buildingId, dialog), editedUser_(std::make_shared<User>()) {}

QString UserTab::title() const { return say(texts::settingsUsersTitle); }

// Everyone who has the building gets the refresh button; the add button needs the viewer to be
// admin and also the user whose id the building carries. With the building gone the bar stays
// empty.
QList<QWidget*> UserTab::barControls(QWidget* parent) {
    QList<QWidget*> out;
    Building* b = building();
    if (!b) return out;
    const ThemeManager& t = DialogOverlay::theme();
    if (b->isAdmin && b->user_id == usersViewerId(auth())) {
        auto* add = settingsIconButton(Icon::add, t.textColor, kUsersBarIcon, QStringLiteral("addUserButton"),
                                       say(texts::addUserTip), parent);
        connect(add, &QPushButton::clicked, this, &UserTab::showMobilePadDialog);
        out << add;
    }
    auto* refresh = settingsIconButton(Icon::autorenew, t.textColor, kUsersBarIcon, QStringLiteral("refreshUsersButton"),
                                       say(texts::refreshUsersTip), parent);
    // The icon turns with the host's animation, the same one that refresh() restarts.
    turnIconWith(refresh, iconIcon(Icon::autorenew, t.textColor, kUsersBarIcon), kUsersBarIcon, dialog().rotationController());
    connect(refresh, &QPushButton::clicked, this, &UserTab::refresh);
    out << refresh;
    return out;
}

// The parent owns the page. page_ is a QPointer, so it clears itself when the page is deleted, and
// the other methods test it before rebuilding.
QWidget* UserTab::mainPage(QWidget* parent) {
    page_ = new UserTabMain(*this, parent);
    return page_;
}

void UserTab::refreshPage() {
    if (page_) page_->rebuild();
}

void UserTab::refresh() {
    if (QVariantAnimation* turn = dialog().rotationController()) {
        // start() does nothing on an animation that is already running, so it is stopped first and
        // a second press turns the icon from the beginning.
        turn->stop();
        turn->start();
    }
    QPointer<UserTab> self(this);
    // A failed request shows a message, and the dialog is rebuilt all the same, from the users it
    // already has.
    context().engine.users->refreshUsers(buildingId(), [self](std::optional<QString> r) {
        if (!self) return;
        if (!r) sayFailed(*self->context().engine.messages, texts::usersRequestFailed);
        self->dialog().rebuild();
    });
}

// Starts the add flow: number, code, then the user dialog. The fresh record also marks the run:
// later steps compare their captured pointer with editedUser_, so a late answer from an abandoned
// run is dropped.
void UserTab::showMobilePadDialog() {
    editedUser_ = std::make_shared<User>();
    QPointer<UserTab> self(this);
    openDialog<MobilePadDialog>(dialog().overlay(), [self](const QString& number) {
        if (!self) return;
        const std::shared_ptr<User> edited = self->editedUser_;
        edited->mobile = number;
        self->auth().checkPhone(number, /*addNewUser=*/true, /*useLoginPage=*/false,
                                [self, edited](std::optional<Json> result) {
                                    // No answer: the pad stays for another number.
                                    if (!self || !result || self->editedUser_ != edited) return;
                                    // An answer that isn't an object still leads to the code pad,
                                    // with only the number filled in. When there is one, user_id
                                    // replaces the id if present, and the name is taken only if it
                                    // is a string.
                                    if (result->is_object()) {
                                        edited->id = json_read::integer(*result, "user_id", edited->id);
                                        if (result->contains("name") && (*result)["name"].is_string())
                                            edited->name = json_read::text(*result, "name");
                                    }
                                    self->showCodePadDialog();
                                });
    });
}

// Opens over the topmost dialog of the stack, which in the add flow is normally the mobile pad,
// and falls back to the settings overlay when there is no stack or it is empty.
void UserTab::showCodePadDialog() {
    QPointer<UserTab> self(this);
    const std::shared_ptr<User> edited = editedUser_;
    QWidget* owner = dialog().overlay();
    QWidget* over = DialogStack::of(owner) ? DialogStack::of(owner)->top() : nullptr;
    openDialog<CodePadDialog>(over ? over : owner, [self, edited](const QString& code) {
        if (!self || self->editedUser_ != edited) return;
        // The typed code travels to the user dialog in the record's password field.
        edited->password = code;
        self->showCreateUserDialog();
    }, kUsersCodeLength);
}

// With a user given it edits a copy of that record; without one it goes on with what the add flow
// has put into editedUser_. Replacing editedUser_ for an edit also ends a running add flow, whose
// callbacks no longer find their record there.
void UserTab::showCreateUserDialog(const User* user) {
    Building* b = building();
    if (!b) return;
    bool editing = false;
    if (user) {
        auto copy = userRecordCopy(*user, *dialog().context().engine.families);
        if (!copy) return;
        editedUser_ = copy;
        editing = true;
    }
    const std::int64_t id = buildingId();
    QPointer<UserTab> self(this);
    // The server has taken the user: the list shows it once it is read
    // again, without waiting for a refresh.
    const auto done = [self, id, users = context().engine.users, codes = context().engine.guestCodes] {
        codes->disableForceSync();
        users->refreshUsers(id, [self](std::optional<QString> r) {
            if (!self) return;
            if (!r) return sayFailed(*self->context().engine.messages, texts::usersRequestFailed);
            if (self->page_) self->page_->rebuild();
        });
    };
    CreateUserDialog::Options o;
    // A non-zero id means the server already knows the person, either from the number check's
    // user_id or from the listed record being edited.
    o.existing = editedUser_->id != 0;
    // The edit opens straight over the settings, which stay open.
    o.closeBeneath = !editing;
    QWidget* owner = dialog().overlay();
    QWidget* over = DialogStack::of(owner) ? DialogStack::of(owner)->top() : nullptr;
    openDialog<CreateUserDialog>(over ? over : owner,
                                 AccountClient(auth(), *dialog().context().engine.messages),
                                 *dialog().context().engine.session, *b, done, editedUser_,
                                 o);
}

// rows_ has to be set before rebuild(), which empties that layout as its first step.
UserTabMain::UserTabMain(UserTab& tab, QWidget* parent) : QWidget(parent), tab_(tab) {
    setObjectName(QStringLiteral("userTabMain"));
    rows_ = settingsScrollRows(this, QStringLiteral("userTabBody"));
    rebuild();
}

Building* UserTabMain::building() const { return usersBuilding(tab_.auth(), tab_.buildingId()); }

// Clears the old rows first, so repeated calls don't pile up, and leaves the page empty if the
// building is gone.
void UserTabMain::rebuild() {
    emptyLayout(rows_);
    Building* b = building();
    if (!b) return;
    const ThemeManager& t = DialogOverlay::theme();
    // Three cases come out of this test and the next: an admin gets the hand-over button, a
    // non-admin gets the card about another manager, and an admin on support access gets neither.
    if (managesUsers(*b)) {
        auto* change = new QPushButton(say(texts::changeAdmin), this);
        change->setObjectName(QStringLiteral("changeAdminButton"));
        t.applyButton(change, t.accentButtonStyle);
        connect(change, &QPushButton::clicked, this, &UserTabMain::changeAdmin);
        rows_->addWidget(change);
    }
    if (!b->isAdmin) {
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("anotherManagerCard"));
        card->setStyleSheet(QStringLiteral("#anotherManagerCard{background:%1;border-radius:10px;}")
                                .arg(ThemeManager::css(t.flowMenuColor)));
        auto* col = page::column(card, 0, QMargins(m.gap, m.gap, m.gap, m.gap));
        auto* text = page::plainLabel(say(texts::anotherManager), card, {.wrap = true});
        text->setObjectName(QStringLiteral("anotherManagerText"));
        col->addWidget(text);
        rows_->addWidget(card);
    }
    for (const auto& u : b->users)
        if (u && u->role != QLatin1String("guest")) rows_->addWidget(section(*u));
    rows_->addStretch(1);
}

// Relies on rebuild() having found the building, as it uses the pointer unchecked. The row is a
// button with a layout inside, and each smaller button on it handles its own clicks.
QWidget* UserTabMain::section(const User& user) {
    Building* b = building();
    const ThemeManager& t = DialogOverlay::theme();
    const bool manages = managesUsers(*b);
    const bool mine = user.id == usersViewerId(tab_.auth());
    auto* row = new QPushButton(this);
    row->setObjectName(QStringLiteral("userRow"));
    row->setProperty("userId", qlonglong(user.id));
    t.applyButton(row, t.simpleButtonStyle);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    line->setSpacing(m.tight);
    if (user.isAdmin) {
        auto* badge = userRowLabel(say(texts::adminBadge), kUserMobilePx, row);
        badge->setObjectName(QStringLiteral("adminBadge"));
        badge->setStyleSheet(QStringLiteral("QLabel{background:%1;color:white;border-radius:6px;padding:4px 8px;}")
                                 .arg(ThemeManager::css(t.adminBadge)));
        line->addWidget(badge, 0, Qt::AlignVCenter);
    }
    // The callbacks keep the id and not the User, because a refresh can replace the record while
    // the row is still shown.
    const std::int64_t userId = user.id;
    if (manages) {
        auto* remove = settingsIconButton(Icon::delete_, t.textColor, kUsersBarIcon, QStringLiteral("deleteUserButton"),
                                          QString(), row);
        connect(remove, &QPushButton::clicked, this, [this, userId] { showDeleteUserDialog(userId); });
        line->addWidget(remove, 0, Qt::AlignVCenter);
    }
    auto* col = new QVBoxLayout();
    col->setSpacing(2);
    // The name kept whole in either direction, the mark after it.
    QString name = QChar(0x2068) + user.name + QChar(0x2069);
    if (mine) name += QStringLiteral(" (") + say(texts::youMark) + QStringLiteral(")");
    auto* nameLabel = userRowLabel(name, kUserNamePx, row);
    nameLabel->setObjectName(QStringLiteral("userName"));
    col->addWidget(nameLabel);
    // An admin sees every number; anyone else sees only the admins' numbers and their own. The
    // mask has a fixed length, so it says nothing about the number behind it.
    const bool showNumber = b->isAdmin || user.isAdmin || mine;
    auto* mobile = userRowLabel(showNumber ? user.mobile : QStringLiteral("***********"), kUserMobilePx, row);
    mobile->setObjectName(QStringLiteral("userMobile"));
    col->addWidget(mobile);
    line->addLayout(col, 1);
    // A QPushButton sizes itself by its own text and icon and ignores the layout inside it, so the
    // height is worked out by hand. With labels 24 and 20 high and a gap of 12 it is 24 + 20 + 24
    // + 4 = 72; the 4 covers the spacing of 2 between the labels and a little more.
    row->setMinimumHeight(nameLabel->sizeHint().height() + mobile->sizeHint().height() + 2 * m.gap + 4);
    // Only a number of digits goes into the link; anything else gets no button.
    if (user.isAdmin && isDialableNumber(user.mobile)) {
        auto* call = settingsIconButton(Icon::phone, t.textColor, kUsersBarIcon, QStringLiteral("callButton"),
                                        say(texts::callTip), row);
        ShellContext* ctx = &tab_.dialog().context();
        const QString link = QStringLiteral("tel://") + user.mobile;
        connect(call, &QPushButton::clicked, this, [ctx, link] {
            // openUrl is tested at the click, since a shell may leave it unset; the button then
            // does nothing.
            if (ctx->openUrl) ctx->openUrl(QUrl(link));
        });
        line->addWidget(call, 0, Qt::AlignVCenter);
    }
    if (manages) {
        QPointer<UserTab> tab(&tab_);
        // Finds the user again by id when the edit is asked for. If the person or the building has
        // gone since the row was built, nothing opens.
        const auto edit = [this, tab, userId] {
            Building* bd = building();
            if (!tab || !bd) return;
            for (const auto& u : bd->users)
                if (u && u->id == userId) return tab->showCreateUserDialog(u.get());
        };
        SecondaryPress::attach(row, edit);
        // The timer belongs to the row and dies with it, so a hold can't fire for a row that a
        // rebuild has removed.
        auto* hold = new QTimer(row);
        hold->setSingleShot(true);
        hold->setInterval(kUserHoldMs);
        connect(hold, &QTimer::timeout, row, [row, edit] {
            // The dialog opens while the mouse button is still down and the row may never see the
            // release, so it is raised first and doesn't stay drawn as pressed.
            row->setDown(false);
            edit();
        });
        connect(row, &QPushButton::pressed, hold, qOverload<>(&QTimer::start));
        // Letting go early cancels the edit: a tap of 300 ms stops the timer before its 500 ms are
        // over.
        connect(row, &QPushButton::released, hold, &QTimer::stop);
    }
    return row;
}

// Copies the service pointers out of the tab, so a confirmed removal runs through to its message
// or refresh even if the page closes meanwhile. Only the final rebuild needs the page.
void UserTabMain::showDeleteUserDialog(std::int64_t userId) {
    QPointer<UserTabMain> self(this);
    const std::int64_t id = tab_.buildingId();
    UsersService* users = tab_.context().engine.users;
    GuestCodes* codes = tab_.context().engine.guestCodes;
    UserMessages* messages = tab_.context().engine.messages;
    openDialog<ConfirmationDialog>(this, say(texts::deleteUserQuestion),
                                   [self, users, codes, messages, id, userId](bool ok) {
        if (!ok) return;
        users->removeUser(id, userId, [self, users, codes, messages, id](std::optional<QString> r) {
            // Runs whether or not the removal succeeded, as it stands before the test of the
            // result.
            codes->disableForceSync();
            if (!r) return sayFailed(*messages, texts::userNotDeleted);
            // The result isn't looked at: if reading the list fails, the page is still rebuilt,
            // from the users the model has.
            users->refreshUsers(id, [self](std::optional<QString>) {
                if (self) self->rebuild();
            });
        });
    });
}

// The steps run in a fixed order: the new administrator's number, the server's check of it, the
// code of the new one, its confirmation, the code of the old one, and a name if none is known.
// Breaking off at any dialog sends no change, because only sendAdminChange() at the end does.
void UserTabMain::changeAdmin() {
    auto c = std::make_shared<AdminChangeSteps>();
    c->buildingId = tab_.buildingId();
    ShellContext* ctx = &tab_.dialog().context();
    QPointer<UserTabMain> self(this);
    // The callback needs the dialog that openDialog() has yet to return, so it captures this
    // shared holder, which is filled by the assignment. The QPointer inside doesn't keep the pad
    // alive and is null once the pad is gone.
    auto pad = std::make_shared<QPointer<MobilePadDialog>>();
    *pad = openDialog<MobilePadDialog>(this, [self, c, ctx, pad](const QString& typed) {
        // A copy: the pad's text goes when the pad closes.
        const QString number = typed;
        if (*pad) (*pad)->dismiss();
        if (!self) return;
        c->mobile = number;
        ctx->engine.auth->checkPhone(number, /*addNewUser=*/false, /*useLoginPage=*/false,
                                     [self, c, ctx](std::optional<Json> result) {
            if (!self || !result) return;
            // The id is taken only along with a name. For an unknown number both stay unset, so
            // the name is asked for later and user_id is left out of the request.
            if (result->is_object() && result->contains("name") && (*result)["name"].is_string()) {
                c->name = json_read::text(*result, "name");
                c->id = json_read::integer(*result, "user_id", -1);
            }
            openDialog<CodePadDialog>(self, [self, c, ctx](const QString& newCode) {
                if (!self) return;
                c->newCode = newCode;
                ApiManager api = ctx->account().request(Urls::changeBuildingAdminConfirmation);
                api.parameters = Json{{"code", newCode.toStdString()}, {"newAdminNumber", c->mobile.toStdString()}};
                // The new administrator's code is confirmed on its own before the old one is asked
                // for, so a wrong code ends the flow here.
                api.connect({.urlParam = QString::number(c->buildingId)}, [self, c, ctx](const QString& reply) {
                    if (reply.isEmpty()) {
                        qCInfo(lcUiDialogs) << "admin change: the new administrator's code was refused";
                        // The refusal is reported before self is tested, so the user hears of it
                        // even when the page has closed.
                        return sayFailed(*ctx->engine.messages, texts::adminChangeFailed);
                    }
                    qCInfo(lcUiDialogs) << "admin change: the new administrator's code was accepted";
                    if (!self) return;
                    openDialog<CodePadDialog>(self, [self, c, ctx](const QString& oldCode) {
                        c->oldCode = oldCode;
                        // With the name known nothing more has to be shown, so the request goes
                        // out without needing the page; only the name dialog below does.
                        if (!c->name.isEmpty()) return sendAdminChange(c, ctx);
                        if (!self) return;
                        openDialog<RenameDialog>(self, *ctx->engine.messages, QString(), say(texts::newAdminName), 1,
                                                 [c, ctx](const QString& name) {
                                                     // A blank name sends nothing, and the administration
                                                     // stays as it is.
                                                     if (RenameDialog::blank(name)) return;
                                                     c->name = name;
                                                     sendAdminChange(c, ctx);
                                                 },
                                                 RenameDialog::nameEntry());
                    }, kUsersCodeLength, say(texts::oldAdminCode));
                });
            }, kUsersCodeLength, say(texts::newAdminCode));
        });
    });
}

}  // namespace mahal
