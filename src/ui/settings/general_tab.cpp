/*
 * Shows one building's general settings: bar buttons to edit, debug and restart, and a page with
 * facts about the building and its main board and the state of support access. Callbacks that
 * outlast a dialog or a request carry the building's id, not a pointer, and look it up again among
 * the logged-in user's buildings. Granting, cancelling and renaming each go through a dialog and
 * then to the server, cancelling by way of the main board first. On success the result is written
 * into the Building and the page is rebuilt from it. Guarded page pointers allow for answers that
 * come after the page has closed.
 */
#include "ui/settings/general_tab.h"

#include "core/duration.h"
#include "core/json.h"
#include "core/l10n/texts_dialogs.h"
#include "core/l10n/texts_items.h"
#include "core/l10n/texts_settings.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "protocol/commands/sys/system_commands.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/context/shell_context.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/settings/settings_parts.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/turning_icon.h"
#include "ui/widgets/dialog_stack.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kGeneralBarIcon = 30;
// Passed to the code pad as the length of the code that confirms a support grant.
constexpr int kSupportCodeLength = 5;
constexpr int kFirstPickMinutes = 15;

const ThemeManager& generalTheme() { return DialogOverlay::theme(); }

// The main board is reached now, directly or through the broker.
bool mainBoardReachable(const KnxDevice* main) {
    // A null board counts as not reachable, so callers may pass the result of getDevice()
    // unchecked.
    return main && (main->connectionMode() == ConnectionMode::Local ||
                    main->connectionMode() == ConnectionMode::Internet);
}

// Null when nobody is logged in or the user no longer has a building of this id. Callbacks call it
// at the moment they run, since the building may have been replaced or removed while a dialog or
// request was open.
Building* generalBuilding(const Auth& auth, std::int64_t id) {
    User* u = auth.user();
    return u ? u->findBuilding(id) : nullptr;
}

// The support card is for everyone but an employee who does not own the
// building.
bool seesSupportCard(const Auth& auth, const Building& b) {
    const User* u = auth.user();
    // Anyone who is not an employee sees the card, and so does an employee whose user id equals
    // the building's user_id. An employee with no logged-in user to compare is refused.
    return !(b.isEmployee() && !(u && b.user_id == u->id));
}
}  // namespace

QString GeneralTab::title() const { return say(texts::settingsGeneralTitle); }

QList<QWidget*> GeneralTab::barControls(QWidget* parent) {
    QList<QWidget*> out;
    Building* b = building();
    if (!b) return out;
    const ThemeManager& t = generalTheme();
    // The opener is optional, so the edit button needs both admin rights and an opener that is
    // set.
    if (b->isAdmin && dialog().context().openers.buildingManager) {
        auto* edit = settingsIconButton(Icon::edit, t.textColor, kGeneralBarIcon, QStringLiteral("editBuildingButton"),
                                        say(texts::editBuildingTip), parent);
        const std::int64_t id = buildingId();
        ShellContext* ctx = &dialog().context();
        // The handler takes the id and the context, and looks the building up on each press. If
        // the building is gone by then, the press does nothing.
        QObject::connect(edit, &QPushButton::clicked, this, [ctx, id] {
            if (Building* bd = generalBuilding(*ctx->engine.auth, id)) ctx->openers.buildingManager(*ctx, *bd);
        });
        out << edit;
    }
    auto* debug = settingsIconButton(Icon::bug_report, b->showAddresses ? t.debugOn : t.textColor, kGeneralBarIcon,
                                     QStringLiteral("debugButton"), say(texts::debugNamesTip), parent);
    debug->setProperty("on", b->showAddresses);
    // The flag lives in the Building, not in the button. The dialog is rebuilt after the change so
    // that barControls() runs again and gives the button the colour and "on" property of the new
    // state.
    QObject::connect(debug, &QPushButton::clicked, this, [this] {
        if (Building* bd = building()) bd->showAddresses = !bd->showAddresses;
        dialog().rebuild();
    });
    out << debug;
    auto* power = settingsIconButton(Icon::power_settings_new, t.textColor, kGeneralBarIcon, QStringLiteral("restartButton"),
                                     say(texts::restartTip), parent);
    QObject::connect(power, &QPushButton::clicked, this, [this] { restart(); });
    out << power;
    return out;
}

