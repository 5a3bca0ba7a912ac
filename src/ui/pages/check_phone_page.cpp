#include "ui/pages/check_phone_page.h"

#include "core/l10n/texts_shell.h"
#include "core/log/categories.h"
#include "core/statics.h"
#include "services/login_port.h"
#include "services/mobile_input.h"
#include "ui/dialogs/language_dialog.h"
#include "ui/images/images_list.h"
#include "ui/shell/shell_context.h"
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
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

namespace {
const QString kFieldStyle = QStringLiteral(
    "QLineEdit{background-color:#2A2A2A;color:#F5F5F5;border:1px solid #E0E0E0;border-radius:12px;"
    "padding:10px 12px;}"
    "QLineEdit:read-only{color:#BDBDBD;}");

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A field with its label above it, 320 wide.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(320);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    auto* caption = plainLabel(label, box);
    QFont f = caption->font();
    f.setPointSize(9);
    caption->setFont(f);
    caption->setStyleSheet(QStringLiteral("color:#BDBDBD;"));
    l->addWidget(caption);
    l->addWidget(field);
    return box;
}
}  // namespace

CheckPhonePage::CheckPhonePage(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("checkPhonePage"));
    setAttribute(Qt::WA_StyledBackground);
    if (ctx_.theme) setStyleSheet(QStringLiteral("#checkPhonePage{%1}").arg(ctx_.theme->pageStyleSheet()));
    const auto& loc = AppLocalizations::current();
    const bool rtl = loc.isRightToLeft();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Language button at the start edge.
    auto* top = new QHBoxLayout();
    top->setContentsMargins(10, 10, 10, 0);
    language_ = new QPushButton(QIcon(QStringLiteral(":/ui/images/icon-translate.svg")),
                                QStringLiteral("  ") + loc.text(texts::languageName), this);
    language_->setObjectName(QStringLiteral("languageButton"));
    if (ctx_.theme) ctx_.theme->applyButton(language_, ctx_.theme->simpleButtonStyle);
    connect(language_, &QPushButton::clicked, this, [this] {
        auto* dialog = new LanguageDialog(ctx_.theme, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        ShellContext* ctx = &ctx_;
        // The page is rebuilt by the change; the choice is applied after the
        // dialog has closed.
        connect(dialog, &LanguageDialog::chosen, this, [ctx](const QString& code) {
            QTimer::singleShot(0, [ctx, code] {
                if (ctx->setLanguage) ctx->setLanguage(code);
            });
        });
        dialog->open();
    });
    top->addWidget(language_);
    top->addStretch(1);
    root->addLayout(top);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("countdownBar"));
    bar_->setRange(0, kCountdownSeconds);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(8);
    bar_->setLayoutDirection(layoutDirection());
    bar_->setStyleSheet(QStringLiteral("QProgressBar{background:#333;border:none;border-radius:4px;margin:0 10px;}"
                                       "QProgressBar::chunk{background:#448AFF;border-radius:4px;}"));
    bar_->hide();
    root->addSpacing(10);
    root->addWidget(bar_);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("checkPhoneBody"));
    body->setStyleSheet(QStringLiteral("#checkPhoneBody{background:transparent;}"));
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    auto* col = new QVBoxLayout(body);
    col->setSpacing(0);
    col->addStretch(1);

    auto* logo = new QLabel(body);
    logo->setPixmap(imagePixmap(ImagesList::Logo, QSize(150, 150)));
    logo->setFixedSize(150, 150);
    logo->setAlignment(Qt::AlignCenter);
    col->addWidget(logo, 0, Qt::AlignHCenter);
    col->addSpacing(20);
    auto* product = plainLabel(QStringLiteral("Corvello"), body);
    QFont pf = product->font();
    pf.setPointSize(18);
    pf.setWeight(QFont::Bold);
    product->setFont(pf);
    col->addWidget(product, 0, Qt::AlignHCenter);
    auto* version = plainLabel(Statics::appVersion(), body);
    version->setStyleSheet(QStringLiteral("color:#BDBDBD;"));
    col->addWidget(version, 0, Qt::AlignHCenter);
    col->addSpacing(20);

    // Number field with its suffix button inside the outline, at its right end.
    mobile_ = new QLineEdit(body);
    mobile_->setObjectName(QStringLiteral("mobileField"));
    mobile_->setPlaceholderText(loc.text(texts::mobileHint));
    mobile_->setLayoutDirection(Qt::LeftToRight);
    mobile_->setAlignment(Qt::AlignCenter);
    mobile_->setInputMethodHints(Qt::ImhDigitsOnly);
    mobile_->setStyleSheet(kFieldStyle);
    mobile_->setMinimumHeight(48);
    mobile_->setTextMargins(70, 0, 70, 0);
    auto* suffix = new QWidget(mobile_);
    auto* sl = new QHBoxLayout(suffix);
    sl->setContentsMargins(0, 0, 6, 0);
    continue_ = new QPushButton(loc.text(texts::continueButton), suffix);
    continue_->setObjectName(QStringLiteral("continueButton"));
    continue_->setStyleSheet(QStringLiteral(
        "QPushButton{background:#3F51B5;color:white;border-radius:10px;padding:6px 12px;}"
        "QPushButton:disabled{background:#5C6BC0;}"));
    continueBusy_ = new BusyIndicator(15, 2, Qt::white, continue_);
    continueBusy_->hide();
    change_ = new QPushButton(loc.text(texts::changeButton), suffix);
    change_->setObjectName(QStringLiteral("changeButton"));
    change_->setFlat(true);
    change_->setStyleSheet(QStringLiteral("QPushButton{color:#448AFF;border:none;padding:6px 10px;}"));
    sl->addWidget(continue_);
    sl->addWidget(change_);
    mobile_->installEventFilter(this);
    col->addWidget(labelled(loc.text(texts::mobileLabel), mobile_, body), 0, Qt::AlignHCenter);
    connect(mobile_, &QLineEdit::textChanged, this, &CheckPhonePage::onMobileEdited);
    connect(mobile_, &QLineEdit::returnPressed, this, [this] {
        if (!mobile_->isReadOnly() && isMobile(mobile_->text())) checkAuth();
    });
    connect(continue_, &QPushButton::clicked, this, &CheckPhonePage::checkAuth);
    connect(change_, &QPushButton::clicked, this, &CheckPhonePage::backToCheckAuth);
    // Code section.
    codeSection_ = new QWidget(body);
    codeSection_->setObjectName(QStringLiteral("codeSection"));
    auto* cs = new QVBoxLayout(codeSection_);
    cs->setContentsMargins(0, 20, 0, 0);
    cs->setSpacing(0);
    name_ = new QLineEdit(codeSection_);
    name_->setObjectName(QStringLiteral("nameField"));
    name_->setStyleSheet(kFieldStyle);
    name_->setMinimumHeight(44);
    nameBox_ = labelled(loc.text(texts::fullNameLabel), name_, codeSection_);
    cs->addWidget(nameBox_, 0, Qt::AlignHCenter);
    connect(name_, &QLineEdit::textChanged, this, &CheckPhonePage::refresh);
    cs->addSpacing(10);
    auto* enter = plainLabel(loc.text(texts::enterSmsCode), codeSection_);
    enter->setAlignment(Qt::AlignCenter);
    enter->setWordWrap(true);
    cs->addWidget(enter);
    emailNote_ = plainLabel(QString(), codeSection_);
    emailNote_->setObjectName(QStringLiteral("emailNote"));
    emailNote_->setAlignment(Qt::AlignCenter);
    emailNote_->setWordWrap(true);
    emailNote_->setContentsMargins(10, 10, 10, 0);
    QFont ef = emailNote_->font();
    ef.setPointSize(rtl ? 10 : 10);
    emailNote_->setFont(ef);
    cs->addWidget(emailNote_);
    cs->addSpacing(10);
    code_ = new OtpField(codeSection_);
    if (ctx_.theme) code_->setCellColor(ctx_.theme->flowMenuColor.lighter(130));
    cs->addWidget(code_, 0, Qt::AlignHCenter);
    connect(code_, &OtpField::completed, this, [this](const QString&) { authenticate(); });
    connect(code_, &OtpField::codeChanged, this, &CheckPhonePage::refresh);
    errorLine_ = plainLabel(loc.text(texts::wrongCode), codeSection_);
    errorLine_->setObjectName(QStringLiteral("codeErrorLine"));
    errorLine_->setAlignment(Qt::AlignCenter);
    errorLine_->setWordWrap(true);
    errorLine_->setStyleSheet(QStringLiteral("color:#EF9A9A;"));
    errorLine_->setContentsMargins(0, 20, 0, 0);
    cs->addWidget(errorLine_);
    cs->addSpacing(30);
    codeBusy_ = new BusyIndicator(25, 3, Qt::white, codeSection_);
    cs->addWidget(codeBusy_, 0, Qt::AlignHCenter);
    cs->addSpacing(5);
    col->addWidget(codeSection_, 0, Qt::AlignHCenter);
    col->addStretch(1);

    countdown_.setInterval(1000);
    connect(&countdown_, &QTimer::timeout, this, &CheckPhonePage::countdownTick);
    codeErrorTimer_.setSingleShot(true);
    codeErrorTimer_.setInterval(kCodeErrorMs);
    connect(&codeErrorTimer_, &QTimer::timeout, this, [this] {
        codeError_ = false;
        refresh();
    });
    refresh();
}

