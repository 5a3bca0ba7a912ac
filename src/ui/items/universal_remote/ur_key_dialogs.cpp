/*
 * Shows a remote's keys, sends their codes through a transmitter and teaches a key its code. A
 * press in the key dialog sends the stored code or, when the key has none, asks the transmitter
 * for learn mode, and the learning dialog opens from the reply. That dialog writes straight into
 * the shared remote, so nothing is copied back afterwards; its completion action is what saves the
 * remote in the building. A transmitter can vanish while a dialog is open or a reply is pending,
 * so it is held by a guarded pointer and tested before use. The remote lives by shared ownership,
 * but a key is a bare pointer and must outlive its dialog.
 */
#include "ui/items/universal_remote/ur_key_dialogs.h"

#include "core/l10n/texts_remotes.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/ac_remote.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "services/user_messages.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/universal_remote/remote_guest.h"
#include "ui/items/universal_remote/remote_icon.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_progress_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {
namespace {

using theme_metrics::m;

constexpr int kKeyDialogWidth = 300;
constexpr int kLearnHeight = 400;
constexpr int kShortRemoteHeight = 300;
constexpr int kTallRemoteHeight = 700;
constexpr int kRemoteIconSide = 30;
// Compared with the remote's freq after a capture; a match makes the learning dialog offer its two
// frequency choices.
constexpr std::int64_t kRadioFrequency = 433;

QString keyText(const Tr& t) { return AppLocalizations::current().text(t); }

}  // namespace

// ---- learning ----

void showButtonEditDialog(UserMessages& messages, UniversalRemote& item, std::shared_ptr<URRemote> remote, URKey& key,
                          std::function<void()> completion, QWidget* owner) {
    if (!owner || !remote) return;
    QPointer<QWidget> over(owner);
    QPointer<UniversalRemote> transmitter(&item);
    // Shared by every call of the reply handler, so a second confirming reply does not open a
    // second dialog.
    auto opened = std::make_shared<bool>(false);
    // The handler runs after this function has returned, so it takes pointers; the key and the
    // messages must still exist when the reply comes.
    URKey* k = &key;
    UserMessages* shown = &messages;
    item.setLearn(*remote, true, true, owner, [=](const Json& reply) {
        const auto e = reply.find("enable");
        // The type is checked before the value is read, so a reply with no "enable", or with one
        // that is not a boolean, is ignored like a refusal.
        if (*opened || e == reply.end() || !e->is_boolean() || !e->get<bool>()) return;
        if (!over || !transmitter) return;
        *opened = true;
        openDialog<URRemoteButtonEditDialog>(over.data(), *shown, *transmitter, remote, *k, completion);
    });
}

// The fixed size, cut to the window: a 280 by 900 window gives 280 by 400.
QSize URRemoteButtonEditDialog::dialogSize(QSize window) {
    return {std::min(window.width(), kKeyDialogWidth), std::min(window.height(), kLearnHeight)};
}

