/*
 * Shows one guest profile's code on a first page and its active sessions on a second, with a swipe
 * or the indicator turning between them. A link arrives in two ways, as the answer to getCode or
 * as a pushed code, and both end in setLink, which picks what the code page shows. renewalsOut_
 * ties the two together: a push counts only while a renewal is unanswered. Removing sessions is
 * followed by a new load, which rebuilds the cards. Answers come through callbacks that test a
 * QPointer, since the dialog may be gone by then.
 */
#include "ui/dialogs/guest_qr_code_dialog.h"

#include "ui/widgets/turning_icon.h"

#include "core/clock.h"
#include "core/l10n/texts_common.h"
#include "core/log/categories.h"
#include "core/l10n/texts_guestmgmt.h"
#include "services/auth.h"
#include "services/guest_profiles.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/page_indicator.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/qr_code_view.h"

#include <algorithm>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

// How far a press must travel across to turn the page.
constexpr int kSwipePx = 40;

std::int64_t integerIn(const Json& record, const char* key) {
    const auto it = record.find(key);
    return it != record.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}
}  // namespace

GuestQrCodeDialog::GuestQrCodeDialog(const AccountClient& account, GuestCodes& codes, std::shared_ptr<Json> guest)
    : BaseDialogStructure({}), account_(account), codes_(codes), guest_(guest ? std::move(guest) : std::make_shared<Json>(Json::object())) {
    setObjectName(QStringLiteral("guestQrCodeDialog"));
    const ThemeManager& t = theme();
    // Read once here, so a later edit of the shared record does not change an open dialog. A null
    // guest has become an empty object by now, and these reads then give 0.
    buildingUserId_ = integerIn(*guest_, "building_user_id");
    // Only the integer 1 counts: integerIn gives 0 for a missing key, for true and for the string
    // "1", and the profile is then not dynamic.
    dynamic_ = integerIn(*guest_, "dynamic_qr") == 1;

    refresh_ = page::barButton(lineIcon(LineIcon::sync, t.textColor, m.menuIcon), say(texts::refreshTip),
                               QStringLiteral("refreshButton"), surface());
    share_ = page::barButton(lineIcon(LineIcon::share, t.textColor, m.menuIcon), say(texts::shareTip),
                             QStringLiteral("shareButton"), surface());
    leftBar()->addWidget(refresh_, 0, Qt::AlignVCenter);
    leftBar()->addWidget(share_, 0, Qt::AlignVCenter);
    rotation_ = new QVariantAnimation(this);
    rotation_->setDuration(kRotationMs);
    rotation_->setStartValue(0.0);
    rotation_->setEndValue(360.0);
    connect(rotation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { turnRefresh(v.toReal()); });
    connect(refresh_, &QPushButton::clicked, this, &GuestQrCodeDialog::onRefresh);
    connect(share_, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(link_);
        account_.messages().display(say(texts::linkShareTitle), say(texts::copiedInMemory));
    });

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    pages_ = new QStackedWidget(content());
    pages_->setObjectName(QStringLiteral("guestPages"));
    col->addWidget(pages_, 1);

    // The code.
    auto* codePage = new QWidget(pages_);
    auto* codeCol = page::column(codePage, m.gap, QMargins());
    auto* heading = page::plainLabel(say(texts::scanImageBelow), codePage,
                                     {.points = m.titlePt, .align = Qt::AlignCenter, .wrap = true});
    heading->setObjectName(QStringLiteral("codeHeading"));
    codeCol->addWidget(heading);
    wait_ = page::plainLabel(say(texts::pleaseWait), codePage, {.points = m.bodyPt, .align = Qt::AlignCenter});
    wait_->setObjectName(QStringLiteral("waitLabel"));
    codeCol->addWidget(wait_, 1);
    qr_ = new QrCodeView(t, codePage);
    qr_->setObjectName(QStringLiteral("guestCode"));
    qr_->hide();
    codeCol->addWidget(qr_, 1);
    pages_->addWidget(codePage);

    // The sessions.
    auto* sessionsPage = new QWidget(pages_);
    auto* sessionsCol = page::column(sessionsPage, m.gap, QMargins());
    auto* sessionsHeading =
        page::plainLabel(say(texts::activeSessions), sessionsPage, {.points = m.titlePt, .align = Qt::AlignCenter});
    sessionsHeading->setObjectName(QStringLiteral("sessionsHeading"));
    sessionsCol->addWidget(sessionsHeading);
    QWidget* scrollBody = page::scrollBody(sessionsCol, QStringLiteral("sessionsBody"));
    auto* listCol = page::column(scrollBody, m.gap, QMargins());
    // The cards have a widget of their own, so sessionsView can empty its layout without touching
    // the delete-all button below.
    sessionList_ = new QWidget(scrollBody);
    page::column(sessionList_, m.rowGap, QMargins());
    listCol->addWidget(sessionList_);
    deleteAll_ = new QPushButton(say(texts::deleteAllSessions), scrollBody);
    deleteAll_->setObjectName(QStringLiteral("deleteAllSessions"));
    t.applyButton(deleteAll_, t.deleteButtonStyle);
    deleteAll_->hide();
    listCol->addWidget(deleteAll_, 0, Qt::AlignHCenter);
    listCol->addStretch(1);
    connect(deleteAll_, &QPushButton::clicked, this, &GuestQrCodeDialog::clearSessions);
    // Added second, which makes it page 1, the number showPage and onRefresh go by.
    pages_->addWidget(sessionsPage);

    indicator_ = new PageIndicator(2, content());
    indicator_->setObjectName(QStringLiteral("pageIndicator"));
    col->addWidget(indicator_, 0, Qt::AlignHCenter);
    connect(indicator_, &PageIndicator::pageChosen, this, &GuestQrCodeDialog::showPage);
    pages_->installEventFilter(this);
    for (QWidget* w : {codePage, sessionsPage}) w->installEventFilter(this);

    // Opening: a dynamic profile always asks for a new code.
    getCode(dynamic_);
    getActiveSessions();
    if (dynamic_) {
        // The opening request has just asked for a new code, so the first timed one comes a full
        // kRenewalMs later.
        lastRenewalMs_ = Clock::nowMs();
        renewal_.setInterval(1000);
        connect(&renewal_, &QTimer::timeout, this, &GuestQrCodeDialog::renewalTick);
        renewal_.start();
    }
    const QPointer<GuestQrCodeDialog> self(this);
    codes_.setNewCodeListener(this, [self](std::int64_t buildingUserId, const QString& uuid) {
        if (!self || !self->dynamic_ || buildingUserId != self->buildingUserId_) return;
        // A renewal counts from its request to its answer; a push outside that span does not
        // replace the link on show.
        if (self->renewalsOut_ == 0) {
            qCInfo(lcUiDialogs) << "pushed guest code ignored: no renewal was asked for";
            return;
        }
        self->setLink(guest_profiles::guestLink(self->account_.auth().settings(), uuid, /*pushed=*/true));
    });
    // Closing ends the timed renewals and the pushes even if the object lives on; the destructor
    // clears the listener as well, for a dialog destroyed without being closed.
    connect(this, &DialogOverlay::closed, this, [this] {
        renewal_.stop();
        codes_.clearNewCodeListener(this);
    });
}

