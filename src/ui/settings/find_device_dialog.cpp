/*
 * Searches the local network for boards and shows one card for each uid that answers. The
 * constructor builds the refresh button and the scroll list, connects to the service's answer
 * signal and then sends the first search. Answers come back through that signal one at a time:
 * onAnswer() filters them into found_, and rebuild() draws the whole list anew from it. Pressing
 * refresh sends another search but keeps the earlier finds, so the list can only grow while the
 * dialog is open. The card buttons hold their own copies of what they need and do not read found_.
 */
#include "ui/settings/find_device_dialog.h"

#include "core/l10n/texts_building.h"
#include "core/l10n/texts_dashboard.h"
#include "core/l10n/texts_settings.h"
#include "core/log/categories.h"
#include "core/whole_text.h"
#include "model/session.h"
#include "model/command_sender.h"
#include "model/knx_device.h"
#include "model/user.h"
#include "protocol/commands/sys/com_search_board.h"
#include "services/auth.h"
#include "services/service_manager.h"
#include "ui/settings/manual_connection_dialog.h"
#include "ui/settings/settings_parts.h"
#include "ui/context/external_links.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/turning_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QUrl>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

constexpr int kFindIcon = 28;
constexpr int kFindTurnMs = 1500;

// A board record of no building that runs no keep-alive.
std::unique_ptr<KnxDevice> freeBoardRecord(const QString& uid, const QString& qrCode, Session* session = nullptr) {
    // The session stays null for registrationLink(), which sends nothing and needs the record just
    // for its link. The records used for the search and for the Wi-Fi dialog get the engine's
    // session.
    auto board = std::make_unique<KnxDevice>(0, 0, uid);
    board->freeSession = session;
    board->timerDisconnectStop();
    board->qr_code = qrCode;
    return board;
}

// False when nobody is logged in. Null entries in the user's device list are skipped, and the uid
// must match exactly.
bool ownBoard(const Auth& auth, const QString& uid) {
    const User* u = auth.user();
    if (!u) return false;
    for (const KnxDevice* d : u->devices())
        if (d && d->uid == uid) return true;
    return false;
}
}  // namespace

// Both limits are upper bounds: a 1280 × 720 window gives 400 × 720, and a 360 × 640 one is filled
// completely.
QSize FindDeviceDialog::dialogSize(QSize window) {
    return {std::min(window.width(), 400), std::min(window.height(), 800)};
}

std::optional<QString> FindDeviceDialog::registrationLink(const QString& qrCode) {
    // Built once and kept for later calls. "AB-12_x" passes, while "AB 12", "a/b" and an empty
    // code give no link.
    static const QRegularExpression plain = wholeText(QStringLiteral("[A-Za-z0-9_-]+"));
    if (!plain.match(qrCode).hasMatch()) return std::nullopt;
    auto board = freeBoardRecord(QString(), QString::fromLatin1(QUrl::toPercentEncoding(qrCode)));
    return board->qrLink();
}