URRemoteButtonEditDialog::URRemoteButtonEditDialog(UserMessages& messages, UniversalRemote& item,
                                                   std::shared_ptr<URRemote> remote, URKey& key,
                                                   std::function<void()> completion)
    : BaseDialogStructure({.title = keyText(texts::learnTitle),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      messages_(messages), item_(&item), remote_(std::move(remote)), key_(&key), completion_(std::move(completion)) {
    setObjectName(QStringLiteral("learnDialog"));
    // A key that already has a code opens on the status page instead. Captures are then dropped
    // until Learn is pressed and confirmed, so the stored code is not overwritten by merely
    // opening the dialog.
    learning_ = key_->data.empty();
    startData_ = key_->data;
    startRaw_ = remote_->isRaw;
    item.onCaptured.set(this, [this](const Json& map, const std::vector<std::int64_t>& code) { capture(map, code); });
    // Every way out ends learning: the close button, a tap outside, Escape.
    connect(this, &DialogOverlay::closed, this, [this] { finish(); });
    rebuild();
}

URRemoteButtonEditDialog::~URRemoteButtonEditDialog() { finish(); }

// Runs from the closed signal and again from the destructor, which covers a dialog destroyed
// without closing; finished_ lets only the first call act.
void URRemoteButtonEditDialog::finish() {
    if (finished_) return;
    finished_ = true;
    // With the transmitter gone there is nothing to stop, but a changed key must still reach the
    // completion action below.
    if (item_) {
        // The slot still holds a handler that captures this dialog, so it is replaced with an
        // empty one. The item, not the dialog, is the context of both calls, because the dialog is
        // on its way out.
        item_->onCaptured.set(item_, [](const Json&, const std::vector<std::int64_t>&) {});
        item_->setLearn(*remote_, false, remote_->deepLearn, item_, [](const Json&) {});
    }
    // A learned or deleted code, or a newly fixed format, is stored once.
    if (completion_ && (key_->data != startData_ || remote_->isRaw != startRaw_)) {
        // Moved out and cleared before the call, so the action cannot be run a second time through
        // this dialog.
        auto done = std::move(completion_);
        completion_ = nullptr;
        done();
    }
}

void URRemoteButtonEditDialog::capture(const Json& map, const std::vector<std::int64_t>& code) {
    if (!learning_ || finished_) return;
    // On a mismatch the key is left untouched and learning_ stays true, so the user can simply
    // press another button on the handset.
    if (!takeCaptureFormat(*remote_, map)) {
        messages_.display(keyText(texts::learnMismatchTitle), keyText(texts::learnMismatch));
        return;
    }
    if (remote_->freq == kRadioFrequency) showFrequency_ = true;
    key_->data = code;
    // The version rises with each accepted capture and goes out with the code in keyPressed(): a
    // key at 3 that is learned again is sent as 4.
    key_->v += 1;
    learning_ = false;
    rebuild();
}

// Builds one of two pages from learning_: the waiting page, or the status page with its actions.
// The page is thrown away each time, so state that must survive belongs in the dialog's fields or
// in the remote.
void URRemoteButtonEditDialog::rebuild() {
    delete body_;
    // These widgets were children of the deleted body. Clearing them makes the accessors return
    // null for whatever the new page does not create.
    prompt_ = status_ = nullptr;
    cancel_ = test_ = learn_ = delete_ = nullptr;
    freq0_ = freq1_ = nullptr;
    if (!content()->layout()) page::column(content(), 0, QMargins());
    body_ = new QWidget(content());
    body_->setObjectName(QStringLiteral("learnBody"));
    content()->layout()->addWidget(body_);
    const ThemeManager& t = theme();
    auto* col = page::column(body_, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    auto button = [&](const Tr& text, bool accent, const char* name) {
        auto* b = new QPushButton(keyText(text), body_);
        b->setObjectName(QString::fromLatin1(name));
        t.applyButton(b, accent ? t.accentButtonStyle : t.simpleButtonStyle);
        b->setMinimumHeight(40);
        col->addWidget(b);
        return b;
    };
    if (learning_) {
        prompt_ = page::plainLabel(keyText(texts::learnPrompt), body_, {.color = t.textColor, .align = Qt::AlignCenter});
        prompt_->setObjectName(QStringLiteral("learnPrompt"));
        col->addWidget(prompt_);
        auto* busy = new BusyIndicator(m.busyPage, t.busyColor, body_);
        col->addWidget(busy, 1, Qt::AlignCenter);
        cancel_ = button(texts::learnCancel, false, "learnCancel");
        connect(cancel_, &QPushButton::clicked, this, [this] {
            // Only the page changes here. A capture that arrives later is dropped by capture(),
            // and the board is told to stop in finish().
            learning_ = false;
            rebuild();
        });
        return;
    }
    const bool hasCode = !key_->data.empty();
    status_ = page::plainLabel(keyText(hasCode ? texts::learnHasCode : texts::learnNoCode), body_,
                               {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
    status_->setObjectName(QStringLiteral("learnStatus"));
    col->addWidget(status_);
    if (showFrequency_) {
        freq0_ = new QRadioButton(keyText(texts::learnFrequency433), body_);
        freq1_ = new QRadioButton(keyText(texts::learnFrequency43392), body_);
        for (auto* r : {freq0_, freq1_}) {
            r->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(t.textColor)));
            col->addWidget(r);
        }
        (remote_->opt == 1 ? freq1_ : freq0_)->setChecked(true);
        // Connected after the initial setChecked(), so building the page does not write opt. A
        // value other than 1 shows the first choice and stays as it is until the user switches.
        connect(freq0_, &QRadioButton::toggled, this, [this](bool on) {
            if (on) remote_->opt = 0;
        });
        connect(freq1_, &QRadioButton::toggled, this, [this](bool on) {
            if (on) remote_->opt = 1;
        });
    }
    col->addStretch(1);
    if (hasCode) {
        test_ = button(texts::learnTest, false, "learnTest");
        connect(test_, &QPushButton::clicked, this, [this] {
            if (item_) item_->sendCode(*remote_, key_->data, remote_->isRaw, {.test = true});
        });
    }
    const QString learnText =
        keyText(texts::learnLearn) + QLatin1Char(' ') + (hasCode ? keyText(texts::learnAgain) : QString());
    learn_ = new QPushButton(learnText, body_);
    learn_->setObjectName(QStringLiteral("learnAgain"));
    t.applyButton(learn_, t.simpleButtonStyle);
    learn_->setMinimumHeight(40);
    col->addWidget(learn_);
    connect(learn_, &QPushButton::clicked, this, [this] {
        if (!item_) return;
        QPointer<URRemoteButtonEditDialog> self(this);
        // Unlike the first request, which always asks for deep learning, this one uses the
        // remote's own setting. The page changes only when the board confirms, and the reply may
        // come after the dialog has closed or been destroyed.
        item_->setLearn(*remote_, true, remote_->deepLearn, this, [self](const Json& reply) {
            const auto e = reply.find("enable");
            if (!self || self->finished_ || e == reply.end() || !e->is_boolean() || !e->get<bool>()) return;
            self->learning_ = true;
            self->rebuild();
        });
    });
    if (hasCode) {
        delete_ = button(texts::learnDelete, true, "learnDelete");
        connect(delete_, &QPushButton::clicked, this, [this] {
            // Only the key in memory is emptied; saving waits for finish(). The rebuilt page then
            // has no Test or Delete button.
            key_->data.clear();
            rebuild();
        });
    }
}

// ---- the remote's key dialog ----

QSize IRRemoteDialog::sizeFor(QSize window, std::size_t rows) {
    // Fewer than two rows take the short height: in a 360 by 640 window one row gives 300 by 300,
    // and three rows give 300 by 640, the tall height cut to the window.
    return {std::min(window.width(), kKeyDialogWidth),
            std::min(window.height(), rows < 2 ? kShortRemoteHeight : kTallRemoteHeight)};
}

// The base class is initialised first, so it reads the name and row count before remote is moved
// into remote_; the body must use remote_. The row count is copied, so later changes to the rows
// do not alter the size.
IRRemoteDialog::IRRemoteDialog(ShellContext& ctx, UniversalRemote* item, std::shared_ptr<URRemote> remote,
                               Building& building)
    : BaseDialogStructure({.title = remote->name,
                           .portraitSize = [n = remote->rows.size()](QSize w) { return sizeFor(w, n); },
                           .landscapeSize = [n = remote->rows.size()](QSize w) { return sizeFor(w, n); }}),
      ctx_(ctx), item_(item), remote_(std::move(remote)), building_(&building), connected_(item != nullptr) {
    setObjectName(QStringLiteral("remoteKeyDialog"));
    progress_ = new URProgressView(item);
    leftBar()->addWidget(progress_);
    icon_ = new QLabel();
    icon_->setObjectName(QStringLiteral("remoteKeyDialogIcon"));
    icon_->setFixedSize(kRemoteIconSide, kRemoteIconSide);
    // Drawn at 60 by 60 and scaled into the 30 by 30 label, which leaves spare pixels for dense
    // screens.
    icon_->setPixmap(imagePixmap(RemoteIcon(remote_->viewType).image(), QSize(kRemoteIconSide, kRemoteIconSide) * 2));
    icon_->setScaledContents(true);
    leftBar()->addWidget(icon_);
    leftBar()->addSpacing(m.gap);
    auto* outer = page::column(content(), 0, QMargins());
    scroll_ = new QScrollArea(content());
    scroll_->setObjectName(QStringLiteral("remoteKeyScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent by its viewport's fill, not a style sheet: a sheet here
    // would send every key below it through the style sheet engine.
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);
    // Rebuilds the keys whenever the transmitter reports a view change; without a transmitter
    // there is nothing to follow.
    if (item) item->addViewCallback(this, [this] { rebuild(); });
    rebuild();
}

void IRRemoteDialog::rebuild() {
    // The old groups go with the old body, so the list is emptied before rowLine() fills it again.
    groups_.clear();
    noItem_ = nullptr;
    device_ = nullptr;
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("remoteKeyBody"));
    auto* col = page::column(body, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    const ThemeManager& t = theme();
    // Fixed at construction: if the transmitter vanishes later the keys stay on show, and
    // keyPressed() ignores them.
    if (connected_) {
        const KeyHandler press = [this](URKey& k, bool longPress) { keyPressed(k, longPress); };
        for (URRow& row : remote_->rows) col->addLayout(rowLine(row, press, true, body, groups_));
    } else {
        noItem_ = page::plainLabel(keyText(texts::remoteNoItem), body,
                                   {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
        noItem_->setObjectName(QStringLiteral("remoteNoItem"));
        col->addWidget(noItem_);
        auto* line = new QHBoxLayout();
        line->addWidget(page::plainLabel(keyText(texts::remoteSelectDevice) + QStringLiteral(" : "), body,
                                         {.color = t.textColor}));
        device_ = new QPushButton(keyText(texts::remoteNotSelected), body);
        device_->setObjectName(QStringLiteral("remoteDeviceButton"));
        t.applyButton(device_, t.simpleButtonStyle);
        // Guests use remotes but do not change them.
        device_->setEnabled(!remoteUserIsGuest(*ctx_.engine.session));
        connect(device_, &QPushButton::clicked, this, [this] { chooseDevice(); });
        line->addWidget(device_, 1);
        col->addLayout(line);
    }
    col->addStretch(1);
    scroll_->setWidget(body);  // the old body goes
    body->setAutoFillBackground(false);  // the scroll area sets it
}

void IRRemoteDialog::keyPressed(URKey& key, bool longPress) {
    if (!item_) return;
    if (key.data.empty()) {
        if (remoteUserIsGuest(*ctx_.engine.session)) {
            ctx_.engine.messages->display(QString(), keyText(texts::learnNoCode));
            return;
        }
        std::shared_ptr<URRemote> remote = remote_;
        Building* b = building_;
        // Captures the remote and the building rather than this dialog, so saving does not depend
        // on the dialog still being open.
        showButtonEditDialog(*ctx_.engine.messages, *item_, remote, key, [remote, b] {
            if (b->remotes) b->remotes->saveRemote(remote);
        }, this);
        return;
    }
    item_->sendCode(*remote_, key.data, remote_->isRaw,
                    {.keyId = key.id, .v = key.v, .remoteId = remote_->numericId(), .longClicked = longPress});
}

void IRRemoteDialog::chooseDevice() {
    // The button's enabled state was set when the body was built; this checks the user again at
    // the moment of the tap.
    if (remoteUserIsGuest(*ctx_.engine.session)) return;
    std::vector<UniversalRemote*> items;
    for (const auto& it : building_->items)
        if (auto* u = dynamic_cast<UniversalRemote*>(it.get())) items.push_back(u);
    QPointer<IRRemoteDialog> self(this);
    std::shared_ptr<URRemote> remote = remote_;
    Building* b = building_;
    openDialog<PickerDialog<UniversalRemote*>>(
        this, keyText(texts::remoteSelectDevice), items, [](UniversalRemote* const& u) { return u->title(); },
        [self, remote, b](UniversalRemote* const& u) {
            // The choice is stored even if this dialog has gone meanwhile; only closing it needs
            // the guard. It closes rather than rebuilds because connected_ and item_ are not
            // updated here.
            remote->itemId = u->id;
            if (b->remotes) b->remotes->saveRemote(remote);
            if (self) self->closeThen({});
        });
}

}  // namespace mahal