CheckPhonePage::~CheckPhonePage() { countdown_.stop(); }

void CheckPhonePage::onMobileEdited(const QString& text) {
    if (applyingRule_) return;
    const QString filtered = applyMobileInputRule(int(lastMobile_.size()), text);
    if (filtered != text) {
        applyingRule_ = true;
        mobile_->setText(filtered);
        mobile_->setCursorPosition(int(filtered.size()));
        applyingRule_ = false;
    }
    lastMobile_ = filtered;
    refresh();
}

void CheckPhonePage::checkAuth() {
    if (loading_ || !ctx_.login) return;
    loading_ = true;
    refresh();
    QPointer<CheckPhonePage> self(this);
    ctx_.login->checkPhone(mobile_->text(), [self](std::optional<Json> reply) {
        if (!self) return;
        self->onCheckPhoneReply(reply);
        self->loading_ = false;
        self->refresh();
    });
}

void CheckPhonePage::onCheckPhoneReply(const std::optional<Json>& reply) {
    if (!reply) return;
    if (!reply->is_object()) {
        qCWarning(lcUiPages) << "check-phone reply is not an object";
        return;
    }
    try {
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
            newUser_ = !content->contains("user_id");
        } else {
            // No content to tell a new user from a known one: take a known
            // user; the server refuses the login if it needs a name.
            qCWarning(lcUiPages) << "check-phone reply without \"content\"";
            newUser_ = false;
        }
    } catch (const std::exception& e) {
        qCWarning(lcUiPages) << "check-phone reply:" << e.what();
        return;
    }
    state_ = LoginStates::authenticate;
    countdown_.start();
    if (ctx_.login && !newUser_) {
        emailNote_->setText(AppLocalizations::current().text(texts::emailNotePrefix) + ctx_.login->minifiedEmail() +
                            AppLocalizations::current().text(texts::emailNoteSuffix));
    }
    code_->setFocus();
}