void GeneralTab::restart() {
    const std::int64_t id = buildingId();
    // The answer handler captures the id, Auth and the messages but not the tab, so it does not
    // rely on the tab still being there. The main board is looked up after the confirmation; if
    // there is none, the user is told and no command is sent.
    openDialog<ConfirmationDialog>(dialog().overlay(), say(texts::restartQuestion),
                                   [id, auth = &auth(), messages = context().engine.messages](bool ok) {
        if (!ok) return;
        Building* b = generalBuilding(*auth, id);
        KnxDevice* main = b ? b->getDevice() : nullptr;
        if (!main) return sayFailed(*messages, texts::noMainBoard);
        CommandSender::dispatch(*main, COMM_SYS_RESTART(true, 0));
    });
}

QWidget* GeneralTab::mainPage(QWidget* parent) {
    page_ = new GeneralTabMain(account(), buildingId(), parent);
    return page_;
}

void GeneralTab::refreshPage() {
    // page_ is set by mainPage(), so a refresh without a page is simply skipped.
    if (page_) page_->rebuild();
}

GeneralTabMain::GeneralTabMain(AccountClient account, std::int64_t buildingId, QWidget* parent)
    : QWidget(parent), account_(account), auth_(account.auth()), buildingId_(buildingId),
      rotation_(turningAnimation(this)) {
    setObjectName(QStringLiteral("generalTabMain"));
    rows_ = settingsScrollRows(this, QStringLiteral("generalTabBody"));
    // The page is first drawn with the minutes already in the Building, so it does not wait for
    // the server. The request that follows redraws it when a good answer comes.
    rebuild();
    getEmployeeAccessTime();
}

Building* GeneralTabMain::building() const { return generalBuilding(auth_, buildingId_); }

// Draws the whole page from the current model, so callers change the Building first and then call
// this. With no building the page stays empty.
void GeneralTabMain::rebuild() {
    emptyLayout(rows_);
    Building* b = building();
    if (!b) return;
    if (seesSupportCard(auth_, *b)) rows_->addWidget(supportCard());
    const KnxDevice* main = b->getDevice();
    const QString unknown = say(texts::factUnknown);
    rows_->addWidget(section(say(texts::factBuildingId), QString::number(b->id), QStringLiteral("factBuildingId"), false));
    // The name is the one fact that can be pressed, and only by an admin: the press opens the
    // rename dialog.
    rows_->addWidget(section(say(texts::factBuildingName), b->name, QStringLiteral("factBuildingName"), b->isAdmin));
    rows_->addWidget(section(say(texts::factDeviceModel), main ? main->hv() : QString(), QStringLiteral("factDeviceModel"), false));
    rows_->addWidget(section(say(texts::factDeviceId), main ? main->uid : QString(), QStringLiteral("factDeviceId"), false));
    // A software version of 0 is shown as unknown, as is a missing main board.
    rows_->addWidget(section(say(texts::factSoftwareVersion), main && main->sv != 0 ? QString::number(main->sv) : unknown,
                             QStringLiteral("factSoftwareVersion"), false));
    // The address may be absent or present but null; both are shown as unknown.
    const bool hasIp = main && main->ip() && !main->ip()->isNull();
    rows_->addWidget(section(say(texts::factDeviceIp), hasIp ? main->ip()->toString() : unknown,
                             QStringLiteral("factDeviceIp"), false));
    // The database and users versions are left out altogether without a main board, whereas the
    // rows above stay and show an empty or unknown value.
    if (main) {
        rows_->addWidget(section(say(texts::factDatabaseVersion), QString::number(main->boardDv),
                                 QStringLiteral("factDatabaseVersion"), false));
        rows_->addWidget(section(say(texts::factUsersVersion), QString::number(b->uv), QStringLiteral("factUsersVersion"), false));
    }
    rows_->addStretch(1);
}

