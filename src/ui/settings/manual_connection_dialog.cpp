/*
 * Collects a network entry for one board, sends it and waits briefly for the answer. refresh()
 * derives what is shown and enabled from the flags and the fields, so a change to them shows after
 * the next call. Confirming leads to connectToWifi(), directly or through a question; from there
 * the wait ends in tick() when time runs out, which brings the form back, or in onConnected(),
 * which closes the dialog. A building's board is kept by id and looked up at each use, so one that
 * has gone meanwhile gives null instead of a stale pointer.
 */
#include "ui/settings/manual_connection_dialog.h"

#include "core/clock.h"
#include "core/l10n/texts_settings.h"
#include "model/building.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/managers/wifi_module_manager.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/settings/wifi_views.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/secret_field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kManualIcon = 24;

// Null when nobody is signed in or the id is 0, the id that a board without a building is given
// here.
Building* manualBuilding(const Auth& auth, std::int64_t id) {
    User* u = auth.user();
    return u && id != 0 ? u->findBuilding(id) : nullptr;
}

// A row of an icon (or a button) and a field, left to right.
QWidget* manualRow(QWidget* lead, QWidget* field, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(m.gap);
    // Fixed left to right so that the icon stays ahead of the field when the program runs right to
    // left.
    row->setLayoutDirection(Qt::LeftToRight);
    lead->setParent(row);
    field->setParent(row);
    h->addWidget(lead);
    h->addWidget(field, 1);
    return row;
}

QLabel* manualIcon(Icon icon) {
    auto* l = new QLabel;
    l->setPixmap(iconPixmap(icon, DialogOverlay::theme().textColor, kManualIcon));
    l->setFixedSize(kManualIcon, kManualIcon);
    return l;
}
}  // namespace

// A 400 × 800 window gives 360 × 300: nine tenths of the width is under 500, while nine tenths of
// the height, 720, is capped.
QSize ManualConnectionDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 500), capped(window.height(), 0.9, 300)};
}

// The main board's settings need no entry, so the hidden fields are not looked at. Otherwise a
// name is required, and a password of at least 8 characters for the modes other than Auto and
// Open: 7 characters fail there, while Auto accepts even an empty one, which confirmPressed() then
// asks about.
bool ManualConnectionDialog::canContinue(bool useMain, const QString& ssid, WifiSecurity security,
                                         const QString& pass) {
    if (useMain) return true;
    if (ssid.isEmpty()) return false;
    if (security != WifiSecurity::Auto && security != WifiSecurity::Open && pass.size() < kPasswordLength)
        return false;
    return true;
}

