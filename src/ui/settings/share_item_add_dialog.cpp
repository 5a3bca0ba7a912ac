/*
 * Shows the receiving side of item sharing and feeds what the user enters back to the
 * ItemShareController. ShareItemAddDialog writes the two codes into the controller as they change,
 * and its action button submits the current step. The controller's changed signal then runs
 * refresh, which sets fields, sections and button from the controller's state and rebuilds the
 * list of received entries. A row's pencil opens ShareItemEditItemDialog, which collects a name
 * and a region and passes them to editItem once it closes. Both dialogs hold the controller
 * through a QPointer and look the building up by id when they need it.
 */
#include "ui/settings/share_item_add_dialog.h"

#include "core/l10n/texts_sharing.h"
#include "model/building.h"
#include "model/item.h"
#include "services/item_share_controller.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/settings/share_parts.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/expandable_section.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/otp_field.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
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

// Gives the action button its caption for a step. The switch has no default, so a compiler can
// warn when a step is added without a caption; the return after it covers a value outside the
// three and leaves the caption empty.
QString stepLabel(AddSharedItemStep step) {
    switch (step) {
    case AddSharedItemStep::step1: return say(texts::shareCheck);
    case AddSharedItemStep::step2: return say(texts::shareContinue);
    case AddSharedItemStep::step3: return say(texts::shareAdd);
    }
    return {};
}

// Id 0 stands for no region chosen. A null building, or an id that none of its regions has, ends
// in the same text, so a row has a second line in each case.
QString regionNameIn(const Building* b, std::int64_t regionId) {
    if (b && regionId != 0)
        for (const auto& r : b->regions)
            if (r && r->id == regionId) return r->name;
    return say(texts::shareNoRegion);
}

// Shared by the text fields of both dialogs. The order of the arguments matters: the first call
// fills %1 to %3 together, and each later one fills the lowest marker left, so radius, padding and
// the disabled colour land in %4, %5 and %6. The disabled colour shows on the code field once
// refresh locks it after step1.
void styleField(QLineEdit* field) {
    const ThemeManager& t = DialogOverlay::theme();
    field->setMinimumHeight(m.fieldHeight);
    field->setStyleSheet(QStringLiteral("QLineEdit{background:%1;color:%2;border:1px solid %3;border-radius:%4px;"
                                        "padding:0 %5px;}QLineEdit:disabled{color:%6;}")
                             .arg(ThemeManager::css(t.fieldBackground), ThemeManager::css(t.fieldText),
                                  ThemeManager::css(t.fieldBorder))
                             .arg(m.fieldRadius)
                             .arg(m.fieldPaddingX)
                             .arg(ThemeManager::css(t.fieldReadOnlyText)));
}
}  // namespace

// ---------------------------------------------------------------- receiving