QWidget* GeneralTabMain::supportCard() {
    // Used without a null check: rebuild() has already found the building in the same call.
    Building* b = building();
    const ThemeManager& t = generalTheme();
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("supportCard"));
    card->setStyleSheet(QStringLiteral("#supportCard{background:%1;border-radius:10px;}").arg(ThemeManager::css(t.flowMenuColor)));
    auto* col = page::column(card, m.tight, QMargins(m.gap, m.gap, m.gap, m.gap));
    const std::int64_t minutes = b->employeeAccessMinutes;
    // 0 or 1 minute reads as disabled. From 2 on the minutes are turned into milliseconds for the
    // time text, so 90 is formatted as one and a half hours.
    const QString status = minutes <= 1
                               ? say(texts::supportDisabled)
                               : say(texts::supportActiveFor)
                                     .arg(Time::fromMilliseconds(minutes * Time::kMinute).getTimeString());
    auto* text = page::plainLabel(status, card, {.wrap = true});
    text->setObjectName(QStringLiteral("supportStatus"));
    col->addWidget(text);
    auto* row = new QHBoxLayout();
    row->setSpacing(m.tight);
    row->addStretch(1);
    // The limit of 2 matches the status text, so cancelling is offered only while access is shown
    // as active. The main board must be reachable because cancelEmployeeAccess() starts with a
    // command to it.
    if (b->isAdmin && minutes >= 2 && mainBoardReachable(b->getDevice())) {
        auto* cancel = new QPushButton(say(texts::supportCancel), card);
        cancel->setObjectName(QStringLiteral("supportCancelButton"));
        t.applyButton(cancel, t.simpleButtonStyle);
        connect(cancel, &QPushButton::clicked, this, [this] {
            // The page can close while the question is open, so the answer handler holds a guarded
            // pointer and tests it before the call.
            QPointer<GeneralTabMain> self(this);
            openDialog<ConfirmationDialog>(this, say(texts::supportCancelQuestion), [self](bool ok) {
                if (ok && self) self->cancelEmployeeAccess();
            });
        });
        row->addWidget(cancel);
    }
    if (b->isAdmin) {
        auto* grant = new QPushButton(say(minutes != 0 ? texts::supportRenew : texts::supportActivation), card);
        grant->setObjectName(QStringLiteral("supportGrantButton"));
        t.applyButton(grant, t.accentButtonStyle);
        connect(grant, &QPushButton::clicked, this, &GeneralTabMain::activate);
        row->addWidget(grant);
    }
    auto* refresh = new QPushButton(card);
    refresh->setObjectName(QStringLiteral("supportRefreshButton"));
    refresh->setFlat(true);
    refresh->setCursor(Qt::PointingHandCursor);
    refresh->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    // The animation belongs to the page, not to the button. Each rebuild makes a new button and
    // ties it to the same animation.
    turnIconWith(refresh, iconIcon(Icon::sync, t.textColor, kGeneralBarIcon), kGeneralBarIcon, rotation_);
    connect(refresh, &QPushButton::clicked, this, [this] {
        // Stopped first because start() does nothing while the animation is running. The argument
        // true marks the request as the user's own, so a failure is reported.
        rotation_->stop();
        rotation_->start();
        getEmployeeAccessTime(true);
    });
    row->addWidget(refresh);
    col->addLayout(row);
    return card;
}

