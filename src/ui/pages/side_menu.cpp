/*
 * Builds the side menu's rows from the state found at construction (the user, the touch panel
 * flag, the server's version, the message list) and carries out what they start. The constructor
 * records its rows in display order in a list, which later serves to find a row by name and change
 * its label. Profile edits go from a dialog to a server request, and only an accepted reply
 * changes the stored user, saves it and then refreshes the menu. Replies can arrive after the menu
 * is gone, so these callbacks hold the Auth service directly and the menu through a guarded
 * pointer.
 */
#include "ui/settings/package_manager_dialog.h"
#include "ui/pages/side_menu.h"

#include "ui/settings/find_device_dialog.h"
#include "core/l10n/localization.h"

#include "core/app_version.h"
#include "core/l10n/texts_dashboard.h"
#include "core/log/categories.h"
#include "core/statics.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/dialogs/application_settings_dialog.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/pages/update_page.h"
#include "ui/context/external_links.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/secondary_press.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace mahal {

namespace {
using theme_metrics::m;

// One profile request; done(true) when the reply's "msg" is "ok".
void profileRequest(const AccountClient& account, Urls url, Json params, std::function<void(bool)> done) {
    // Shared because the reply callback captures it too: the manager lives as long as that
    // callback instead of ending with this function.
    auto api = std::make_shared<ApiManager>(account.request(url));
    api->parameters = std::move(params);
    api->connect([api, done = std::move(done)](const QString& reply) {
        // An empty reply, text that yields no JSON, a value that is not an object and an object
        // without "msg" all end as false; a missing key reads as null, which is not equal to "ok".
        const auto j = reply.isEmpty() ? std::nullopt : parseJson(reply);
        const bool ok = j && j->is_object() && j->value("msg", Json()) == "ok";
        if (!ok) qCInfo(lcUiWidgets) << "profile request not accepted";
        done(ok);
    });
}

// Both strings are parsed to AppVersion before comparing. If either raises AppVersionError the
// answer is false, so a malformed version hides the download row instead of breaking the menu's
// construction.
bool serverIsNewer(const ServerVersion& server) {
    try {
        return AppVersion{server.value()}.biggerThan(AppVersion{Statics::appVersion()});
    } catch (const AppVersionError&) {
        return false;
    }
}
}  // namespace