ShareItemAddDialog::ShareItemAddDialog(const Session& session, ItemShareController& controller,
                                       std::int64_t destinationBuildingId)
    : AutoHeightDialog(say(texts::shareAddTitle), kWidth,
                       [c = QPointer<ItemShareController>(&controller)] {
                           // Built while the base class is being constructed, before controller_
                           // exists, so it captures a guarded pointer of its own. It also needs
                           // nothing from the dialog when it runs.
                           if (c) c->reset();
                       }),
      session_(session), controller_(&controller), buildingId_(destinationBuildingId) {
    setObjectName(QStringLiteral("shareItemAddDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.blockGap, 0, m.blockGap, m.blockGap));

    auto* codeRow = new QHBoxLayout();
    codeRow->setSpacing(m.tight);
    // Starts from the code the controller already holds. The text is set before textChanged is
    // connected, so filling it here writes nothing back.
    code_ = new QLineEdit(controller.shareCode, content());
    code_->setObjectName(QStringLiteral("shareCodeField"));
    code_->setPlaceholderText(say(texts::shareCodeHint));
    styleField(code_);
    codeRow->addWidget(code_, 1);
    paste_ = share_ui::iconButton(int(LineIcon::paste), QStringLiteral("pasteButton"), content());
    codeRow->addWidget(paste_);
    col->addLayout(codeRow);
    connect(code_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // textChanged also fires for text set by the program, so a pasted code reaches the
        // controller by this path as typed text does.
        if (controller_) controller_->shareCode = text;
    });
    connect(paste_, &QPushButton::clicked, this, [this] {
        const QClipboard* clip = QGuiApplication::clipboard();
        // Replaces the whole field rather than inserting at the cursor. Without a clipboard the
        // field is emptied.
        code_->setText(clip ? clip->text() : QString());
    });

    // The rows live in a widget of their own, so the section can hide or show them together while
    // fillList exchanges them through rows_.
    list_ = new QWidget(content());
    rows_ = page::column(list_, m.rowGap, QMargins());
    listSection_ = new ExpandableSection(list_, false, content());
    listSection_->setObjectName(QStringLiteral("receivedSection"));
    col->addWidget(listSection_);

    auto* verifyBox = new QWidget(content());
    auto* vcol = page::column(verifyBox, m.gap, QMargins());
    vcol->addWidget(page::plainLabel(say(texts::shareVerifyPrompt), verifyBox, {.align = Qt::AlignCenter}));
    verify_ = new OtpField(t, verifyBox);
    verify_->setObjectName(QStringLiteral("verifyCodeField"));
    // Set explicitly so the field does not inherit a right-to-left direction from its parents,
    // which would reverse the order of the code's boxes.
    verify_->setLayoutDirection(Qt::LeftToRight);
    // The dialog's width inside its margins.
    verify_->setFixedWidth(kWidth - 2 * m.blockGap - 2 * m.dialogBorder);
    vcol->addWidget(verify_, 0, Qt::AlignHCenter);
    connect(verify_, &OtpField::codeChanged, this, [this](const QString& code) {
        if (controller_) controller_->verifyCode = code;
    });
    verifySection_ = new ExpandableSection(verifyBox, false, content());
    verifySection_->setObjectName(QStringLiteral("verifySection"));
    col->addWidget(verifySection_);

    action_ = new QPushButton(content());
    action_->setObjectName(QStringLiteral("actionButton"));
    action_->setFixedWidth(kButtonWidth);
    action_->setMinimumHeight(m.fieldHeight);
    t.applyButton(action_, t.simpleButtonStyle);
    // A layout on the button itself keeps the busy indicator centred over it. refresh empties the
    // caption while the indicator is visible, so the two are not drawn over each other.
    auto* inButton = new QHBoxLayout(action_);
    inButton->setContentsMargins(0, 0, 0, 0);
    busy_ = new BusyIndicator(m.busyInline, t.busyColor, action_);
    inButton->addWidget(busy_, 0, Qt::AlignCenter);
    col->addWidget(action_, 0, Qt::AlignHCenter);
    connect(action_, &QPushButton::clicked, this, &ShareItemAddDialog::press);

    // The dialog is the receiver of both connections, so Qt drops them when it is destroyed, even
    // though the controller may live on.
    connect(&controller, &ItemShareController::changed, this, &ShareItemAddDialog::refresh);
    connect(&controller, &ItemShareController::saved, this, [this] {
        if (isOpen()) dismiss();
    });
    // Has to come last: refresh uses the fields, sections and button without checking them for
    // null.
    refresh();
}

QWidget* ShareItemAddDialog::initialFocus() const { return code_; }

// Runs the current step. With the controller or the building gone, or a step still running, it
// returns before changing anything, so the button is not left disabled by a press that started
// nothing.
void ShareItemAddDialog::press() {
    ItemShareController* c = controller_;
    Building* b = share_ui::buildingOf(session_, buildingId_);
    if (!c || !b || c->busy()) return;
    // Busy is raised before submit, so a further press that arrives while the step runs stops at
    // the check above.
    c->setBusy(true);
    // The controller is the timer's context object, so Qt discards the callback if the controller
    // is destroyed first; that is why the raw pointer may be captured.
    QTimer::singleShot(kReleaseMs, c, [c] { c->setBusy(false); });
    c->submit(*b);
}

// Brings the widgets in line with the controller. It runs once from the constructor and then on
// each changed signal, so it must be harmless to repeat; with the controller gone the widgets keep
// their last state.
void ShareItemAddDialog::refresh() {
    ItemShareController* c = controller_;
    if (!c) return;
    const AddSharedItemStep step = c->step();
    // Written only when different, because setText moves the cursor to the end and would disturb
    // someone typing in the middle of the code.
    if (code_->text() != c->shareCode) code_->setText(c->shareCode);
    code_->setEnabled(step == AddSharedItemStep::step1);
    paste_->setEnabled(step == AddSharedItemStep::step1);
    // Only clearing travels from the controller to this field. When the controller has dropped its
    // code, the old digits go too; a code that is not empty is left as typed.
    if (c->verifyCode.isEmpty() && !verify_->code().isEmpty()) verify_->clear();
    verify_->setEnabled(step == AddSharedItemStep::step3 && !c->busy());
    // The rows are rebuilt before the section is expanded, so it opens on the current entries.
    fillList();
    listSection_->setExpanded(step != AddSharedItemStep::step1);
    verifySection_->setExpanded(step == AddSharedItemStep::step3);
    action_->setEnabled(!c->busy());
    action_->setText(c->busy() ? QString() : stepLabel(step));
    busy_->setVisible(c->busy());
}

// Rebuilds the rows from nothing instead of comparing them with the old ones, so names and regions
// changed by the edit dialog show up on the next refresh.
void ShareItemAddDialog::fillList() {
    // These buttons are children of the rows removed below. Clearing the list first keeps
    // editButtons from handing out pointers to deleted widgets.
    edits_.clear();
    // takeAt passes the layout item to the caller, hence the delete, but not the widget inside it.
    // The widget is hidden at once and deleted later, because this may run during a signal from
    // that very row.
    while (QLayoutItem* it = rows_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    ItemShareController* c = controller_;
    const Building* b = share_ui::buildingOf(session_, buildingId_);
    // The old rows are already gone at this point, so without a received list the section is left
    // empty.
    if (!c || !c->receivedItems()) return;
    const ThemeManager& t = theme();
    for (const ReceivedShareEntry& e : *c->receivedItems()) {
        // An entry without an item gets neither row nor button, so positions in edits_ count only
        // the entries shown: for A, an empty one and B, B's button is at index 1.
        if (!e.item) continue;
        QFrame* row = share_ui::card(t.shareCard, QStringLiteral("receivedRow"), list_);
        auto* l = new QHBoxLayout(row);
        l->setContentsMargins(m.cardPadding, m.tight, m.cardPadding, m.tight);
        auto* texts = new QWidget(row);
        auto* tcol = page::column(texts, 0, QMargins());
        tcol->addWidget(page::plainLabel(e.item->name(), texts, {.bold = true}));
        auto* sub = page::plainLabel(regionNameIn(b, e.regionId), texts, {.points = m.notePt, .color = t.captionColor});
        sub->setObjectName(QStringLiteral("regionText"));
        tcol->addWidget(sub);
        l->addWidget(texts, 1);
        auto* edit = share_ui::iconButton(int(LineIcon::pencil), QStringLiteral("editEntry"), row);
        // The shared pointer is captured by value, so the item stays alive for the edit dialog
        // even if the controller exchanges its received list in the meantime.
        connect(edit, &QPushButton::clicked, this, [this, item = e.item] {
            if (controller_) openDialog<ShareItemEditItemDialog>(this, session_, *controller_, item, buildingId_);
        });
        l->addWidget(edit);
        edits_ << edit;
        rows_->addWidget(row);
        // Made while the section is closed (its list hidden), a row would
        // stay hidden, so the list's layout would count no row and the
        // section would open to nothing.
        row->show();
    }
    // The list takes its new size first; updateGeometry then tells the surrounding layout that the
    // section's size hint may have changed.
    list_->adjustSize();
    listSection_->updateGeometry();
}

// ---------------------------------------------------------------- one entry

ShareItemEditItemDialog::ShareItemEditItemDialog(const Session& session, ItemShareController& controller,
                                                 std::shared_ptr<Item> item, std::int64_t destinationBuildingId)
    : AutoHeightDialog(say(texts::shareEditTitle), kWidth), session_(session), controller_(&controller),
      item_(std::move(item)), buildingId_(destinationBuildingId) {
    setObjectName(QStringLiteral("shareItemEditDialog"));
    const ThemeManager& t = theme();
    // Found by item id, not by pointer. It stays 0 when no entry matches, and if several entries
    // carry the id the last one counts.
    std::int64_t regionId = 0;
    if (controller.receivedItems())
        for (const ReceivedShareEntry& e : *controller.receivedItems())
            if (e.item && item_ && e.item->id == item_->id) regionId = e.regionId;
    // chosen_ stays null for id 0 or for a region the building does not have, and the button then
    // shows the text for no region.
    if (const Building* b = share_ui::buildingOf(session_, buildingId_))
        for (const auto& r : b->regions)
            if (r && regionId != 0 && r->id == regionId) chosen_ = r;

    auto* col = page::column(content(), m.gap, QMargins(m.blockGap, 0, m.blockGap, m.blockGap));
    // The field holds a copy of the name; the item itself is not touched before Confirm.
    name_ = new QLineEdit(item_ ? item_->name() : QString(), content());
    name_->setObjectName(QStringLiteral("nameField"));
    styleField(name_);
    auto* caption = page::plainLabel(say(texts::shareNameLabel), content(), {.color = t.captionColor});
    col->addWidget(caption);
    col->addWidget(name_);

    region_ = new QPushButton(content());
    region_->setObjectName(QStringLiteral("regionButton"));
    region_->setMinimumHeight(m.fieldHeight);
    t.applyButton(region_, t.simpleButtonStyle);
    col->addWidget(region_);
    connect(region_, &QPushButton::clicked, this, [this] {
        // The regions are read at each click, so the picker offers the building's present ones.
        // Null entries are left out because the picker's label function dereferences what it is
        // given.
        const Building* b = share_ui::buildingOf(session_, buildingId_);
        if (!b) return;
        std::vector<std::shared_ptr<Region>> regions;
        for (const auto& r : b->regions)
            if (r) regions.push_back(r);
        // The picker calls back later, when this dialog may already have been destroyed; the
        // guarded pointer turns such a choice into nothing.
        QPointer<ShareItemEditItemDialog> self(this);
        openDialog<PickerDialog<std::shared_ptr<Region>>>(
            this, say(texts::shareSelectRegion), regions, [](const std::shared_ptr<Region>& r) { return r->name; },
            [self](const std::shared_ptr<Region>& r) {
                if (self) self->chooseRegion(r);
            });
    });

    all_ = new QCheckBox(say(texts::shareApplyToAll), content());
    all_->setObjectName(QStringLiteral("applyToAll"));
    col->addWidget(all_, 0, Qt::AlignLeft);

    confirm_ = new QPushButton(say(texts::shareConfirm), content());
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    confirm_->setMinimumHeight(m.fieldHeight);
    t.applyButton(confirm_, t.simpleButtonStyle);
    col->addWidget(confirm_);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // Everything is copied out of the dialog first, since the callback passed to closeThen
        // belongs to the closing and must not reach into the dialog's members. The captured shared
        // pointers keep item and region alive until editItem has run; with no region chosen it
        // receives null.
        const QString name = name_->text();
        const std::shared_ptr<Region> region = chosen_;
        const bool applyToAll = all_->isChecked();
        QPointer<ItemShareController> c = controller_;
        const std::shared_ptr<Item> item = item_;
        closeThen([c, item, name, region, applyToAll] {
            if (c && item) c->editItem(*item, name, region.get(), applyToAll);
        });
    });
    showRegion();
}

// The button's text is derived from chosen_, so a change of region goes through here to keep the
// two together. A null region clears the choice.
void ShareItemEditItemDialog::chooseRegion(std::shared_ptr<Region> region) {
    chosen_ = std::move(region);
    showRegion();
}

void ShareItemEditItemDialog::showRegion() {
    region_->setText(chosen_ ? say(texts::shareRegionPrefix) + chosen_->name : say(texts::shareRegionNone));
}

}  // namespace mahal
