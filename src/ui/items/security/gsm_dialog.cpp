/*
 * Shows a GSM module's number, internet switch, codes and last answer, with a second tab when a
 * voice recorder shares its device. The controller keeps ids and looks the module up in the
 * session at each use, so it follows a replaced item list and yields null for a module that is
 * gone. Handlers change the controller or send a request, and redraw then copies the module's and
 * the controller's state into the widgets. The module's view callback and buildingsChanged lead to
 * the same redraw, and watch moves that callback to the current object.
 */
#include "ui/items/security/gsm_dialog.h"

#include "core/l10n/left_to_right_run.h"
#include "core/l10n/texts_gsm.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/security/gsm.h"
#include "model/items/security/voice_recorder.h"
#include "model/knx_device.h"
#include "model/session.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/auth.h"
#include "services/gsm_number.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/help_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/images/images_list.h"
#include "ui/items/security/voice_recorder_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/toggle_switch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

using l10n_short::say;
using theme_metrics::m;


// Null when no user is there, the building or the item is gone, or the id belongs to an item of
// another type. Callers must test the result, and should look up again rather than keep it across
// a dialog or a reply.
std::shared_ptr<Gsm> GsmDialogController::gsm() const {
    const User* me = session_->user();
    Building* b = me ? me->findBuilding(buildingId) : nullptr;
    if (!b) return nullptr;
    for (const auto& item : b->items)
        if (item && item->id == itemId) return std::dynamic_pointer_cast<Gsm>(item);
    return nullptr;
}

// The recorder is tied to the module only by an equal device id, and the module's device must
// itself be found. The first match in the building's list is taken.
std::shared_ptr<VoiceRecorder> GsmDialogController::voiceRecorder() const {
    const auto g = gsm();
    Building* b = g ? g->getBuilding() : nullptr;
    if (!b || !g->getDevice()) return nullptr;
    for (const auto& item : b->items)
        if (item && item->device_id == g->device_id)
            if (auto r = std::dynamic_pointer_cast<VoiceRecorder>(item)) return r;
    return nullptr;
}

// The notice goes up before the code is sent. The operator buttons pass 1 for cancel and a typed
// code passes 0.
void GsmDialogController::sendUssd(const QString& code, std::int64_t cancel) const {
    messages_->display(say(texts::gsmWaitTitle), say(texts::gsmWaitMessage));
    if (const auto g = gsm()) g->sendUssd(code, cancel);
}

SignalBars::SignalBars(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("gsmSignal"));
    setFixedSize(sizeHint());
}

int SignalBars::filledBars(std::int64_t signal) {
    // Adding 15, half of 31 rounded down, makes the integer division round to the nearest bar: 3
    // gives 27 / 31 = 0, 4 gives 31 / 31 = 1, 16 gives 79 / 31 = 2 and 31 gives 139 / 31 = 4. A
    // signal below 0 counts as 0 and one above 31 as 31.
    return int(std::clamp<std::int64_t>((std::clamp<std::int64_t>(signal, 0, 31) * 4 + 15) / 31, 0, 4));
}

void SignalBars::setSignal(std::int64_t signal) {
    signal_ = signal;
    update();
}

void SignalBars::paintEvent(QPaintEvent*) {
    const ThemeManager& t = DialogOverlay::theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor dim = t.textColor;
    dim.setAlphaF(0.3f);
    const int filled = filledBars(signal_);
    const int w = 5, gap = 2;
    for (int i = 0; i < 4; ++i) {
        const int h = 5 * (i + 1);
        // The bars rise from the start edge in either direction.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - (i + 1) * (w + gap) : i * (w + gap);
        // The bars stand on the bottom edge with heights 5, 10, 15 and 20. With two filled, the 5
        // and the 10 are bright and the others dim.
        p.fillRect(QRect(x, height() - h, w, h), i < filled ? t.textColor : dim);
    }
}

QSize GsmDialog::dialogSize(QSize window) {
    // A window of 390 by 844 gives 370 by 801, the fractions cut off. One of 1920 by 1080 reaches
    // both limits and gives 400 by 900.
    return {std::min(400, int(window.width() * 0.95)), std::min(900, int(window.height() * 0.95))};
}