GuestQrCodeDialog::~GuestQrCodeDialog() { codes_.clearNewCodeListener(this); }

void GuestQrCodeDialog::showPage(int index) {
    // A swipe past either end asks for page -1 or 2 and stays on 0 or 1.
    page_ = std::clamp(index, 0, 1);
    pages_->setCurrentIndex(page_);
    indicator_->setCurrent(page_);
}

void GuestQrCodeDialog::getCode(bool renew) {
    const QPointer<GuestQrCodeDialog> self(this);
    // Counted before the request goes out, so a push that overtakes the answer is accepted.
    // Requests may overlap, such as a timed one and a refresh, hence a count and not a flag. The
    // answer takes one off whether or not it brought a code; without a code the link stays.
    if (renew) ++renewalsOut_;
    guest_profiles::getQrCode(account_, buildingUserId_, renew, [self, renew](std::optional<QString> uuid) {
        if (!self) return;
        if (renew) self->renewalsOut_ = std::max(0, self->renewalsOut_ - 1);
        if (uuid) self->setLink(guest_profiles::guestLink(self->account_.auth().settings(), *uuid));
    });
}

void GuestQrCodeDialog::setLink(const QString& link) {
    link_ = link;
    // The text goes in first, as modules() is then read to see whether a code came of it. Just one
    // of label and code is made visible: the label while there is no link or when the link gives
    // no modules, the code otherwise.
    qr_->setText(link_);
    // A link too long for any code is said so, not drawn as an empty square.
    const bool drawable = !link_.isEmpty() && !qr_->modules().empty();
    wait_->setText(link_.isEmpty() || drawable ? say(texts::pleaseWait) : say(texts::codeCannotBeShown));
    wait_->setVisible(!drawable);
    qr_->setVisible(drawable);
}

void GuestQrCodeDialog::getActiveSessions() {
    const QPointer<GuestQrCodeDialog> self(this);
    guest_profiles::getActiveSessions(account_, buildingUserId_, [self](std::optional<std::vector<Json>> sessions) {
        if (!self || !sessions) return;
        self->sessions_ = std::move(*sessions);
        self->sessionsView();
    });
}

void GuestQrCodeDialog::removeSession(const Json& id) {
    const QPointer<GuestQrCodeDialog> self(this);
    guest_profiles::removeSession(account_, id, [self](bool answered) {
        // The card is not taken away here: the new load rebuilds the list from what the service
        // reports.
        if (self && answered) self->getActiveSessions();
    });
}