QWidget* GeneralTabMain::section(const QString& title, const QString& value, const QString& name, bool pressable) {
    const ThemeManager& t = generalTheme();
    auto* tile = new QPushButton(this);
    tile->setObjectName(name);
    t.applyButton(tile, t.simpleButtonStyle);
    auto* col = page::column(tile, 2, QMargins(m.gap, m.tight, m.gap, m.tight));
    auto* head = page::plainLabel(title, tile, {.bold = true});
    head->setObjectName(QStringLiteral("factTitle"));
    auto* val = page::plainLabel(value, tile, {.wrap = true});
    val->setObjectName(QStringLiteral("factValue"));
    for (QLabel* l : {head, val}) {
        // Without this the labels would take the mouse presses that are meant for the button
        // beneath them.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(l);
    }
    // A push button sizes itself by its own text and icon, not by labels laid out inside it, so
    // the height is set by hand. Two labels of 18 give 36 plus both margins plus 6, which includes
    // the column's spacing of 2.
    tile->setMinimumHeight(head->sizeHint().height() + val->sizeHint().height() + 2 * m.tight + 6);
    if (pressable) connect(tile, &QPushButton::clicked, this, &GeneralTabMain::renameBuilding);
    return tile;
}

void GeneralTabMain::getEmployeeAccessTime(bool userAsked) {
    Building* b = building();
    // A building without employees has no access time to ask for, so nothing is sent, not even for
    // a press of refresh.
    if (!b || b->employees().empty()) return;
    ApiManager api = account_.request(Urls::getEmployeeAccessTime);
    api.parameters = Json{{"building_id", std::to_string(b->id)}};
    QPointer<GeneralTabMain> self(this);
    const std::int64_t id = buildingId_;
    // Auth is captured on its own, so the minutes are stored in the Building even when the page
    // has closed; the page is needed just for the redraw and the failure message. The request made
    // on opening fails silently, one the user asked for does not.
    api.connect([self, auth = &auth_, id, userAsked](const QString& reply) {
        const auto j = parseJson(reply);
        const bool ok = j && j->is_object() && j->contains("msg") && (*j)["msg"] == "ok";
        Building* bd = generalBuilding(*auth, id);
        if (!ok || !bd) {
            if (userAsked && self) sayFailed(self->account_.messages(), texts::supportRequestFailed);
            return;
        }
        bd->employeeAccessMinutes = json_read::integer(*j, "minutes", 0);
        if (self) self->rebuild();
    });
}

// The first step of a grant: pick a duration, confirm it, then send the request. Each step opens
// from the answer of the one before and ends quietly if the page has gone.
void GeneralTabMain::activate() {
    auto start = std::make_shared<Time>(Time::fromMilliseconds(kFirstPickMinutes * Time::kMinute));
    QPointer<GeneralTabMain> self(this);
    PersianTimePickerDialog::Options o;
    o.hasDay = false;
    o.hasHour = true;
    o.hasMinutes = true;
    o.hasSecond = false;
    openDialog<PersianTimePickerDialog>(this, [self](Time& picked) {
        if (!self) return;
        // Whole division drops any part of a minute: 1 h 30 min gives 90, and anything under a
        // minute gives 0 and is refused below.
        const int minutes = int(picked.convertToMilliseconds() / Time::kMinute);
        // No access of no time: the picker is asked again.
        if (minutes < 1) return sayFailed(self->account_.messages(), texts::supportNoDuration);
        openDialog<ConfirmationDialog>(self, say(texts::supportActivationQuestion), [self, minutes](bool ok) {
            if (ok && self) self->enableEmployeeAccessRequest(minutes);
        });
    }, start, o);
}

