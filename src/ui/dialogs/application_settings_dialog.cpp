/*
 * Shows one settings row, or two in advanced mode, and keeps them in step with the store and the
 * current language. The constructor makes the labels empty and ends in refresh(), which fills
 * them. A press goes out through the hooks of the ShellContext and is followed by refresh(), so
 * the rows show what was really stored. The context is held by reference and must outlive the
 * dialog.
 */
#include "ui/dialogs/application_settings_dialog.h"

#include "core/l10n/texts_dashboard.h"
#include "ui/dialogs/language_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace mahal {

namespace {
using theme_metrics::m;
const QString kShowLogout = QStringLiteral("showLogout");

QString titleText(bool advanced) {
    return AppLocalizations::current().text(advanced ? texts::advancedSettings : texts::settingsTitle);
}
}  // namespace

bool ApplicationSettingsDialog::showLogout(const ShellContext& ctx) {
    // A missing hook and a missing key both give nullopt, which counts as shown.
    const auto stored = ctx.readStored ? ctx.readStored(kShowLogout) : std::nullopt;
    return !(stored && *stored == QLatin1String("false"));
}

// The same for both orientations; frameRect does the cutting, so a window 360 wide and 700 high
// gives 360 × 200.
QSize ApplicationSettingsDialog::dialogSize(QSize) { return {400, 200}; }

// The base is built before ctx_ and advanced_ are set, so the title is made from the parameter by
// a free function.
ApplicationSettingsDialog::ApplicationSettingsDialog(ShellContext& ctx, bool advanced)
    : BaseDialogStructure({.title = titleText(advanced),
                           .closeButton = false,
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      ctx_(ctx),
      advanced_(advanced) {
    setObjectName(QStringLiteral("applicationSettingsDialog"));
    const ThemeManager& t = theme();
    // The base's cross is hidden by closeButton = false, so this button closes the dialog. Changes
    // are stored as they are made, which leaves nothing to do after closing.
    done_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
    done_->setObjectName(QStringLiteral("doneButton"));
    t.applyButton(done_, t.zeroPaddingButtonStyle);
    done_->setFixedSize(m.iconButton, m.iconButton);
    leftBar()->addWidget(done_);
    connect(done_, &QPushButton::clicked, this, [this] { closeThen([] {}); });

    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    QWidget* body = page::scrollBody(col, QStringLiteral("settingsBody"));
    auto* rows = page::column(body, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));

    language_ = new QPushButton(body);
    language_->setObjectName(QStringLiteral("languageRow"));
    t.applyButton(language_, t.simpleButtonStyle);
    language_->setMinimumHeight(m.fieldHeight);
    auto* lr = new QHBoxLayout(language_);
    lr->setContentsMargins(m.gap, 0, m.gap, 0);
    languageLabel_ = page::plainLabel(QString(), language_);
    languageName_ = page::plainLabel(QString(), language_);
    // The labels lie on top of the button; mouse events pass through them, so the whole row acts
    // as one button.
    languageLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    languageName_->setAttribute(Qt::WA_TransparentForMouseEvents);
    lr->addWidget(languageLabel_, 1);
    lr->addWidget(languageName_);
    rows->addWidget(language_);
    connect(language_, &QPushButton::clicked, this, &ApplicationSettingsDialog::chooseLanguage);

    // Outside advanced mode these widgets stay null, and so do logoutRow() and logoutBox();
    // refresh() tests logoutRow_ for that.
    if (advanced_) {
        logoutRow_ = new QPushButton(body);
        logoutRow_->setObjectName(QStringLiteral("logoutRow"));
        t.applyButton(logoutRow_, t.simpleButtonStyle);
        logoutRow_->setMinimumHeight(m.fieldHeight);
        auto* r = new QHBoxLayout(logoutRow_);
        r->setContentsMargins(m.gap, 0, m.gap, 0);
        r->setSpacing(m.gap);
        logoutBox_ = new QCheckBox(logoutRow_);
        logoutBox_->setObjectName(QStringLiteral("showLogoutBox"));
        // The box shows the value; a press on it changes nothing.
        logoutBox_->installEventFilter(this);
        // At the start edge, also for the English text in Arabic.
        const Qt::Alignment start = layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        // AlignAbsolute keeps Qt from mirroring the side again in a right-to-left layout, as start
        // already names the real one.
        logoutLabel_ = page::plainLabel(QString(), logoutRow_, {.align = start | Qt::AlignAbsolute | Qt::AlignVCenter});
        logoutLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        r->addWidget(logoutBox_);
        r->addWidget(logoutLabel_, 1);
        rows->addWidget(logoutRow_);
        connect(logoutRow_, &QPushButton::clicked, this, &ApplicationSettingsDialog::toggleShowLogout);
    }
    rows->addStretch(1);
    refresh();
}

bool ApplicationSettingsDialog::eventFilter(QObject* o, QEvent* e) {
    // Returning true ends the event here: the box does not toggle, and its checked state comes
    // from refresh() alone. Other events, such as painting, go on to the base.
    if (o == logoutBox_) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return true;
        default: break;
        }
    }
    return BaseDialogStructure::eventFilter(o, e);
}

void ApplicationSettingsDialog::chooseLanguage() {
    // The choice may arrive after this dialog is gone. The QPointer is then null and refresh() is
    // skipped, while the context is reached through its own pointer and not through this.
    QPointer<ApplicationSettingsDialog> self(this);
    ShellContext* c = &ctx_;
    openDialog<LanguageDialog>(this, [self, c](const QString& code) {
        // The language is switched first because refresh() reads the texts of the current one.
        if (c->setLanguage) c->setLanguage(code);
        if (self) self->refresh();
    });
}

void ApplicationSettingsDialog::toggleShowLogout() {
    // With nothing stored the value counts as true, so the first press writes "false" and the next
    // one "true". Without a writeStored hook the refresh below reads the old value and the box
    // stays as it was.
    const bool now = showLogout(ctx_);
    if (ctx_.writeStored) ctx_.writeStored(kShowLogout, now ? QStringLiteral("false") : QStringLiteral("true"));
    refresh();
}

void ApplicationSettingsDialog::refresh() {
    const auto& loc = AppLocalizations::current();
    titleLabel()->setText(titleText(advanced_));
    languageLabel_->setText(loc.text(texts::languageLabel) + QStringLiteral(" : "));
    languageName_->setText(loc.text(texts::languageName));
    if (logoutRow_) {
        logoutBox_->setChecked(showLogout(ctx_));
        logoutLabel_->setText(loc.text(texts::showLogout));
        const bool rtl = AppLocalizations::current().isRightToLeft();
        // The side is set again since the language may have changed direction after the label was
        // made: from English to Arabic it goes from left to right.
        logoutLabel_->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
    }
}

}  // namespace mahal
