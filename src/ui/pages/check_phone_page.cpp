/*
 * Carries a login through two steps on one page: the phone number, then the code sent by SMS,
 * together with a name for a new user. state_ says which step is on, and refresh works out from it
 * and from loading_, newUser_, remaining_ and codeError_ what is shown and enabled; the handlers
 * change those fields first and call refresh after. A usable reply to the number starts the
 * countdown and the second step; the end of the countdown or the change button leads back.
 * loading_ lets one request run at a time, and the replies check that the page still exists.
 */
#include "ui/pages/check_phone_page.h"

#include "core/json.h"
#include "core/l10n/texts_shell.h"
#include "core/log/categories.h"
#include "core/statics.h"
#include "services/login_port.h"
#include "services/mobile_input.h"
#include "ui/images/images_list.h"
#include "ui/context/shell_context.h"
#include "ui/dialogs/language_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/otp_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
constexpr int kCheckPhoneLogoSize = 150;
// Room kept at both ends of the number field for the button inside it, so
// that the number stays centred.
constexpr int kSuffixRoom = 70;
}  // namespace

// Builds the widgets of both steps at once; the refresh at the end hides those of the second. The
// signals are connected along the way, but refresh touches nearly all the widgets, so it may first
// run only when they all exist.
CheckPhonePage::CheckPhonePage(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    const ThemeManager& theme = page::theme(ctx_);
    const ThemeMetrics& m = theme.metrics;
    page::setUp(this, QStringLiteral("checkPhonePage"), theme);
    const auto& loc = AppLocalizations::current();

    auto* root = page::column(this, 0, QMargins());
    language_ = page::languageButton(ctx_, this);
    root->addLayout(page::titleRow(language_));

    bar_ = page::progressBar(theme, this);
    bar_->setObjectName(QStringLiteral("countdownBar"));
    bar_->setRange(0, kCountdownSeconds);
    bar_->hide();
    root->addSpacing(m.gap);
    root->addWidget(bar_);

    QWidget* body = page::scrollBody(root, QStringLiteral("checkPhoneBody"));
    auto* col = page::column(body, 0);
    col->addStretch(1);

    auto* logo = new QLabel(body);
    logo->setPixmap(imagePixmap(ImagesList::Logo, QSize(kCheckPhoneLogoSize, kCheckPhoneLogoSize)));
    logo->setFixedSize(kCheckPhoneLogoSize, kCheckPhoneLogoSize);
    logo->setAlignment(Qt::AlignCenter);
    col->addWidget(logo, 0, Qt::AlignHCenter);
    col->addSpacing(m.blockGap);
    col->addWidget(page::plainLabel(QStringLiteral("Corvello"), body, {.points = m.headlinePt, .bold = true}), 0,
                   Qt::AlignHCenter);
    col->addWidget(page::plainLabel(Statics::appVersion(), body, {.color = theme.captionColor}), 0, Qt::AlignHCenter);
    col->addSpacing(m.blockGap);

    // Number field with its suffix button inside the outline, at its right end.
    mobile_ = page::lineEdit(theme, body);
    mobile_->setObjectName(QStringLiteral("mobileField"));
    mobile_->setPlaceholderText(loc.text(texts::mobileHint));
    // Digits read left to right in any language, and placeSuffix counts on the button being at the
    // right end.
    mobile_->setLayoutDirection(Qt::LeftToRight);
    mobile_->setAlignment(Qt::AlignCenter);
    mobile_->setInputMethodHints(Qt::ImhDigitsOnly);
    mobile_->setMinimumHeight(m.fieldWithButtonHeight);
    mobile_->setTextMargins(kSuffixRoom, 0, kSuffixRoom, 0);
    // A child of the field and in no layout of the page, so nothing moves it by itself:
    // placeSuffix does, after each refresh and each change of the field's size.
    auto* suffix = new QWidget(mobile_);
    auto* sl = new QHBoxLayout(suffix);
    sl->setContentsMargins(0, 0, m.fieldInset, 0);
    continue_ = page::primaryButton(theme, loc.text(texts::continueButton), suffix);
    continue_->setObjectName(QStringLiteral("continueButton"));
    // Lies on top of the button, outside any layout, and is centred by placeSuffix.
    continueBusy_ = new BusyIndicator(m.busyInline, theme.busyColor, continue_);
    continueBusy_->hide();
    change_ = page::textButton(theme, loc.text(texts::changeButton), suffix);
    change_->setObjectName(QStringLiteral("changeButton"));
    sl->addWidget(continue_);
    // Both buttons share this place; refresh shows at most one of them, continue in the first step
    // and change in the second.
    sl->addWidget(change_);
    mobile_->installEventFilter(this);
    col->addWidget(page::labelled(theme, loc.text(texts::mobileLabel), mobile_, body), 0, Qt::AlignHCenter);
    connect(mobile_, &QLineEdit::textChanged, this, &CheckPhonePage::onMobileEdited);
    // Enter also reaches a read-only field, so the check keeps it from sending the number again
    // while a request runs or in the second step.
    connect(mobile_, &QLineEdit::returnPressed, this, [this] {
        if (!mobile_->isReadOnly() && isMobile(mobile_->text())) checkAuth();
    });
    connect(continue_, &QPushButton::clicked, this, &CheckPhonePage::checkAuth);
    connect(change_, &QPushButton::clicked, this, &CheckPhonePage::backToCheckAuth);

    // Code section.
    codeSection_ = new QWidget(body);
    codeSection_->setObjectName(QStringLiteral("codeSection"));
    auto* cs = page::column(codeSection_, 0, QMargins(0, m.blockGap, 0, 0));
    name_ = page::lineEdit(theme, codeSection_);
    name_->setObjectName(QStringLiteral("nameField"));
    nameBox_ = page::labelled(theme, loc.text(texts::fullNameLabel), name_, codeSection_);
    cs->addWidget(nameBox_, 0, Qt::AlignHCenter);
    // A new user's code cells stay disabled until there is a name, so each edit of the name has to
    // refresh.
    connect(name_, &QLineEdit::textChanged, this, &CheckPhonePage::refresh);
    cs->addSpacing(m.gap);
    cs->addWidget(
        page::plainLabel(loc.text(texts::enterSmsCode), codeSection_, {.align = Qt::AlignCenter, .wrap = true}));
    emailNote_ = page::plainLabel(
        QString(), codeSection_,
        {.points = m.notePt, .align = Qt::AlignCenter, .wrap = true, .margins = {m.gap, m.gap, m.gap, 0}});
    emailNote_->setObjectName(QStringLiteral("emailNote"));
    cs->addWidget(emailNote_);
    cs->addSpacing(m.gap);
    code_ = new OtpField(theme, codeSection_);
    cs->addWidget(code_, 0, Qt::AlignHCenter);
    // There is no button for sending the code: the last digit does it.
    connect(code_, &OtpField::completed, this, [this](const QString&) { authenticate(); });
    connect(code_, &OtpField::codeChanged, this, &CheckPhonePage::refresh);
    errorLine_ = page::plainLabel(
        loc.text(texts::wrongCode), codeSection_,
        {.color = theme.errorColor, .align = Qt::AlignCenter, .wrap = true, .margins = {0, m.blockGap, 0, 0}});
    errorLine_->setObjectName(QStringLiteral("codeErrorLine"));
    cs->addWidget(errorLine_);
    cs->addSpacing(m.sectionGap);
    codeBusy_ = new BusyIndicator(m.busyBlock, theme.busyColor, codeSection_);
    cs->addWidget(codeBusy_, 0, Qt::AlignHCenter);
    cs->addSpacing(m.rowGap);
    col->addWidget(codeSection_, 0, Qt::AlignHCenter);
    col->addStretch(1);

    // One tick a second, as remaining_ counts seconds.
    countdown_.setInterval(1000);
    connect(&countdown_, &QTimer::timeout, this, &CheckPhonePage::countdownTick);
    // Takes the error line away after a while; another wrong code starts the time again from the
    // beginning.
    codeErrorTimer_.setSingleShot(true);
    codeErrorTimer_.setInterval(kCodeErrorMs);
    connect(&codeErrorTimer_, &QTimer::timeout, this, [this] {
        codeError_ = false;
        refresh();
    });
    refresh();
}