// Tells a click from a long press by a timer that runs while the button is down. If it fires,
// longFired_ is set and longPressed() goes out; the click that Qt reports on release is then
// swallowed, so one hold never gives both signals. A shorter press stops the timer first and ends
// in activated().
MenuRow::MenuRow(const QString& name, LineIcon icon, const QString& label, const QColor& color, QWidget* parent)
    : QPushButton(parent) {
    setObjectName(QStringLiteral("menu:") + name);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(m.fieldWithButtonHeight);
    setStyleSheet(QStringLiteral("QPushButton{border:none;text-align:left;background:transparent;}"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(m.panelPadding, 0, m.panelPadding, 0);
    l->setSpacing(m.menuIconGap);
    auto* ic = new QLabel(this);
    ic->setPixmap(lineIcon(icon, color, m.menuIcon).pixmap(m.menuIcon, m.menuIcon));
    // The icon and the label cover most of the button; letting mouse events through them keeps the
    // whole row pressable.
    ic->setAttribute(Qt::WA_TransparentForMouseEvents);
    // At the start edge whatever the text's own direction (an address, a number).
    const Qt::Alignment start = (parent && parent->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    // AlignAbsolute stops Qt from mirroring the side by the label's own direction. In a
    // right-to-left menu the mobile number's label is set left to right, yet it still sits at the
    // right edge.
    label_ = page::plainLabel(label, this, {.color = color, .align = start | Qt::AlignAbsolute | Qt::AlignVCenter});
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->addWidget(ic);
    l->addWidget(label_, 1);
    hold_.setSingleShot(true);
    hold_.setInterval(kLongPressMs);
    connect(&hold_, &QTimer::timeout, this, [this] {
        longFired_ = true;
        Q_EMIT longPressed();
    });
    connect(this, &QPushButton::pressed, this, [this] {
        longFired_ = false;
        hold_.start();
    });
    // Qt also emits released when the pointer is dragged off the button, so leaving the row
    // cancels the hold.
    connect(this, &QPushButton::released, this, [this] { hold_.stop(); });
    connect(this, &QPushButton::clicked, this, [this] {
        if (!longFired_) Q_EMIT activated();
        longFired_ = false;
    });
    // Emits the signal without setting longFired_, so the next ordinary click is not swallowed.
    SecondaryPress::attach(this, [this] { Q_EMIT longPressed(); });
}

// With no user, guest is false, so code under "not a guest" can still meet a null user and has to
// test it separately: the name and mobile rows then show empty text and the email row is left out.
SideMenu::SideMenu(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("sideMenu"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    const ThemeManager& t = page::theme(ctx_);
    setStyleSheet(QStringLiteral("#sideMenu{background-color:%1;}").arg(ThemeManager::css(t.dialogBackground)));
    const auto& loc = AppLocalizations::current();
    Auth& auth = *ctx_.engine.auth;
    const User* user = auth.user();
    const bool tp = auth.isTouchPanel();
    const bool guest = user && (user->guest || user->isGuest());

    auto* root = page::column(this, 0, QMargins());
    rows_ = page::scrollBody(root, QStringLiteral("sideMenuBody"));
    // This layout has to exist before the first addRow(), which appends to the layout of rows_.
    auto* col = page::column(rows_, 0, QMargins(0, m.blockGap, 0, m.blockGap));

    // The header.
    MenuRow* name = addRow(QStringLiteral("name"), tp ? LineIcon::tablet : LineIcon::person,
                           tp ? loc.text(texts::touchPanelName) : (user ? user->name : QString()));
    // For a touch panel or a guest the row is plain text: its activated signal stays unconnected.
    if (!tp && !guest) connect(name, &MenuRow::activated, this, &SideMenu::renameUser);
    if (!tp && !guest && user) {
        // No address asks for one, a verified address is shown itself, and an unverified one is
        // replaced by the request to confirm it.
        const QString label = user->email.isEmpty()      ? loc.text(texts::registerEmail)
                              : user->email_verified == 1 ? user->email
                                                          : loc.text(texts::confirmEmail);
        connect(addRow(QStringLiteral("email"), LineIcon::mail, label), &MenuRow::activated, this,
                &SideMenu::editEmail);
    }
    auto* line = new QFrame(rows_);
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("sideMenuDivider"));
    col->addWidget(line);

    // The main rows.
    if (!tp && !guest) {
        MenuRow* mobile = addRow(QStringLiteral("mobile"), LineIcon::phone, user ? user->mobile : QString());
        mobile->label()->setLayoutDirection(Qt::LeftToRight);
    }
    // Unlike the other account rows, this one is also offered on a touch panel.
    if (!guest)
        connect(addRow(QStringLiteral("synchronize"), LineIcon::cloudDownload, loc.text(texts::synchronize)),
                &MenuRow::activated, this, &SideMenu::synchronize);
    if (!tp && !guest) {
        connect(addRow(QStringLiteral("addDevice"), LineIcon::search, loc.text(texts::addDevice)),
                &MenuRow::activated, this, [this] { openDialog<FindDeviceDialog>(window(), ctx_); });
        if (user && (user->isEmployeeDevices() || user->isAdminRole()))
            connect(addRow(QStringLiteral("packageManager"), LineIcon::archive, loc.text(texts::packageManager)),
                    &MenuRow::activated, this, [this] { openDialog<PackageManagerDialog>(this, ctx_); });
    }
    // The version reads left to right after its word.
    addRow(QStringLiteral("version"), LineIcon::tiles,
           loc.text(texts::versionWord) + QStringLiteral(" ") + leftToRight(Statics::appVersion()));
    if (serverIsNewer(*ctx_.engine.serverVersion)) {
        connect(addRow(QStringLiteral("downloadVersion"), LineIcon::download,
                       loc.text(texts::downloadVersion) + leftToRight(ctx_.engine.serverVersion->value())),
                &MenuRow::activated, this,
                [this] { openExternalLink(ctx_, QUrl(kDownloadSiteUrl.get(*ctx_.engine.settings))); });
    }
    // The only row here that uses the long press: a click opens the settings plainly, a hold opens
    // them with the advanced flag.
    MenuRow* settings = addRow(QStringLiteral("settings"), LineIcon::settings, loc.text(texts::settingsTitle));
    connect(settings, &MenuRow::activated, this, [this] { openSettings(false); });
    connect(settings, &MenuRow::longPressed, this, [this] { openSettings(true); });
    if (user && !user->messages.empty())
        connect(addRow(QStringLiteral("inbox"), LineIcon::inbox, loc.text(texts::inbox)), &MenuRow::activated, this,
                [this] { openDialog<InboxDialog>(this, ctx_); });

    if (!tp && ApplicationSettingsDialog::showLogout(ctx_)) {
        col->addSpacing(m.sectionGap);
        // Made without addRow() because its colour differs, so it must be put in the layout and in
        // shown_ by hand; otherwise row() and rowNames() would miss it.
        auto* logout = new MenuRow(QStringLiteral("logout"), LineIcon::logout, loc.text(texts::logout),
                                   t.logoutColor, rows_);
        logout->label()->setAlignment(Qt::AlignCenter);
        col->addWidget(logout);
        shown_ << logout;
        connect(logout, &MenuRow::activated, this, &SideMenu::confirmLogout);
    }
    // Takes up the spare height below, keeping the rows together at the top.
    col->addStretch(1);
}

MenuRow* SideMenu::addRow(const QString& name, LineIcon icon, const QString& label) {
    auto* r = new MenuRow(name, icon, label, page::theme(ctx_).textColor, rows_);
    qobject_cast<QVBoxLayout*>(rows_->layout())->addWidget(r);
    shown_ << r;
    return r;
}

QStringList SideMenu::rowNames() const {
    QStringList out;
    // Cuts the five characters of the "menu:" prefix set by MenuRow: "menu:email" gives "email".
    for (const MenuRow* r : shown_) out << r->objectName().mid(5);
    return out;
}

// Takes the name without its prefix. Which rows exist depends on the user and the device, so
// callers must expect null.
MenuRow* SideMenu::row(const QString& name) const {
    for (MenuRow* r : shown_)
        if (r->objectName() == QStringLiteral("menu:") + name) return r;
    return nullptr;
}

// Shared path of the name and email edits, which differ only in the three functions of
// ProfileEdit: request builds the parameters, change alters the stored user, and shown updates the
// menu. The last two run only after the server accepts.
void SideMenu::editProfileText(const QString& now, const QString& title, RenameDialog::Options options,
                               ProfileEdit edit) {
    Auth* auth = ctx_.engine.auth;
    QPointer<SideMenu> self(this);
    const AccountClient account = ctx_.account();
    openDialog<RenameDialog>(
        this, *ctx_.engine.messages, now, title, 0,
        [self, auth, account, edit = std::move(edit)](const QString& text) {
            profileRequest(account, Urls::editProfile, edit.request(text), [self, auth, text, edit](bool ok) {
                // Fetched again when the reply comes rather than kept from the dialog's opening,
                // since there may be no user by then.
                User* u = auth->user();
                if (!ok || !u) return;
                edit.change(*u, text);
                auth->save();
                // Comes last and is optional: the change is already saved even if the menu has
                // been closed meanwhile.
                if (self) edit.shown(*self, *u);
            });
        },
        std::move(options));
}

void SideMenu::renameUser() {
    const User* user = ctx_.engine.auth->user();
    if (!user) return;
    editProfileText(user->name, AppLocalizations::current().text(texts::changeUserName), RenameDialog::nameEntry(),
                    {.request = [](const QString& name) { return Json{{"name", name.toStdString()}}; },
                     .change = [](User& u, const QString& name) { u.name = name; },
                     .shown = [](SideMenu& menu, const User& u) {
                         if (MenuRow* r = menu.row(QStringLiteral("name"))) r->label()->setText(u.name);
                     }});
}

// The request sends the address together with sendVerification, and once it is accepted the code
// pad opens, so entering and confirming the address form one sequence.
void SideMenu::editEmail() {
    const User* user = ctx_.engine.auth->user();
    if (!user) return;
    editProfileText(
        user->email, AppLocalizations::current().text(texts::enterYourEmail),
        RenameDialog::Options{.textDirection = Qt::LeftToRight},
        {.request = [](const QString& email) { return Json{{"sendVerification", "1"}, {"email", email.toStdString()}}; },
         .change =
             [](User& u, const QString& email) {
                 // A new address is not verified until its code is.
                 if (u.email != email) u.email_verified = 0;
                 // Assigned after the comparison above, which needs the old address. Entering the
                 // same address again leaves its verified flag as it was.
                 u.email = email;
             },
         .shown =
             [](SideMenu& menu, const User& u) {
                 if (MenuRow* r = menu.row(QStringLiteral("email")))
                     r->label()->setText(u.email_verified == 1 ? u.email
                                                               : AppLocalizations::current().text(texts::confirmEmail));
                 menu.verifyEmail();
             }});
}

// Also relies on the server's answer: the flag is set only when the code is accepted, and a
// refused code leaves the user and the row unchanged.
void SideMenu::verifyEmail() {
    // The five digits sent to the address, on the digit pad.
    QPointer<SideMenu> self(this);
    Auth* auth = ctx_.engine.auth;
    openDialog<CodePadDialog>(
        this,
        [self, auth, account = ctx_.account()](const QString& code) {
            profileRequest(account, Urls::verifyEmail, Json{{"code", code.toStdString()}}, [self, auth](bool ok) {
                User* u = auth->user();
                if (!ok || !u) return;
                // 1 is the value that the constructor and editEmail() test for before showing the
                // address itself.
                u->email_verified = 1;
                auth->save();
                if (self)
                    if (MenuRow* r = self->row(QStringLiteral("email"))) r->label()->setText(u->email);
            });
        },
        5, AppLocalizations::current().text(texts::enterEmailCode));
}

void SideMenu::synchronize() {
    const auto& loc = AppLocalizations::current();
    ctx_.engine.messages->display(loc.text(texts::pleaseWait), loc.text(texts::downloadingFromServer));
    Auth* auth = ctx_.engine.auth;
    // The callback captures the service and not the menu, so reaching the dashboard does not
    // depend on this widget still existing.
    auth->synchronize([auth] { auth->navigateToDashboard(); });
}

void SideMenu::openSettings(bool advanced) {
    // Opened for the window: a language chosen in it rebuilds this menu's
    // page, and the dialog stays to show the new language.
    openDialog<ApplicationSettingsDialog>(window(), ctx_, advanced);
}

// Logs out only on a true answer from the dialog; any other leaves the session as it is.
void SideMenu::confirmLogout() {
    Auth* auth = ctx_.engine.auth;
    openDialog<ConfirmationDialog>(this, AppLocalizations::current().text(texts::logout), [auth](bool ok) {
        if (ok) auth->logout();
    });
}

}  // namespace mahal