// Runs twice for one grant. The first call has no code; when the server answers "ok", the code pad
// opens and its code goes out with the same minutes in a second call. Only the "ok" to that second
// call changes the Building. A failure in either call is reported and ends the grant.
void GeneralTabMain::enableEmployeeAccessRequest(int minutes, const std::optional<QString>& code) {
    Building* b = building();
    if (!b) return;
    ApiManager api = account_.request(Urls::enableEmployeeAccess);
    Json params{{"min", std::to_string(minutes)}, {"building_id", std::to_string(b->id)}};
    if (code) params["code"] = code->toStdString();
    api.parameters = params;
    QPointer<GeneralTabMain> self(this);
    const std::int64_t id = buildingId_;
    const bool withCode = code.has_value();
    api.connect([self, auth = &auth_, id, minutes, withCode](const QString& reply) {
        // answerMsg() may hold no text, which also differs from "ok", so an unreadable answer
        // counts as a failure.
        if (answerMsg(reply) != QStringLiteral("ok")) {
            if (self) sayFailed(self->account_.messages(), texts::supportRequestFailed);
            return;
        }
        if (!self) return;
        // For 90 minutes, the first "ok" leads here and opens the pad; the second arrives with
        // withCode true, skips this block and stores 90.
        if (!withCode) {
            openDialog<CodePadDialog>(self, [self, minutes](const QString& c) {
                if (self) self->enableEmployeeAccessRequest(minutes, c);
            }, kSupportCodeLength);
            return;
        }
        if (Building* bd = generalBuilding(*auth, id)) bd->employeeAccessMinutes = minutes;
        self->rebuild();
    });
}

void GeneralTabMain::cancelEmployeeAccess() {
    Building* b = building();
    KnxDevice* main = b ? b->getDevice() : nullptr;
    if (!main) return sayFailed(account_.messages(), texts::noMainBoard);
    QPointer<GeneralTabMain> self(this);
    const std::int64_t id = buildingId_;
    // Runs once, on the main board's answer: the server is told only then.
    main->onCancelSupport = [self, account = account_, auth = &auth_, id] {
        ApiManager api = account.request(Urls::cancelEmployeeAccess);
        api.parameters = Json{{"building_id", std::to_string(id)}};
        api.connect([self, auth, id](const QString& reply) {
            if (answerMsg(reply) != QStringLiteral("ok")) {
                if (self) sayFailed(self->account_.messages(), texts::supportRequestFailed);
                return;
            }
            // The minutes drop to 0 only after the server has agreed as well. The redrawn card
            // then reads disabled, without the cancel button and with activation in place of
            // renewal.
            if (Building* bd = generalBuilding(*auth, id)) bd->employeeAccessMinutes = 0;
            if (self) self->rebuild();
        });
    };
    // b cannot be null here, since main was taken from it and has been checked.
    CommandSender::dispatch(*main, COMM_SYS_CANCEL_SUPPORT(b->uv));
}

void GeneralTabMain::renameBuilding() {
    QPointer<GeneralTabMain> self(this);
    const std::int64_t id = buildingId_;
    // An empty name is refused: the confirm button waits for a letter, and a
    // name of blanks only is refused where it is typed.
    const AccountClient account = account_;
    openDialog<RenameDialog>(
        this, account_.messages(), QString(), say(texts::enterBuildingName), 1,
        [self, account, id](const QString& text) {
            if (RenameDialog::blank(text)) return sayFailed(account.messages(), texts::nameCannotBeEmpty);
            ApiManager api = account.request(Urls::editBuilding);
            api.parameters = Json{{"name", text.toStdString()}, {"building_id", std::to_string(id)}};
            // The messages and Auth are captured apart from the page, so the outcome is reported
            // and the name stored even if the page has closed meanwhile.
            api.connect([self, auth = &account.auth(), messages = &account.messages(), id, text](const QString& reply) {
                const auto msg = answerMsg(reply);
                // The case of the answer does not matter here: "OK" passes as well as "ok". An
                // answer without a message is a failure.
                if (!msg || msg->toLower() != QStringLiteral("ok")) {
                    qCInfo(lcUiDialogs).noquote() << "RenameError => the server did not accept the name";
                    sayFailed(*messages, texts::renameFailed);
                    return;
                }
                messages->display(say(texts::factBuildingName), say(texts::doneSuccessfully));
                // The local name changes only after the server has accepted it, so a refused name
                // leaves the page as it was.
                if (Building* bd = generalBuilding(*auth, id)) bd->name = text;
                if (self) self->rebuild();
            });
        },
        RenameDialog::nameEntry());
}

}  // namespace mahal