// The board and the main board are kept as id, for looking them up, and uid, for recognising their
// answers. A free board gets building id 0 and is held through freeBoard_. That parameter is
// tested for buildingId_ before it is moved from, because members are initialised in the order of
// their declaration, where buildingId_ comes first.
ManualConnectionDialog::ManualConnectionDialog(Auth& auth, UserMessages& messages, WifiModuleManager& wifi,
                                               const QString& ssid, const QString& pass, KnxDevice& board,
                                               KnxDevice* mainBoard, std::shared_ptr<KnxDevice> freeBoard)
    : BaseDialogStructure({.title = say(texts::wifiDefaultNetwork),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      auth_(auth),
      messages_(messages),
      buildingId_(board.building && !freeBoard ? board.building->id : 0),
      boardId_(board.id),
      boardUid_(board.uid),
      hasMain_(mainBoard != nullptr),
      freeBoard_(std::move(freeBoard)),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("manualConnectionDialog"));
    if (mainBoard) {
        mainId_ = mainBoard->id;
        mainUid_ = mainBoard->uid;
    }
    const ThemeManager& t = theme();
    // The network name sent last fills an empty one; a password is never
    // kept: the field holds only what the opener gives (the board's own
    // entry), masked and wholly selected, so that typing replaces it.
    QString startSsid = ssid;
    if (Building* b = manualBuilding(auth_, buildingId_)) {
        if (startSsid.isEmpty()) startSsid = b->lastWifiSsid;
    }
    // A password given by the opener cannot be revealed until the field has been emptied once;
    // from then on what is typed may be shown.
    reveal_ok_ = pass.isEmpty();

    auto* col = page::column(content(), m.tight, QMargins(m.gap, m.tight, m.gap, m.tight));
    ssid_ = page::lineEdit(t, content());
    ssid_->setObjectName(QStringLiteral("wifiSsidField"));
    ssid_->setLayoutDirection(Qt::LeftToRight);
    ssid_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ssid_->setPlaceholderText(say(texts::wifiSsidHint));
    ssid_->setText(startSsid);
    ssidRow_ = manualRow(manualIcon(Icon::wifi), ssid_, content());
    col->addWidget(ssidRow_);

    pass_ = page::lineEdit(t, content());
    pass_->setObjectName(QStringLiteral("wifiPasswordField"));
    pass_->setLayoutDirection(Qt::LeftToRight);
    pass_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pass_->setPlaceholderText(say(texts::wifiPasswordHint));
    pass_->setText(pass);
    makeSecretField(pass_);
    reveal_ = new QPushButton;
    reveal_->setObjectName(QStringLiteral("wifiReveal"));
    reveal_->setFlat(true);
    reveal_->setCursor(Qt::PointingHandCursor);
    reveal_->setFixedSize(kManualIcon + 6, kManualIcon + 6);
    reveal_->setIconSize(QSize(kManualIcon, kManualIcon));
    reveal_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    passRow_ = manualRow(reveal_, pass_, content());
    col->addWidget(passRow_);

    security_ = new QComboBox;
    security_->setObjectName(QStringLiteral("wifiSecurity"));
    // The item's data is the mode's number, which security() turns back into the enum, so the
    // modes must run from 0 without gaps.
    for (int i = 0; i < kWifiSecurityCount; ++i) security_->addItem(wifiSecurityText(WifiSecurity(i)), i);
    security_->setCurrentIndex(0);
    securityRow_ = manualRow(manualIcon(Icon::lock), security_, content());
    col->addWidget(securityRow_);

    // Without another main board there is no box: useMainBox_ stays null and useMain_ stays false.
    if (mainBoard && mainBoard->id != board.id) {
        useMainBox_ = new QCheckBox(say(texts::wifiUseMainSettings), content());
        useMainBox_->setObjectName(QStringLiteral("wifiUseMain"));
        col->addWidget(useMainBox_);
        connect(useMainBox_, &QCheckBox::toggled, this, [this](bool on) {
            useMain_ = on;
            refresh();
        });
    }
    col->addStretch(1);

    confirm_ = new QPushButton(say(texts::wifiConfirm), surface());
    confirm_->setObjectName(QStringLiteral("wifiConfirm"));
    confirm_->setCursor(Qt::PointingHandCursor);
    confirm_->setFlat(true);
    confirm_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;color:%1;padding:2px 8px;}"
                                           "QPushButton:disabled{color:%2;}")
                                .arg(ThemeManager::css(t.textColor), ThemeManager::css(t.textColor36)));
    progress_ = new BusyIndicator(m.busyInline, t.textColor, surface());
    progress_->setObjectName(QStringLiteral("wifiWaiting"));
    leftBar()->addWidget(confirm_, 0, Qt::AlignVCenter);
    leftBar()->addWidget(progress_, 0, Qt::AlignVCenter);

    connect(ssid_, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(pass_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) reveal_ok_ = true;
        refresh();
    });
    connect(reveal_, &QPushButton::clicked, this, [this] {
        if (!reveal_ok_) return;
        hidden_ = !hidden_;
        refresh();
    });
    connect(security_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(confirm_, &QPushButton::clicked, this, &ManualConnectionDialog::confirmPressed);
    connect(&wifi, &WifiModuleManager::wifiConnected, this,
            &ManualConnectionDialog::onConnected);
    // The clock is looked at four times a second, so the wait may run about 250 ms past its 2000.
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &ManualConnectionDialog::tick);
    refresh();
}

WifiSecurity ManualConnectionDialog::security() const { return WifiSecurity(security_->currentData().toInt()); }