CheckPhonePage::~CheckPhonePage() { countdown_.stop(); }

// Puts the typed text through the input rule, which also gets the length before this edit.
// lastMobile_ has to hold the text as filtered, or the next edit would be measured against the
// wrong length.
void CheckPhonePage::onMobileEdited(const QString& text) {
    if (applyingRule_) return;
    const QString filtered = applyMobileInputRule(int(lastMobile_.size()), text);
    if (filtered != text) {
        // setText sends textChanged at once and so enters this method again; the flag makes that
        // inner call return and leaves the rest to this one.
        applyingRule_ = true;
        mobile_->setText(filtered);
        mobile_->setCursorPosition(int(filtered.size()));
        applyingRule_ = false;
    }
    lastMobile_ = filtered;
    refresh();
}

// loading_ is set before refresh, which makes the field read-only and disables the button until
// the reply comes.
void CheckPhonePage::checkAuth() {
    if (loading_ || !ctx_.login) return;
    loading_ = true;
    refresh();
    // The reply may come after the page is gone; the guarded pointer is then null and the reply is
    // dropped.
    QPointer<CheckPhonePage> self(this);
    ctx_.login->checkPhone(mobile_->text(), [self](std::optional<Json> reply) {
        if (!self) return;
        self->onCheckPhoneReply(reply);
        self->loading_ = false;
        // Has to come before the focus is set: it enables the cells, and a disabled widget does
        // not take the focus.
        self->refresh();
        self->focusFirstField();  // the cells take the digits at once
    });
}