GsmDialog::GsmDialog(ShellContext& ctx, const std::shared_ptr<Gsm>& gsm)
    : BaseDialogStructure(
          {.title = gsm ? gsm->name() : QStringLiteral(" "), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      ctx_(ctx), controller_(*ctx.engine.session, *ctx.engine.messages, gsm ? gsm->building_id : 0, gsm ? gsm->id : 0) {
    setObjectName(QStringLiteral("gsmDialog"));
    const ThemeManager& t = theme();

    help_ = page::barButton(lineIcon(LineIcon::help, t.textColor, m.iconButton), QString(), QStringLiteral("gsmHelp"),
                            this);
    leftBar()->addWidget(help_);
    connect(help_, &QPushButton::clicked, this, [this] { showHelp(ctx_, help_, QStringLiteral("simTab")); });
    operator_ = page::plainLabel(QString(), this, {.points = m.bodyPt, .color = t.textColor});
    operator_->setObjectName(QStringLiteral("gsmOperator"));
    leftBar()->addWidget(operator_);
    leftBar()->addSpacing(10);
    bars_ = new SignalBars(this);
    leftBar()->addWidget(bars_);
    leftBar()->addSpacing(10);

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    // This creates the widgets that redraw writes to, so it has to come before watch and the first
    // redraw.
    QWidget* settings = mainSection();
    // Whether there are tabs is settled here, once. Later list changes only hand the recorder page
    // its current recorder.
    if (const auto recorder = controller_.voiceRecorder()) {
        tabs_ = new QTabBar(content());
        tabs_->setObjectName(QStringLiteral("gsmTabs"));
        tabs_->setExpanding(true);
        tabs_->setDrawBase(false);
        tabs_->setStyleSheet(
            QStringLiteral("QTabBar::tab{padding:%1px;border:none;border-bottom:2px solid transparent;color:%3;}"
                           "QTabBar::tab:selected{border-bottom:2px solid %2;}")
                .arg(m.gap)
                .arg(ThemeManager::css(t.accent), ThemeManager::css(t.textColor)));
        tabs_->addTab(say(texts::gsmSettingsTab));
        tabs_->addTab(say(texts::gsmRecorderTab));
        col->addWidget(tabs_);
        pages_ = new QStackedWidget(content());
        pages_->addWidget(settings);
        recorder_ = new VoiceRecorderGsmWidgetRecord(*ctx_.engine.settings, *ctx_.engine.messages, recorder, pages_);
        pages_->addWidget(recorder_);
        col->addWidget(pages_, 1);
        // The tab's index is used directly as the page's index, so tabs and pages must be added in
        // the same order: settings 0, recorder 1.
        connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    } else {
        col->addWidget(settings, 1);
    }

    watch(gsm);
    connect(ctx_.engine.auth, &Auth::buildingsChanged, this, [this] {
        // The list may now hold new objects for the same ids, so the callback is moved before the
        // widgets are filled again. The recorder page can be handed null here.
        watch(controller_.gsm());
        if (recorder_) recorder_->follow(controller_.voiceRecorder());
        redraw();
    });
    redraw();
}

// Keeps one callback on one module object. A null or unchanged module leaves the present callback
// in place. The handle belongs to the old object, so it must be removed there before it is
// overwritten, or the old object would go on redrawing the dialog. If the old object is already
// destroyed there is nothing to remove.
void GsmDialog::watch(const std::shared_ptr<Gsm>& gsm) {
    const auto old = watched_.lock();
    if (!gsm || gsm == old) return;
    if (old) old->removeViewCallback(watchHandle_);
    watchHandle_ = gsm->addViewCallback(this, [this] { redraw(); });
    watched_ = gsm;
}

// Builds the settings page and connects its buttons, leaving the changing texts empty for redraw.
// The handlers look the module up when pressed instead of capturing it, since the object may have
// been replaced by then.
QWidget* GsmDialog::mainSection() {
    const ThemeManager& t = theme();
    auto* section = new QWidget(content());
    section->setObjectName(QStringLiteral("gsmSettings"));
    // The rows run from the start edge of the language: each label first
    // (at the right in Persian, as the boards' screens put it); the number
    // and a code keep their own left-to-right run.
    auto* col = page::column(section, m.gap, QMargins());

    // The module's number.
    auto* numberCard = recorderCard(t, QStringLiteral("gsmNumberCard"), section);
    auto* numberRow = new QHBoxLayout(numberCard);
    numberRow->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    numberRow->addWidget(page::plainLabel(say(texts::gsmDeviceNumber), numberCard, {.points = m.bodyPt}));
    number_ = page::textButton(t, QString(), numberCard);
    number_->setObjectName(QStringLiteral("gsmNumber"));
    number_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    numberRow->addWidget(number_, 1);
    deleteNumber_ = page::barButton(lineIcon(LineIcon::trash, t.textColor, m.iconButton - 8), QString(),
                                    QStringLiteral("gsmDeleteNumber"), numberCard);
    numberRow->addWidget(deleteNumber_);
    col->addWidget(numberCard);
    connect(number_, &QPushButton::clicked, this, [this] {
        const auto g = controller_.gsm();
        // The delete button removes the number; an empty one is not taken
        // here.
        openDialog<RenameDialog>(this, *ctx_.engine.messages, g ? g->mobile : QString(), say(texts::gsmEnterMobile), 0,
                                 [this](const QString& text) { saveNumber(text); },
                                 RenameDialog::Options{.textDirection = Qt::LeftToRight,
                                                       .blankRefusal = say(texts::gsmEnterMobile)});
    });
    // Deleting is saving an empty number, by the same path as an edit, once the user has agreed.
    connect(deleteNumber_, &QPushButton::clicked, this, [this] {
        openDialog<ConfirmationDialog>(this, say(texts::gsmDeleteQuestion), [this](bool ok) {
            if (ok) saveNumber(QString());
        });
    });

    // The SIM card's internet.
    auto* netCard = recorderCard(t, QStringLiteral("gsmInternetCard"), section);
    auto* netRow = new QHBoxLayout(netCard);
    netRow->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    internetLabel_ = page::plainLabel(say(texts::gsmUseInternet), netCard, {.points = m.bodyPt});
    netRow->addWidget(internetLabel_);
    netRow->addStretch(1);
    internet_ = new ToggleSwitch(QStringLiteral("gsmInternet"), netCard);
    netRow->addWidget(internet_);
    col->addWidget(netCard);
    connect(internet_, &ToggleSwitch::clicked, this, [this] {
        const auto g = controller_.gsm();
        if (!g) return;
        redraw();  // the switch shows the board's state until it reports
        // The branch follows the module's reported state, not the switch's. Turning the internet
        // on is sent at once, while turning it off waits for a confirmation.
        if (!g->enableInternet) return g->sendConfig(true);
        openDialog<ConfirmationDialog>(this, say(texts::gsmInternetOffQuestion), [this](bool ok) {
            if (!ok) return;
            // The module is looked up again because the item list may have changed while the
            // question was open.
            if (const auto gsm = controller_.gsm()) gsm->sendConfig(false);
        });
    });

    // The codes.
    command_ = new QStackedWidget(section);
    command_->setObjectName(QStringLiteral("gsmCommand"));
    auto* codes = new QWidget(command_);
    auto* codesRow = new QHBoxLayout(codes);
    codesRow->setContentsMargins(0, 0, 0, 0);
    codesRow->setSpacing(m.gap);
    ussd_ = page::button(t, QString(), codes);
    ussd_->setObjectName(QStringLiteral("gsmUssd"));
    ussd_->setLayoutDirection(Qt::RightToLeft);
    charge_ = page::button(t, say(texts::gsmChargeInquiry), codes);
    charge_->setObjectName(QStringLiteral("gsmCharge"));
    for (QPushButton* b : {charge_, ussd_}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(44);
        codesRow->addWidget(b, 1);
    }
    command_->addWidget(codes);
    operatorRow_ = recorderCard(t, QStringLiteral("gsmOperatorRow"), command_);
    auto* opRow = new QHBoxLayout(operatorRow_);
    opRow->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    back_ = page::barButton(lineIcon(LineIcon::arrowBack, t.textColor, 24), QString(), QStringLiteral("gsmOperatorsBack"),
                            operatorRow_);
    opRow->addWidget(back_);
    // The index ties picture, object name and code together: 1 is OperatorB, gsmOperatorB and
    // kOperatorCodes[1]. A change of order here needs the same change in the codes.
    constexpr ImagesList pictures[3] = {ImagesList::OperatorA, ImagesList::OperatorB, ImagesList::OperatorC};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(operatorRow_);
        b->setObjectName(QStringLiteral("gsmOperator%1").arg(QChar(u'A' + i)));
        b->setFlat(true);
        b->setIcon(QIcon(imagePixmap(pictures[i], QSize(56, 56))));
        b->setIconSize(QSize(56, 56));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
        opRow->addWidget(b, 1);
        operators_[i] = b;
        // i is captured by value, because the loop variable no longer exists when the button is
        // pressed.
        connect(b, &QPushButton::clicked, this, [this, i] { controller_.sendUssd(QString::fromLatin1(kOperatorCodes[i]), 1); });
    }
    operatorRow_->setFixedHeight(70);
    command_->addWidget(operatorRow_);
    // Both pages have this one height, so changing between them does not shift the answer below.
    command_->setFixedHeight(70);
    col->addWidget(command_);
    connect(ussd_, &QPushButton::clicked, this, [this] {
        openDialog<RenameDialog>(this, *ctx_.engine.messages, controller_.ussdCommand, say(texts::gsmEnterUssd), 0,
                                 [this](const QString& text) {
                                     // The code is kept on the controller, so redraw can show it
                                     // on the button and the next opening of the dialog starts
                                     // from it.
                                     controller_.ussdCommand = text;
                                     controller_.sendUssd(text, 0);
                                     redraw();
                                 },
                                 RenameDialog::Options{.textDirection = Qt::LeftToRight});
    });
    connect(charge_, &QPushButton::clicked, this, [this] {
        // Only the page changes here. Nothing is sent until an operator is pressed, and the back
        // button resets the flag.
        controller_.showOperators = true;
        redraw();
    });
    connect(back_, &QPushButton::clicked, this, [this] {
        controller_.showOperators = false;
        redraw();
    });

    // The module's last answer.
    result_ = page::plainLabel(QString(), section, {.points = m.bodyPt, .align = Qt::AlignCenter, .wrap = true});
    result_->setObjectName(QStringLiteral("gsmResult"));
    result_->setLayoutDirection(Qt::RightToLeft);
    col->addWidget(result_, 1);
    return section;
}

void GsmDialog::saveNumber(const QString& text) {
    // The reply can arrive after the dialog has been destroyed. The QPointer is then null and the
    // redraw is skipped, where a captured this would dangle.
    QPointer<GsmDialog> self(this);
    gsm_number::save(AccountClient(*ctx_.engine.auth, *ctx_.engine.messages), controller_.buildingId,
                     controller_.itemId, text, [self](bool) {
        if (self) self->redraw();
    });
}

// Fills the widgets from a fresh lookup, so it may be called at any time after construction.
// Without a module the operator, number and answer are empty, the signal is 0 and the switch is
// off.
void GsmDialog::redraw() {
    const auto g = controller_.gsm();
    operator_->setText(g ? g->operatorName : QString());
    bars_->setSignal(g ? g->signal : 0);
    number_->setText(g && !g->mobile.isEmpty() ? leftToRightRun(g->mobile) : QString());
    internet_->setChecked(g && g->enableInternet);
    // Until a code has been typed, the button carries its prompt in place of one.
    ussd_->setText(controller_.ussdCommand.isEmpty() ? say(texts::gsmRunUssd) : leftToRightRun(controller_.ussdCommand));
    command_->setCurrentIndex(controller_.showOperators ? 1 : 0);
    result_->setText(g ? g->result : QString());
    // The commands are no scene's steps.
    const bool recording = g && g->recording();
    // The operator row is disabled as a whole, its back button included. The number's buttons stay
    // usable, since they save through the account and send the module no command. With no module,
    // recording is false and these controls stay enabled, so their handlers must cope with a null
    // module.
    for (QWidget* w : {static_cast<QWidget*>(internet_), static_cast<QWidget*>(ussd_), static_cast<QWidget*>(charge_),
                       static_cast<QWidget*>(operatorRow_)})
        w->setEnabled(!recording);
}

}  // namespace mahal