KnxDevice* ManualConnectionDialog::board() const {
    if (freeBoard_) return freeBoard_.get();
    Building* b = manualBuilding(auth_, buildingId_);
    return b ? b->findDevice(boardId_) : nullptr;
}

KnxDevice* ManualConnectionDialog::mainBoard() const {
    if (!hasMain_) return nullptr;
    Building* b = manualBuilding(auth_, buildingId_);
    return b ? b->findDevice(mainId_) : nullptr;
}

// Hiding a row keeps its text, so switching back to the board's own entry or to a secured mode
// brings the typed values back. The button and the waiting sign take turns by waiting_.
void ManualConnectionDialog::refresh() {
    const bool open = security() == WifiSecurity::Open;
    ssidRow_->setVisible(!useMain_);
    passRow_->setVisible(!useMain_ && !open);
    securityRow_->setVisible(!useMain_);
    pass_->setEchoMode(hidden_ ? QLineEdit::Password : QLineEdit::Normal);
    reveal_->setIcon(iconIcon(hidden_ ? Icon::visibility : Icon::visibility_off, theme().textColor, kManualIcon));
    confirm_->setVisible(!waiting_);
    progress_->setVisible(waiting_);
    confirm_->setEnabled(canContinue(useMain_, ssid_->text(), security(), pass_->text()));
}

void ManualConnectionDialog::confirmPressed() {
    if (!canContinue(useMain_, ssid_->text(), security(), pass_->text())) return;
    // An open network sends no password, so it asks nothing either.
    const bool open = security() == WifiSecurity::Open;
    if (!pass_->text().isEmpty() || useMain_ || open) return connectToWifi();
    QPointer<ManualConnectionDialog> self(this);
    // Reached in Auto mode alone: the other secured modes have already failed canContinue() with
    // an empty password.
    openDialog<ConfirmationDialog>(this,
                                   say(texts::wifiJoinQuestionStart) + ssid_->text() +
                                       say(texts::wifiJoinWithoutPasswordEnd),
                                   [self](bool ok) {
                                       if (ok && self) self->connectToWifi();
                                   });
}

void ManualConnectionDialog::connectToWifi() {
    // Set before anything is sent, since onConnected() ignores an answer that comes while waiting_
    // is false.
    waiting_ = true;
    waitEndsMs_ = Clock::nowMs() + kWaitMs;
    timer_->start();
    const QString ssid = ssid_->text();
    // With no security the password field is hidden: what it still holds is
    // not sent.
    const QString pass = security() == WifiSecurity::Open ? QString() : pass_->text();
    if (Building* b = manualBuilding(auth_, buildingId_)) b->lastWifiSsid = ssid;
    const std::int64_t auth = wifiSecurityCode(security());
    KnxDevice* target = board();
    // With the main board's settings the board itself is sent nothing; the main board gets the
    // request instead, with the last argument 1 and the board's uid to say whom it concerns.
    if (!useMain_ && target) sendOnBothRoads(*target, COMM_SYS_WIFI_CONNECT(pass, ssid, boardUid_, auth, 0));
    // The main board passes the entry on to the board; when it is the board
    // itself it has it already.
    KnxDevice* main = mainBoard();
    if (main && main->id != boardId_)
        sendOnBothRoads(*main, COMM_SYS_WIFI_CONNECT(pass, ssid, boardUid_, auth, useMain_ ? 1 : 0));
    refresh();
}

void ManualConnectionDialog::tick() {
    if (!waiting_) return timer_->stop();
    if (Clock::nowMs() < waitEndsMs_) return;
    // Time is up: the form returns with its entries as they were, ready for another try.
    waiting_ = false;
    timer_->stop();
    refresh();
}

void ManualConnectionDialog::onConnected(KnxDevice* from) {
    if (!waiting_ || !from) return;
    // Either board may confirm; the uid decides, as answers of unrelated boards may come through
    // the same signal.
    const bool ours = from->uid == boardUid_ || (hasMain_ && from->uid == mainUid_);
    if (!ours) return;
    waiting_ = false;
    timer_->stop();
    // The callback holds the message service and not the dialog, which is closing by then.
    closeThen([messages = &messages_] { messages->display(QString(), say(texts::wifiDone)); });
}

}  // namespace mahal