void GuestQrCodeDialog::clearSessions() {
    const QPointer<GuestQrCodeDialog> self(this);
    guest_profiles::clearSessions(account_, buildingUserId_, [self](bool answered) {
        if (self && answered) self->getActiveSessions();
    });
}

void GuestQrCodeDialog::renewalTick() {
    if (!dynamic_ || !isOpen()) return;
    const qint64 now = Clock::nowMs();
    if (now - lastRenewalMs_ < kRenewalMs) return;
    // Moved on before the answer is known, so a failed renewal is tried again after a full period,
    // not at the next one-second tick.
    lastRenewalMs_ = now;
    getCode(true);
}

void GuestQrCodeDialog::onRefresh() {
    // start() does nothing on a running animation; stopping it first makes each click turn the
    // icon from 0 again.
    rotation_->stop();
    rotation_->start();
    // Page 1 reloads the sessions; on page 0 a dynamic profile renews straight away and any other
    // asks first. lastRenewalMs_ is not touched, so the timed renewals keep their rhythm.
    if (page_ == 1) return getActiveSessions();
    if (dynamic_) return getCode(true);
    const QPointer<GuestQrCodeDialog> self(this);
    openDialog<ConfirmationDialog>(this, say(texts::renewCodeQuestion), [self](bool ok) {
        if (ok && self) self->getCode(true);
    });
}

void GuestQrCodeDialog::turnRefresh(qreal degrees) {
    // Each step turns a fresh upright icon, so rounding does not add up from step to step.
    refresh_->setIcon(QIcon(turnedPixmap(lineIcon(LineIcon::sync, theme().textColor, m.menuIcon), m.menuIcon, degrees)));
}

void GuestQrCodeDialog::sessionsView() {
    QLayout* list = sessionList_->layout();
    while (QLayoutItem* it = list->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    const ThemeManager& t = theme();
    // A card's width over its height is the window's width over 100.
    const int windowWidth = window() ? std::max(1, window()->width()) : 1;
    // Multiplied before dividing, as these are whole numbers: a list 350 wide in a window 700 wide
    // gives 35000 / 700 = 50, where 350 / 700 alone would be 0. The height is never below
    // fieldHeight.
    const int cardHeight = std::max(m.fieldHeight, 100 * std::max(1, sessionList_->width()) / windowWidth);
    // Every name starts at the dialog's start edge, whatever its script.
    const Qt::Alignment start = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
    for (const Json& s : sessions_) {
        auto* card = new QWidget(sessionList_);
        card->setObjectName(QStringLiteral("sessionCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        // The selector keeps the colour and the radius to the card; without it they would pass to
        // the label and the button inside.
        card->setStyleSheet(QStringLiteral("#sessionCard{background-color:%1;border-radius:%2px;}")
                                .arg(ThemeManager::css(t.flowMenuColor))
                                .arg(m.cardRadius));
        card->setFixedHeight(cardHeight);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(m.cardPadding, 0, m.cardPadding, 0);
        auto* remove = page::barButton(lineIcon(LineIcon::trash, t.textColor, m.menuIcon), say(texts::deleteTip),
                                       QStringLiteral("removeSession"), card);
        row->addWidget(remove);
        // A session without a usable name still gets a card, with an empty label, so that it can
        // be removed.
        const auto name = s.find("name");
        auto* label = page::plainLabel(
            name != s.end() && name->is_string() ? QString::fromStdString(name->get<std::string>()) : QString(), card,
            {.align = start | Qt::AlignAbsolute | Qt::AlignVCenter});
        label->setObjectName(QStringLiteral("sessionName"));
        row->addWidget(label, 1);
        // A copy, as a reload replaces sessions_ and would leave a reference dangling. A missing
        // id becomes a JSON null.
        const Json id = s.contains("id") ? s.at("id") : Json();
        connect(remove, &QPushButton::clicked, this, [this, id] { removeSession(id); });
        list->addWidget(card);
    }
    deleteAll_->setVisible(!sessions_.empty());
}

QList<QPushButton*> GuestQrCodeDialog::sessionDeleteButtons() const {
    return sessionList_->findChildren<QPushButton*>(QStringLiteral("removeSession"));
}

bool GuestQrCodeDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        // Global positions are compared, as press and release may be seen on different watched
        // widgets.
        pressAt_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    } else if (e->type() == QEvent::MouseButtonRelease) {
        const int dx = static_cast<QMouseEvent*>(e)->globalPosition().toPoint().x() - pressAt_.x();
        if (std::abs(dx) >= kSwipePx) {
            // The next page comes in from the end edge.
            const bool towardsStart = layoutDirection() == Qt::RightToLeft ? dx > 0 : dx < 0;
            // In a left-to-right layout a press at 300 let go at 250 gives dx = -50, and page 0
            // turns to 1; right-to-left the same move goes back a page.
            showPage(page_ + (towardsStart ? 1 : -1));
            return true;
        }
    }
    return BaseDialogStructure::eventFilter(watched, e);
}

}  // namespace mahal
