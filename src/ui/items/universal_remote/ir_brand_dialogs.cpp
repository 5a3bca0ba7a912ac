/*
 * Finds the stored remote that works a user's device: one dialog lists the brands, the other steps
 * through a chosen brand's frames and sends a test code for each. The first hands over the brand
 * record, the second the frame with its buttons, both through a callback run on closing. Loading
 * follows one pattern: set the state, rebuild(), send the request, then store the reply and
 * rebuild() again. Replies and answers from other dialogs may come late, so their callbacks hold a
 * QPointer and test it first. Administrators can also add and rename records and switch a frame's
 * editing access.
 */
#include "ui/items/universal_remote/ir_brand_dialogs.h"

#include "core/clock.h"
#include "core/l10n/texts_ir_brands.h"
#include "core/log/categories.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/session.h"
#include "services/ir_brand_database.h"
#include "services/user_messages.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/universal_remote/ir_ac_brand_editor.h"
#include "ui/items/universal_remote/ir_brand_parts.h"
#include "ui/items/universal_remote/remote_grid.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/secondary_press.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {
namespace {

using theme_metrics::m;
using l10n_short::say;

constexpr int kIrTesterWidth = 300;
constexpr int kIrTesterHeight = 500;
constexpr int kIrPowerSide = 96;
constexpr int kIrAnswerHeight = 48;
constexpr int kIrBrandAspect = 3;

// Nine tenths of the window up to a limit: a window 400 wide gives 360, while one 1000 wide gives
// 500 rather than 900.
QSize irChooserSize(QSize w) {
    return {BaseDialogStructure::capped(w.width(), 0.9, 500), BaseDialogStructure::capped(w.height(), 0.9, 800)};
}

// Shared answer to a record without a usable id. The callers stop after it, so no request goes out
// for such a record.
void irRefuseRecord(UserMessages& messages) { messages.display(QString(), say(texts::irBadRecord)); }

QPushButton* irSideButton(const ThemeManager& t, const Tr& text, const char* name, QWidget* parent) {
    auto* b = page::textButton(t, say(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A button whose text is in a colour of its own.
QPushButton* irColouredButton(const ThemeManager& t, const QString& text, const QColor& colour, const char* name,
                              QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // A copy of the theme's style, so the colour set here doesn't reach the other buttons that use
    // it.
    ButtonStyle s = t.simpleButtonStyle;
    s.foreground = colour;
    t.applyButton(b, s);
    return b;
}

}  // namespace

// ---- the brands ----

IRRemoteBrandSelectorDialog::IRRemoteBrandSelectorDialog(ShellContext& ctx, std::int64_t deviceId,
                                                         std::function<void(const Json&)> chosen)
    : BaseDialogStructure(
          {.title = say(texts::irSelectBrand), .portraitSize = irChooserSize, .landscapeSize = irChooserSize}),
      ctx_(ctx), deviceId_(deviceId), chosen_(std::move(chosen)) {
    setObjectName(QStringLiteral("irBrandSelector"));
    const ThemeManager& t = theme();
    if (irUserIsAdmin(*ctx_.engine.session)) {
        add_ = irSideButton(t, texts::irAddBrand, "irAddBrand", this);
        leftBar()->addWidget(add_);
        leftBar()->addSpacing(m.gap);
        connect(add_, &QPushButton::clicked, this, [this] {
            QPointer<IRRemoteBrandSelectorDialog> self(this);
            openDialog<RenameDialog>(this, QString(), say(texts::irEnterBrandName), 0, [self](const QString& name) {
                if (!self) return;
                // No id means a new brand; rename() passes one to change an existing brand. The
                // messages are captured apart from self, so a refusal can still be reported when
                // the dialog is gone by the time of the reply.
                ir_brand_requests::setBrand(AccountClient(*self->ctx_.engine.auth, *self->ctx_.engine.messages), name,
                                            std::nullopt, [self, messages = self->ctx_.engine.messages](bool taken) {
                                                irChangeNotTaken(*messages, taken);
                                                if (self && taken) self->getBrands();
                                            });
            });
        });
    }
    page::column(content(), 0, QMargins());
    getBrands();
}

// Runs on opening, on retry and after each change that was taken. The request captures copies of
// the kind and the account instead of this dialog.
void IRRemoteBrandSelectorDialog::getBrands() {
    const std::int64_t kind = deviceId_;
    const AccountClient account = AccountClient(*ctx_.engine.auth, *ctx_.engine.messages);
    irLoad(this, brands_, "brands", *ctx_.engine.settings, [account, kind](auto done) { ir_brand_requests::brands(account, kind, std::move(done)); },
           [this] { rebuild(); });
}

// Shows the state of brands_. irLoadView() gives a view while there is no list to show, and null
// once the grid can be built. grid_ and tiles_ are cleared first because they belong to the body
// being replaced.
void IRRemoteBrandSelectorDialog::rebuild() {
    grid_ = nullptr;
    tiles_.clear();
    QWidget* next = irLoadView(content(), brands_, [this] { getBrands(); }, &retry_);
    if (!next) {
        auto* scroll = new QScrollArea(content());
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        grid_ = new RemoteGrid([this](int) { return irTileColumns(this); });
        grid_->setObjectName(QStringLiteral("irBrandGrid"));
        grid_->setCellAspect(kIrBrandAspect);
        grid_->setStyleSheet(QStringLiteral("#irBrandGrid{background:transparent;}"));
        scroll->viewport()->setAutoFillBackground(false);
        // Tiles are made as they come near the view: a long answer makes
        // only what is seen.
        tiles_.assign(brands_.list.size(), nullptr);
        grid_->setTiles(int(brands_.list.size()), [this](int index, QWidget* parent) -> QWidget* {
            // The sign is tested before the cast, which would turn -1 into a huge index.
            if (index < 0 || std::size_t(index) >= brands_.list.size()) return nullptr;
            const ThemeManager& t = theme();
            const Json& brand = brands_.list[std::size_t(index)];
            auto* tile = new QPushButton(irRecordName(brand), parent);
            tile->setObjectName(QStringLiteral("irBrandTile"));
            t.applyButton(tile, t.simpleButtonStyle);
            // The brand is captured by value, so a tile keeps its own record even if brands_ is
            // loaded again while it exists.
            connect(tile, &QPushButton::clicked, this, [this, brand] {
                if (!irRecordId(brand)) return irRefuseRecord(*ctx_.engine.messages);
                closeThen([chosen = chosen_, brand] {
                    if (chosen) chosen(brand);
                });
            });
            // Attached for everyone; rename() itself turns away users who aren't administrators.
            SecondaryPress::attach(tile, [this, brand] { rename(brand); });
            tiles_[std::size_t(index)] = tile;
            return tile;
        });
        scroll->setWidget(grid_);
        next = scroll;
    }
    irSwapBody(content(), body_, next);
}

// The id is taken before the name dialog opens, so the new name goes to the brand that was pressed
// even if the list is reloaded meanwhile.
void IRRemoteBrandSelectorDialog::rename(const Json& brand) {
    if (!irUserIsAdmin(*ctx_.engine.session)) return;
    const auto id = irRecordId(brand);
    if (!id) return irRefuseRecord(*ctx_.engine.messages);
    QPointer<IRRemoteBrandSelectorDialog> self(this);
    openDialog<RenameDialog>(this, irRecordName(brand), say(texts::irEnterBrandName), 0, [self, id](const QString& name) {
        if (!self) return;
        ir_brand_requests::setBrand(AccountClient(*self->ctx_.engine.auth, *self->ctx_.engine.messages), name, *id,
                                    [self, messages = self->ctx_.engine.messages](bool taken) {
                                        irChangeNotTaken(*messages, taken);
                                        if (self && taken) self->getBrands();
                                    });
    });
}

// ---- the tester ----

QSize IRBrandTesterDialog::dialogSize(QSize w) {
    return {std::min(w.width(), kIrTesterWidth), std::min(w.height(), kIrTesterHeight)};
}

// The page isn't built here: getFrames() calls rebuild() before its request goes out, so the
// dialog opens on the loading view, or on the failed one if the brand has no id.
IRBrandTesterDialog::IRBrandTesterDialog(ShellContext& ctx, Json brand, UniversalRemote& item, Result result)
    : BaseDialogStructure({.title = say(texts::irTestTitle) + irRecordName(brand),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      ctx_(ctx), brand_(std::move(brand)), item_(&item), result_(std::move(result)) {
    setObjectName(QStringLiteral("irBrandTester"));
    if (irUserIsAdmin(*ctx_.engine.session)) {
        add_ = irSideButton(theme(), texts::irAdd, "irAddFrame", this);
        leftBar()->addWidget(add_);
        leftBar()->addSpacing(m.gap);
        connect(add_, &QPushButton::clicked, this, [this] { addFrame(); });
    }
    page::column(content(), 0, QMargins());
    getFrames();
}

bool IRBrandTesterDialog::isAC() const { return irIsACBrand(brand_); }

// The pointer leads into frames_ and is valid until that list is replaced or changed. An unset or
// out-of-range index gives null, which is how an empty list shows itself to the callers.
const Json* IRBrandTesterDialog::currentFrame() const {
    if (!current_ || *current_ >= frames_.size()) return nullptr;
    return &frames_[*current_];
}

// The answer depends on the time of the call, so the buttons drawn from it show the state at the
// last rebuild().
bool IRBrandTesterDialog::editingEnabled() const {
    const Json* f = currentFrame();
    return f && irEditingEnabled(*f, Clock::now());
}

// Reports a missing id itself, also when no frame is selected, so callers just return when the
// result is empty.
std::optional<std::int64_t> IRBrandTesterDialog::currentId() const {
    const Json* f = currentFrame();
    const auto id = f ? irRecordId(*f) : std::nullopt;
    if (!id) irRefuseRecord(*ctx_.engine.messages);
    return id;
}

// Loads the frames and their test buttons together. A brand without an id goes straight to the
// failed view, with a retry that comes back here.
void IRBrandTesterDialog::getFrames() {
    const auto brandId = irRecordId(brand_);
    if (!brandId) {
        irRefuseRecord(*ctx_.engine.messages);
        failed_ = true;
        retryAction_ = [this] { getFrames(); };
        rebuild();
        return;
    }
    loading_ = true;
    failed_ = false;
    rebuild();
    QPointer<IRBrandTesterDialog> self(this);
    ir_brand_requests::frames(AccountClient(*ctx_.engine.auth, *ctx_.engine.messages), *brandId, isAC(), [self](std::optional<Json> reply) {
        if (!self || !self->isOpen()) return;
        self->loading_ = false;
        if (!reply) {
            self->failed_ = true;
            // The action is stored in the dialog it points to and can't outlive it, so a plain
            // pointer will do.
            self->retryAction_ = [s = self.data()] { s->getFrames(); };
            self->rebuild();
            return;
        }
        // The selected id has to be read before frames_ is replaced, because before points into
        // the old list.
        const Json* before = self->currentFrame();
        const std::optional<std::int64_t> keep = before ? irRecordId(*before) : std::nullopt;
        const bool had = before != nullptr;
        self->frames_ = irRecordList(*reply, "frames", *self->ctx_.engine.settings);
        self->tests_ = irRecordList(*reply, "testButtons", *self->ctx_.engine.settings);
        // Keeps the same frame selected across a reload, by id and not by position: with 20
        // selected, a new list of 20 and 30 gives index 0. If the id is gone the first frame is
        // selected, and an empty list leaves no selection.
        self->current_.reset();
        if (!self->frames_.empty()) {
            self->current_ = 0;
            if (had && keep)
                for (std::size_t i = 0; i < self->frames_.size(); ++i)
                    if (irRecordId(self->frames_[i]) == keep) self->current_ = i;
        }
        self->rebuild();
    });
}

// Loads the current frame's buttons, then runs then, which is dropped if there is no id or the
// dialog has closed. A failure stores then in the retry action, so a later success still finishes
// what the user began.
void IRBrandTesterDialog::getButtons(std::function<void()> then) {
    const auto id = currentId();
    if (!id) return;
    loading_ = true;
    failed_ = false;
    rebuild();
    QPointer<IRBrandTesterDialog> self(this);
    ir_brand_requests::buttons(AccountClient(*ctx_.engine.auth, *ctx_.engine.messages), *id, [self, then](std::optional<Json> reply) {
        if (!self || !self->isOpen()) return;
        self->loading_ = false;
        if (!reply) {
            self->failed_ = true;
            self->retryAction_ = [s = self.data(), then] { s->getButtons(then); };
            self->rebuild();
            return;
        }
        *self->buttons_ = irRecordList(*reply, "buttons", *self->ctx_.engine.settings);
        // The tester's page is back before then runs, since then may open another dialog over it
        // or close it.
        self->rebuild();
        if (then) then();
    });
}

// irNextFrame() looks for the follower of the current id. The counter rises by one for each step,
// whatever index comes back; with none left, the selection stays and a message is shown.
void IRBrandTesterDialog::selectNextFrame() {
    const auto id = currentId();
    if (!id) return;
    if (const auto next = irNextFrame(frames_, *id)) {
        current_ = *next;
        number_ += 1;
        rebuild();
        return;
    }
    openDialog<DetailsDialog>(this, say(texts::irSorry), say(texts::irNotInPatterns));
}

// The picker may answer with an index from before a reload, so one past the end is ignored. The
// counter starts at one: index 4 is shown as 5.
void IRBrandTesterDialog::gotoFrame(std::size_t index) {
    if (index >= frames_.size()) return;
    current_ = index;
    number_ = int(index) + 1;
    rebuild();
}

// Sends the test code picked for the current frame, and does nothing without an id, an item or a
// matching test button.
void IRBrandTesterDialog::powerTest() {
    const Json* f = currentFrame();
    const auto id = f ? irRecordId(*f) : std::nullopt;
    if (!id || !item_) return;
    const auto test = irPickTestButton(tests_, *id, powerOffNext_);
    if (!test) return;
    const auto data = test->find("data");
    // A record without a frequency is sent at 38000. In the condition below, missing data, data
    // that isn't text and a failed send all end in the same message; the order matters, as the
    // text can be read only after the first two tests.
    const auto frequency = irRecordId(*test, "frequency");
    if (data == test->end() || !data->is_string() ||
        !item_->sendCodeRaw(QString::fromStdString(data->get<std::string>()), frequency.value_or(38000)))
        ctx_.engine.messages->display(QString(), say(texts::irBadTestCode));
}

// A change that was taken reloads the frames from the service instead of patching the list here; a
// refused one leaves the list as it is.
void IRBrandTesterDialog::afterChange(bool taken) {
    irChangeNotTaken(*ctx_.engine.messages, taken);
    if (taken) getFrames();
}

void IRBrandTesterDialog::renameFrame() {
    if (!irUserIsAdmin(*ctx_.engine.session)) return;
    const auto brandId = irRecordId(brand_);
    // An id proves that a frame is selected, which is why *currentFrame() can be read below
    // without another test.
    const auto id = currentId();
    if (!id) return;
    if (!brandId) return irRefuseRecord(*ctx_.engine.messages);
    QPointer<IRBrandTesterDialog> self(this);
    openDialog<RenameDialog>(this, irRecordName(*currentFrame()), say(texts::irEnterRemoteName), 0,
                             [self, brandId, id](const QString& name) {
                                 if (!self) return;
                                 ir_brand_requests::setFrame(AccountClient(*self->ctx_.engine.auth, *self->ctx_.engine.messages), name, *brandId, *id,
                                                             [self](bool taken) {
                                     if (self) self->afterChange(taken);
                                 });
                             });
}

// Needs the brand's id but no current frame, so it also works while the brand has no frames. The
// missing frame id marks a new one.
void IRBrandTesterDialog::addFrame() {
    const auto brandId = irRecordId(brand_);
    if (!brandId) return irRefuseRecord(*ctx_.engine.messages);
    QPointer<IRBrandTesterDialog> self(this);
    openDialog<RenameDialog>(this, QString(), say(texts::irEnterRemoteName), 0, [self, brandId](const QString& name) {
        if (!self) return;
        ir_brand_requests::setFrame(AccountClient(*self->ctx_.engine.auth, *self->ctx_.engine.messages), name, *brandId, std::nullopt, [self](bool taken) {
            if (self) self->afterChange(taken);
        });
    });
}

void IRBrandTesterDialog::setAccess(bool active) {
    const auto id = currentId();
    if (!id) return;
    QPointer<IRBrandTesterDialog> self(this);
    ir_brand_requests::editingAccess(AccountClient(*ctx_.engine.auth, *ctx_.engine.messages), *id, active, [self](bool taken) {
        if (self) self->afterChange(taken);
    });
}

// Loads the buttons first, then gives the editor the shared list to work in. Changes left unsaved
// there stay in buttons_, which is why this and the answer "worked" both load the list again
// before using it.
void IRBrandTesterDialog::openEditor() {
    const auto id = currentId();
    if (!id || !item_) return;
    QPointer<IRBrandTesterDialog> self(this);
    getButtons([self, id] {
        if (!self || !self->item_) return;
        openDialog<IRACBrandEditor>(self.data(), AccountClient(*self->ctx_.engine.auth, *self->ctx_.engine.messages), *id, self->buttons_, *self->item_, [self] {
            if (self) self->getFrames();
        });
    });
}

// Draws one of three pages: the waiting or failed view, the text for no frames, or the current
// frame. Widgets missing from the chosen page must read as null, so all the pointers are cleared
// first.
void IRBrandTesterDialog::rebuild() {
    counter_ = empty_ = noPower_ = nullptr;
    frameName_ = edit_ = active_ = disabled_ = power_ = worked_ = notWorked_ = retry_ = nullptr;
    const ThemeManager& t = theme();
    const IRLoadedList state{loading_, failed_, Json()};
    // The action is copied before it is called: getFrames() can assign retryAction_ while it runs,
    // which would destroy the function being executed. The state needs just the two flags, so its
    // list is left empty.
    if (QWidget* waiting = irLoadView(content(), state, [this] {
            if (auto again = retryAction_) again();
        }, &retry_)) {
        irSwapBody(content(), body_, waiting);
        return;
    }
    auto* next = new QWidget(content());
    next->setObjectName(QStringLiteral("irTesterBody"));
    irSwapBody(content(), body_, next);
    auto* col = page::column(body_, m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    const Json* frame = currentFrame();
    // The button for adding a frame sits in the side bar, outside the body, so it stays within
    // reach on this page.
    if (!frame) {
        empty_ = page::plainLabel(say(texts::irNoFrames), body_,
                                  {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
        empty_->setObjectName(QStringLiteral("irNoFrames"));
        col->addWidget(empty_, 1);
        return;
    }
    counter_ = page::plainLabel(QString::number(number_) + say(texts::irFrameOf) + QString::number(frames_.size()),
                                body_, {.color = t.textColor, .align = Qt::AlignCenter});
    counter_->setObjectName(QStringLiteral("irFrameCounter"));
    col->addWidget(counter_);

    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(m.gap);
    frameName_ = new QPushButton(body_);
    frameName_->setObjectName(QStringLiteral("irFrameName"));
    t.applyButton(frameName_, t.simpleButtonStyle);
    frameName_->setMinimumHeight(kIrAnswerHeight);
    auto* nameLine = new QHBoxLayout(frameName_);
    nameLine->setContentsMargins(m.gap, 0, m.gap, 0);
    auto* nameText = new FitLabel(irRecordName(*frame), 16, frameName_);
    nameText->setObjectName(QStringLiteral("irFrameNameText"));
    nameText->setAlignment(Qt::AlignCenter);
    nameText->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(t.textColor)));
    // The label covers the button, so presses have to pass through it to open the picker or the
    // name dialog.
    nameText->setAttribute(Qt::WA_TransparentForMouseEvents);
    nameLine->addWidget(nameText, 1);
    nameRow->addWidget(frameName_, 1);
    connect(frameName_, &QPushButton::clicked, this, [this] {
        QPointer<IRBrandTesterDialog> self(this);
        // The picker works on positions, so two frames with the same name remain separate choices.
        // The names come from a copy of the list, which stays whole if frames_ is reloaded while
        // the picker is open.
        std::vector<std::size_t> indexes;
        for (std::size_t i = 0; i < frames_.size(); ++i) indexes.push_back(i);
        const Json names = frames_;
        openDialog<PickerDialog<std::size_t>>(
            this, say(texts::irSelectRemote), indexes,
            [names](const std::size_t& i) { return i < names.size() ? irRecordName(names[i]) : QString(); },
            [self](const std::size_t& i) {
                if (self) self->gotoFrame(i);
            });
    });
    SecondaryPress::attach(frameName_, [this] { renameFrame(); });
    // Two conditions apply: the item's edit access decides whether the button exists, and the
    // frame's editing state whether it can be pressed.
    if (item_ && item_->hasAccessToEdit()) {
        edit_ = page::button(t, say(texts::irEdit), body_);
        edit_->setObjectName(QStringLiteral("irEditFrame"));
        edit_->setMinimumHeight(kIrAnswerHeight);
        edit_->setEnabled(editingEnabled());
        nameRow->addWidget(edit_);
        connect(edit_, &QPushButton::clicked, this, [this] { openEditor(); });
    }
    col->addLayout(nameRow);

    if (irUserIsAdmin(*ctx_.engine.session)) {
        auto* accessRow = new QHBoxLayout();
        accessRow->setSpacing(m.gap);
        active_ = irColouredButton(t, say(texts::irActiveAccess), t.irYes, "irActiveAccess", body_);
        disabled_ = irColouredButton(t, say(texts::irDisabledAccess), t.irNo, "irDisabledAccess", body_);
        // One of the two can be pressed at a time, the one that would change the present state.
        const bool on = editingEnabled();
        active_->setEnabled(!on);
        disabled_->setEnabled(on);
        accessRow->addStretch(1);
        accessRow->addWidget(active_);
        accessRow->addWidget(disabled_);
        accessRow->addStretch(1);
        connect(active_, &QPushButton::clicked, this, [this] { setAccess(true); });
        connect(disabled_, &QPushButton::clicked, this, [this] { setAccess(false); });
        col->addLayout(accessRow);
    }

    col->addStretch(1);
    // The id is tested in the loop because two empty optionals compare equal: without that, a
    // frame with no id would match a test button with no frame_id. With test buttons for frames 7
    // and 9, frame 9 has a test and frame 8 doesn't.
    const auto id = irRecordId(*frame);
    bool hasTest = false;
    for (const Json& b : tests_)
        if (id && irRecordId(b, "frame_id") == id) hasTest = true;
    if (hasTest) {
        power_ = new QPushButton(body_);
        power_->setObjectName(QStringLiteral("irPowerTest"));
        power_->setFixedSize(kIrPowerSide, kIrPowerSide);
        power_->setIcon(lineIcon(LineIcon::power, t.primaryText, kIrPowerSide / 2));
        power_->setIconSize(QSize(kIrPowerSide / 2, kIrPowerSide / 2));
        // A radius of half the 96-pixel side makes the button round, and without padding the
        // 48-pixel icon has room inside.
        ButtonStyle round = t.simpleButtonStyle;
        round.background = t.irNo;
        round.radius = kIrPowerSide / 2;
        round.padding = 0;
        t.applyButton(power_, round);
        connect(power_, &QPushButton::clicked, this, [this] { powerTest(); });
        col->addWidget(power_, 0, Qt::AlignCenter);
    } else {
        noPower_ = page::plainLabel(say(texts::irPowerNotFound), body_, {.color = t.textColor, .align = Qt::AlignCenter});
        noPower_->setObjectName(QStringLiteral("irPowerNotFound"));
        col->addWidget(noPower_);
    }
    col->addStretch(1);

    auto* answers = new QHBoxLayout();
    answers->setSpacing(m.gap);
    worked_ = new QPushButton(body_);
    worked_->setObjectName(QStringLiteral("irWorked"));
    t.applyButton(worked_, t.simpleButtonStyle);
    worked_->setMinimumHeight(kIrAnswerHeight);
    // With the width hint ignored and equal stretch, both answers get the same width whatever
    // their texts.
    worked_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    page::iconAndText(worked_, t, LineIcon::check, m.smallIcon, say(texts::irWorked), m.tight);
    // findChild() gives one label, which might be the text; the pixmap test makes sure it is the
    // sign that gets the new colour.
    if (auto* sign = worked_->findChild<QLabel*>())
        if (!sign->pixmap().isNull()) sign->setPixmap(lineIcon(LineIcon::check, t.irYes, m.smallIcon).pixmap(m.smallIcon));
    notWorked_ = new QPushButton(body_);
    notWorked_->setObjectName(QStringLiteral("irNotWorked"));
    t.applyButton(notWorked_, t.simpleButtonStyle);
    notWorked_->setMinimumHeight(kIrAnswerHeight);
    notWorked_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    page::iconAndText(notWorked_, t, LineIcon::close, m.smallIcon, say(texts::irNotWorked), m.tight);
    if (auto* sign = notWorked_->findChild<QLabel*>())
        if (!sign->pixmap().isNull()) sign->setPixmap(lineIcon(LineIcon::close, t.irNo, m.smallIcon).pixmap(m.smallIcon));
    answers->addWidget(worked_, 1);
    answers->addWidget(notWorked_, 1);
    col->addLayout(answers);
    connect(notWorked_, &QPushButton::clicked, this, [this] { selectNextFrame(); });
    // The buttons are loaded on this answer, as stepping through the frames doesn't fetch them.
    // The frame is looked up again once they are here, and all that result_ receives is copied,
    // because it runs on closing and must not depend on the dialog.
    connect(worked_, &QPushButton::clicked, this, [this] {
        QPointer<IRBrandTesterDialog> self(this);
        getButtons([self] {
            if (!self) return;
            const Json* f = self->currentFrame();
            if (!f) return;
            const Json buttons = *self->buttons_;
            const Json frame = *f;
            const bool ac = self->isAC();
            self->closeThen([result = self->result_, buttons, frame, ac] {
                if (result) result(buttons, frame, ac);
            });
        });
    });
}

}  // namespace mahal