// Moves the page to the second step if the reply can be used. A reply that is absent, not an
// object or throws while being read returns early, and the page stays at the number.
void CheckPhonePage::onCheckPhoneReply(const std::optional<Json>& reply) {
    if (!reply) return;
    if (!reply->is_object()) {
        qCWarning(lcUiPages) << "check-phone reply is not an object";
        return;
    }
    try {
        // A response of "sent" gives the full time. Otherwise an integer in "message" is taken as
        // the seconds left, and without one remaining_ stays as it was.
        if (reply->contains("response") && (*reply)["response"] == "sent") {
            remaining_ = kCountdownSeconds;
        } else {
            const auto it = reply->find("message");
            if (it != reply->end() && it->is_number_integer())
                remaining_ = int(it->get<std::int64_t>());
            else
                qCWarning(lcUiPages) << "check-phone reply: \"message\" is not an integer";
        }
        const auto content = reply->find("content");
        if (content != reply->end() && content->is_object()) {
            // A user the server knows comes with a user_id; its absence is what brings up the name
            // field.
            newUser_ = !content->contains("user_id");
        } else {
            // No content to tell a new user from a known one: take a known
            // user; the server refuses the login if it needs a name.
            qCWarning(lcUiPages) << "check-phone reply without \"content\"";
            newUser_ = false;
        }
    } catch (const std::exception& e) {
        // state_ has not been changed at this point, so a failed reading leaves the number step on
        // show.
        qCWarning(lcUiPages) << "check-phone reply:" << e.what();
        return;
    }
    state_ = LoginStates::authenticate;
    countdown_.start();
    // The note is for known users only. A text left from an earlier try does no harm, as refresh
    // hides the note for a new user.
    if (ctx_.login && !newUser_) {
        emailNote_->setText(AppLocalizations::current().text(texts::emailNotePrefix) + ctx_.login->minifiedEmail() +
                            AppLocalizations::current().text(texts::emailNoteSuffix));
    }
}

// Runs when the last cell is filled. The code is read from the cells here, before a failed login
// clears them.
void CheckPhonePage::authenticate() {
    if (loading_ || !ctx_.login) return;
    loading_ = true;
    refresh();
    const QString name = name_->text();
    // An empty name is sent as no name at all, not as an empty text.
    std::optional<QString> nameArg;
    if (!name.isEmpty()) nameArg = name;
    QPointer<CheckPhonePage> self(this);
    // Held apart from the page because the callback uses it before asking whether the page is
    // still there. The context must therefore outlive the request.
    ShellContext* ctx = &ctx_;
    ctx_.login->login(code_->code(), nameArg, [self, ctx](bool ok) {
        if (ok) {
            // A completed login starts the local receiver again (a logout stopped it).
            if (ctx->initReceiver) ctx->initReceiver();
        }
        // Comes after the receiver's start, so a login that succeeds once the page is gone still
        // starts it.
        if (!self) return;
        if (!ok) {
            self->codeError_ = true;
            self->code_->clear();
            // A timer already running starts over, so each wrong code shows its message for the
            // full time.
            self->codeErrorTimer_.start();
        }
        self->loading_ = false;
        self->refresh();
        // The cells were disabled while the code was checked; the code is
        // typed again from the first of them.
        if (!ok) self->code_->setFocus(Qt::OtherFocusReason);
    });
}