void CheckPhonePage::authenticate() {
    if (loading_ || !ctx_.login) return;
    loading_ = true;
    refresh();
    const QString name = name_->text();
    std::optional<QString> nameArg;
    if (!name.isEmpty()) nameArg = name;
    QPointer<CheckPhonePage> self(this);
    ShellContext* ctx = &ctx_;
    ctx_.login->login(code_->code(), nameArg, [self, ctx](bool ok) {
        if (ok) {
            // A completed login starts the local receiver again (a logout stopped it).
            if (ctx->initReceiver) ctx->initReceiver();
        }
        if (!self) return;
        if (!ok) {
            self->codeError_ = true;
            self->code_->clear();
            self->codeErrorTimer_.start();
        }
        self->loading_ = false;
        self->refresh();
    });
}

void CheckPhonePage::backToCheckAuth() {
    countdown_.stop();
    name_->clear();
    newUser_ = false;
    state_ = LoginStates::checkAuth;
    code_->clear();
    remaining_ = 0;
    refresh();
}

void CheckPhonePage::countdownTick() {
    remaining_ -= 1;
    refresh();
    if (remaining_ < 1) backToCheckAuth();
}

void CheckPhonePage::refresh() {
    const bool entry = state_ == LoginStates::checkAuth;
    bar_->setVisible(remaining_ > 0);
    bar_->setValue(qBound(0, remaining_, kCountdownSeconds));
    mobile_->setReadOnly(!entry || loading_);
    const bool longEnough = mobile_->text().size() >= 11;
    continue_->setVisible(longEnough && entry);
    continue_->setEnabled(!loading_);
    continue_->setText(loading_ ? QString() : AppLocalizations::current().text(texts::continueButton));
    continueBusy_->setVisible(loading_ && entry && longEnough);
    change_->setVisible(longEnough && !entry);
    codeSection_->setVisible(!entry);
    nameBox_->setVisible(newUser_);
    emailNote_->setVisible(!newUser_ && !emailNote_->text().isEmpty());
    code_->setEnabled(!loading_ && !(newUser_ && name_->text().isEmpty()));
    errorLine_->setVisible(codeError_);
    codeBusy_->setVisible(code_->code().size() == OtpField::kLength && loading_);
    placeSuffix();
}

void CheckPhonePage::placeSuffix() {
    QWidget* s = continue_->parentWidget();
    s->adjustSize();
    s->move(mobile_->width() - s->width(), (mobile_->height() - s->height()) / 2);
    continueBusy_->move((continue_->width() - 15) / 2, (continue_->height() - 15) / 2);
}

bool CheckPhonePage::eventFilter(QObject* o, QEvent* e) {
    if (o == mobile_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) placeSuffix();
    return QWidget::eventFilter(o, e);
}

}  // namespace mahal