FindDeviceDialog::FindDeviceDialog(ShellContext& ctx)
    : BaseDialogStructure({.title = say(texts::addDevice), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      ctx_(ctx),
      target_(freeBoardRecord(QString(), QString(), ctx.engine.session)) {
    setObjectName(QStringLiteral("findDeviceDialog"));
    const ThemeManager& t = theme();
    refresh_ = new QPushButton(surface());
    refresh_->setObjectName(QStringLiteral("findDeviceRefresh"));
    refresh_->setFlat(true);
    refresh_->setCursor(Qt::PointingHandCursor);
    refresh_->setFixedSize(kFindIcon + 6, kFindIcon + 6);
    refresh_->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    turn_ = new QVariantAnimation(this);
    turn_->setStartValue(0.0);
    turn_->setEndValue(1.0);
    turn_->setDuration(kFindTurnMs);
    turnIconWith(refresh_, iconIcon(Icon::sync, t.textColor, kFindIcon), kFindIcon, turn_);
    leftBar()->addWidget(refresh_, 0, Qt::AlignVCenter);
    connect(refresh_, &QPushButton::clicked, this, [this] {
        // start() has no effect on a running animation, so it is stopped first; a press in
        // mid-turn then begins a new full turn.
        turn_->stop();
        turn_->start();
        searchBoard();
    });

    auto* col = page::column(content(), 0, QMargins(m.tight, m.tight, m.tight, m.tight));
    body_ = page::scrollBody(col, QStringLiteral("findDeviceBody"));
    body_->setStyleSheet(QStringLiteral("#findDeviceBody{background:transparent;}"));
    list_ = page::column(body_, m.gap, QMargins());

    // Connected before the first search goes out, so that no answer can come in unheard.
    connect(&ctx_.engine.services->authenticationManagement, &AuthenticationManagement::boardSearchAnswered,
            this, &FindDeviceDialog::onAnswer);
    searchBoard();
}

FindDeviceDialog::~FindDeviceDialog() = default;

// target_ has an empty uid and stands for no particular board. It is a member, so the record lasts
// as long as the dialog.
void FindDeviceDialog::searchBoard() { sendThrough(ctx_.engine.session, *target_, COMM_SEARCH_BOARD(), ConnectionMode::Local); }

// Anything but a filled object is dropped silently, an answer without a usable uid with a log
// line. What gets past these checks holds a non-empty text uid, which card() reads without asking
// again.
void FindDeviceDialog::onAnswer(const Json& answer) {
    if (!answer.is_object() || answer.empty()) return;
    const auto uid = answer.find("uid");
    if (uid == answer.end() || !uid->is_string() || uid->get<std::string>().empty()) {
        qCInfo(lcUiDialogs) << "a board search answer without a text uid is dropped";
        return;
    }
    // A repeated search makes known boards answer again. The first answer of a uid stays, and the
    // cards are not redrawn for a later one.
    for (const Json& f : found_)
        if (f["uid"] == *uid) return;
    found_.push_back(answer);
    rebuild();
}

// The layout is emptied first because all cards are made anew. The stretch goes in last and keeps
// the cards at the top; it needs the cast because addStretch() belongs to the box layouts, not to
// QLayout.
void FindDeviceDialog::rebuild() {
    emptyLayout(list_);
    for (const Json& a : found_) list_->addWidget(card(a, body_));
    static_cast<QVBoxLayout*>(list_)->addStretch(1);
}

QList<QWidget*> FindDeviceDialog::cards() const { return body_->findChildren<QWidget*>(QStringLiteral("foundBoard")); }

QWidget* FindDeviceDialog::card(const Json& answer, QWidget* parent) {
    const ThemeManager& t = theme();
    const QString uid = QString::fromStdString(answer["uid"].get<std::string>());
    QString qr;
    // A QR code that is missing or not text leaves qr empty: the card still appears, but without
    // the registration button.
    if (const auto q = answer.find("qrCode"); q != answer.end() && q->is_string())
        qr = QString::fromStdString(q->get<std::string>());
    const auto bid = answer.find("buildingID");
    // A missing buildingID or a numeric 0 counts as free. With 12, the buttons appear only if the
    // uid is among the user's own boards; a null or a text such as "0" is treated like 12.
    const bool free = bid == answer.end() || (bid->is_number() && bid->get<double>() == 0);
    const bool offered = free || ownBoard(*ctx_.engine.auth, uid);

    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("foundBoard"));
    card->setProperty("uid", uid);
    card->setStyleSheet(QStringLiteral("#foundBoard{background:%1;border-radius:10px;}")
                            .arg(ThemeManager::css(t.flowMenuColor)));
    auto* col = page::column(card, m.tight, QMargins(m.gap, m.gap, m.gap, m.gap));
    col->addWidget(page::plainLabel(say(texts::factDeviceId), card, {.bold = true, .align = Qt::AlignHCenter}));
    auto* uidLabel = page::plainLabel(uid, card, {.align = Qt::AlignHCenter});
    uidLabel->setObjectName(QStringLiteral("foundBoardUid"));
    uidLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(uidLabel);
    if (offered) {
        auto* row = new QHBoxLayout;
        row->setSpacing(m.gap);
        if (const auto link = registrationLink(qr)) {
            auto* add = page::button(t, say(texts::addDevice), card);
            add->setObjectName(QStringLiteral("foundBoardRegister"));
            const QUrl url(*link);
            connect(add, &QPushButton::clicked, this, [this, url] { openExternalLink(ctx_, url); });
            row->addWidget(add);
        } else if (!qr.isEmpty()) {
            qCInfo(lcUiDialogs) << "a found board's QR code is not a plain code: no registration link";
        }
        // Joining a network does not depend on the QR code, so an offered board gets this button
        // even when no registration link could be made.
        auto* modem = page::button(t, say(texts::connectToModem), card);
        modem->setObjectName(QStringLiteral("foundBoardModem"));
        connect(modem, &QPushButton::clicked, this, [this, uid, qr] {
            // Each press makes a fresh record from the captured uid and code. The shared pointer
            // is passed along with the reference so that the record can outlive this handler,
            // whose own hold ends on return.
            std::shared_ptr<KnxDevice> board = freeBoardRecord(uid, qr, ctx_.engine.session);
            openDialog<ManualConnectionDialog>(this, *ctx_.engine.auth, *ctx_.engine.messages,
                                               ctx_.engine.services->wifiModuleManager, QString(), QString(), *board,
                                               nullptr, board);
        });
        row->addWidget(modem);
        col->addLayout(row);
    }
    return card;
}

}  // namespace mahal