// Returns to the first step and clears everything but the number, which can then be corrected.
// Clearing the name and the cells may refresh the page halfway through; the refresh at the end
// sets it right.
void CheckPhonePage::backToCheckAuth() {
    countdown_.stop();
    name_->clear();
    newUser_ = false;
    state_ = LoginStates::checkAuth;
    code_->clear();
    remaining_ = 0;
    refresh();
    focusFirstField();
}

void CheckPhonePage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    focusFirstField();
}

// Chooses by step: the number field first; then the name for a new user who has not typed one,
// since the cells are disabled until then; otherwise the code.
void CheckPhonePage::focusFirstField() {
    QWidget* field = state_ == LoginStates::checkAuth ? static_cast<QWidget*>(mobile_)
                     : newUser_ && name_->text().isEmpty() ? static_cast<QWidget*>(name_)
                                                           : static_cast<QWidget*>(code_);
    field->setFocus(Qt::OtherFocusReason);
}

// Going from 2 to 1 only moves the bar; from 1 to 0 the code's time is over and the page returns
// to the number.
void CheckPhonePage::countdownTick() {
    remaining_ -= 1;
    refresh();
    if (remaining_ < 1) backToCheckAuth();
}

// Sets the widgets from the fields alone and changes none of the fields, so it can be called after
// any change and as often as needed.
void CheckPhonePage::refresh() {
    const bool entry = state_ == LoginStates::checkAuth;
    bar_->setVisible(remaining_ > 0);
    // The seconds may come from the server and be more than the bar's range. QProgressBar ignores
    // a value outside its range, so it is limited here and shows a full bar.
    bar_->setValue(qBound(0, remaining_, kCountdownSeconds));
    mobile_->setReadOnly(!entry || loading_);
    // Ten characters show no button; the eleventh brings it out.
    const bool longEnough = mobile_->text().size() >= 11;
    continue_->setVisible(longEnough && entry);
    continue_->setEnabled(!loading_);
    // The text goes while a request runs, leaving the button to the busy indicator.
    continue_->setText(loading_ ? QString() : AppLocalizations::current().text(texts::continueButton));
    continueBusy_->setVisible(loading_ && entry && longEnough);
    change_->setVisible(longEnough && !entry);
    codeSection_->setVisible(!entry);
    nameBox_->setVisible(newUser_);
    emailNote_->setVisible(!newUser_ && !emailNote_->text().isEmpty());
    // Closed while a request runs, and for a new user until a name is typed, as the last digit
    // sends the login at once.
    code_->setEnabled(!loading_ && !(newUser_ && name_->text().isEmpty()));
    errorLine_->setVisible(codeError_);
    codeBusy_->setVisible(code_->code().size() == OtpField::kLength && loading_);
    // Comes last because the texts and the visible button, both set above, decide how wide the
    // suffix is.
    placeSuffix();
}

// Puts the suffix at the field's right end, in the middle of its height: in a field of 300 by 48 a
// suffix of 90 by 36 goes to 210, 6. The busy indicator is centred on the button in the same way.
void CheckPhonePage::placeSuffix() {
    QWidget* s = continue_->parentWidget();
    s->adjustSize();
    s->move(mobile_->width() - s->width(), (mobile_->height() - s->height()) / 2);
    const int busy = ThemeManager::metrics.busyInline.size;
    continueBusy_->move((continue_->width() - busy) / 2, (continue_->height() - busy) / 2);
}

bool CheckPhonePage::eventFilter(QObject* o, QEvent* e) {
    // The field gets its size from the layout, after the constructor, so the suffix is placed
    // again then. The event itself is passed on and still reaches the field.
    if (o == mobile_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) placeSuffix();
    return QWidget::eventFilter(o, e);
}

}  // namespace mahal
