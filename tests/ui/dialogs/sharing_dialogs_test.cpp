// The item sharing dialogs driven with the mouse and the keyboard: the shared
// items dialog's two tabs, making and withdrawing an offer, the offer's QR
// code, and the receive flow's steps with the entry editor.
#include "dialog_host.h"
#include "support/world.h"

#include "core/l10n/texts_sharing.h"
#include "model/building.h"
#include "model/item.h"
#include "services/auth.h"
#include "services/item_share_controller.h"
#include "support/loopback.h"
#include "support/qr_reader.h"
#include "support/state_guards.h"
#include "support/sharing_world.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/settings/share_item_add_dialog.h"
#include "ui/settings/share_item_dialog.h"
#include "ui/settings/shared_items_dialog.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/otp_field.h"
#include "ui/widgets/qr_code_view.h"
#include "support/wait.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVariantAnimation>

using namespace mahal;
using namespace mahal::test;

namespace {

// Collects the texts of the labels below root, or just of those with the given object name.
// isVisibleTo() asks whether a label would show if root did, so labels hidden on purpose are left
// out even while root itself is off screen. The order is that of findChildren(), which the tests
// rely on when they compare lists or take a row by its index.
QStringList labelTexts(QWidget* root, const QString& objectName = {}) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>())
        if ((objectName.isEmpty() || l->objectName() == objectName) && l->isVisibleTo(root)) out << l->text();
    return out;
}

// Returns the first child of this type and name that is visible to root, or null. A null serves
// two purposes: the tests compare with it to show that a card is gone, and click() reports it as a
// failure.
template <class W>
W* visibleChild(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root)) return w;
    return nullptr;
}

// Presses the centre of the widget and settles, so that the next line sees the result. The
// assertion on null leaves this function alone: the test is marked as failed but goes on with its
// next line.
void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    DialogHost::settle();
}

// Moves the sections' animations straight to their end instead of waiting for them. Call it after
// a section opens or closes and before pressing something inside it, since a section still growing
// may not yet show the child at its final place.
void finishAnimations(QWidget* root) {
    for (ExpandableSection* s : root->findChildren<ExpandableSection*>())
        s->animation()->setCurrentTime(s->animation()->duration());
    DialogHost::settle();
}

// gtest builds a new fixture for each test, and the members are complete before SetUp() runs. The
// settings guard is declared first, so it is built before the window and the controller and
// destroyed after them.
class SharingDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        useLoopbackAddresses(settings);
        // Both hosts point to a port of this machine on which nothing is expected to answer, so a
        // request fails here and does not leave the computer. They are set before the user is
        // logged in.
        settings.set("account.mainHost", "127.0.0.1:1");
        settings.set("account.crmHost", "127.0.0.1:1");
        logInSharingUser();
        // A fatal failure in SetUp() makes gtest skip the test body, so no mouse event is sent to
        // a window that is not exposed.
        ASSERT_TRUE(host.exposed);
    }
    // The engine is shared between the tests and outlives the fixture, so the user is taken out
    // again for the next test.
    void TearDown() override { test::engine().auth().setUser(nullptr); }

    Building& building(std::int64_t id) { return *test::engine().auth().user()->findBuilding(id); }

    SettingsGuard settings;
    DialogHost host{QSize(1024, 700)};
    ItemShareController controller{test::engine().auth(), test::engine().messages()};
};

// Follows one offer through its whole life for building 11: none, made in the selector, shown on
// the tab, read from its QR code, looked at again without a change, and withdrawn. Each part
// starts from the state the one before it left, so the order matters.
TEST_F(SharingDialogs, TheSharedTabMakesShowsAndWithdrawsTheOffer) {
    auto* d = host.open<SharedItemsDialog>(test::shell(), controller, 11);
    EXPECT_EQ(d->titleLabel()->text(), QString::fromUtf8(texts::sharedItemsTitle.fa));
    EXPECT_EQ(d->tabs()->tabText(0), QStringLiteral("دریافت شده"));
    EXPECT_EQ(d->tabs()->tabText(1), QStringLiteral("به اشتراک گذاشته شده"));
    // click() would press the middle of the whole tab bar, so the second tab is pressed at the
    // centre of its own rectangle.
    QTest::mouseClick(d->tabs(), Qt::LeftButton, {}, d->tabs()->tabRect(1).center());
    host.settle();
    ASSERT_EQ(d->pages()->currentIndex(), 1);
    QWidget* shared = d->pages()->currentWidget();
    // No offer: the out-shared row and the share card only.
    EXPECT_EQ(shared->findChildren<QWidget*>(QStringLiteral("sharedItemRow")).size(), 1);
    EXPECT_TRUE(labelTexts(shared).contains(QStringLiteral("چراغ سقف")));
    EXPECT_EQ(visibleChild<QWidget>(shared, QStringLiteral("pendingCard")), nullptr);
    click(visibleChild<QPushButton>(shared, QStringLiteral("shareCard")));

    // The selector: regions with items only, nothing ticked; a region opens
    // with a press on its header.
    auto* selector = qobject_cast<ShareItemItemSelectorDialog*>(host.stack().top());
    // The cast gives null when another dialog is on top, so this has to hold before the selector
    // is used.
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->shareCode().size(), 10);
    ASSERT_EQ(selector->regionHeaders().size(), 2);
    EXPECT_EQ(selector->regionHeaders()[0]->text(), QStringLiteral("پذیرایی"));
    EXPECT_EQ(selector->regionHeaders()[1]->text(), QStringLiteral("آشپزخانه"));
    // checks() is one flat list over the regions, so the indexes used below run on from one region
    // to the next and do not start again at 0.
    ASSERT_EQ(selector->checks().size(), 3);
    for (QCheckBox* c : selector->checks()) EXPECT_FALSE(c->isChecked());
    click(selector->regionHeaders()[1]);
    finishAnimations(selector);
    // The kitchen's light is ticked before the touch panel, against the order of the list. That is
    // what lets the check of the offer tell the order of ticking (53, 51) from the order on screen
    // (51, 53).
    click(selector->checks()[2]);  // the kitchen's light
    click(selector->regionHeaders()[0]);
    finishAnimations(selector);
    click(selector->checks()[0]);  // the touch panel
    // The code is read before the confirm, as the selector is done with after that press. The
    // offer must then carry this same code and not a new one.
    const QString code = selector->shareCode();
    click(selector->confirmButton());

    const ShareOffer* offer = controller.offerOf(11);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->shareCode, code);
    ASSERT_EQ(offer->items.size(), 2u);
    EXPECT_EQ(offer->items[0]->id, 53);  // in the order they were ticked
    EXPECT_EQ(offer->items[1]->id, 51);

    // The tab follows at once: the code, the offered items, the two buttons.
    shared = d->pages()->currentWidget();
    // The page was fetched again from the stack of pages, since the tab may have built a new one
    // for the offer. The pending card and the share card take each other's place.
    ASSERT_NE(visibleChild<QWidget>(shared, QStringLiteral("pendingCard")), nullptr);
    EXPECT_EQ(visibleChild<QWidget>(shared, QStringLiteral("shareCard")), nullptr);
    // Comparing whole lists also proves that there is exactly one such label.
    EXPECT_EQ(labelTexts(shared, QStringLiteral("shareCodeText")), QStringList{QStringLiteral(" کد اشتراک : ") + code});
    EXPECT_EQ(shared->findChildren<QWidget*>(QStringLiteral("pendingItemRow")).size(), 2);
    EXPECT_TRUE(labelTexts(shared).contains(QStringLiteral("آشپزخانه")));

    // Copy, then the QR code, which a phone reads back as the code.
    click(visibleChild<QPushButton>(shared, QStringLiteral("copyButton")));
    // The clipboard gets the bare code, without the words that stand before it in the label.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code);
    click(visibleChild<QPushButton>(shared, QStringLiteral("qrButton")));
    auto* qr = qobject_cast<ShareItemDialog*>(host.stack().top());
    ASSERT_NE(qr, nullptr);
    EXPECT_EQ(qr->copyButton()->text(), code);
    // grab() paints the widget into an image, so the code is read from what the user would see and
    // not from the data handed to the view. The list with one entry also rules out a second code.
    EXPECT_EQ(readQrCodes(qr->qrCode()->grab().toImage()), QStringList{code});
    // The QR dialog has to go before the next press, which is meant for the tab beneath it.
    qr->dismiss();
    host.settle();

    // Reopening the selector shows the offer ticked; Cancel changes nothing.
    click(visibleChild<QPushButton>(d->pages()->currentWidget(), QStringLiteral("editItemsButton")));
    selector = qobject_cast<ShareItemItemSelectorDialog*>(host.stack().top());
    ASSERT_NE(selector, nullptr);
    // This is a new selector, so its ticks can come only from the stored offer: items 51 and 53
    // are the first and the third box.
    EXPECT_TRUE(selector->checks()[0]->isChecked());
    EXPECT_FALSE(selector->checks()[1]->isChecked());
    EXPECT_TRUE(selector->checks()[2]->isChecked());
    click(selector->cancelButton());
    EXPECT_EQ(controller.offerOf(11)->shareCode, code);

    // Withdrawn: the share card is back.
    click(visibleChild<QPushButton>(d->pages()->currentWidget(), QStringLiteral("removeSharingButton")));
    EXPECT_EQ(controller.offerOf(11), nullptr);
    shared = d->pages()->currentWidget();
    EXPECT_NE(visibleChild<QPushButton>(shared, QStringLiteral("shareCard")), nullptr);
    EXPECT_EQ(visibleChild<QWidget>(shared, QStringLiteral("pendingCard")), nullptr);
}

// Uses building 12, which has received a share. The received tab is the first one and is open from
// the start, so no tab is pressed.
TEST_F(SharingDialogs, TheReceivedTabListsSharesAndAsksBeforeDeleting) {
    auto* d = host.open<SharedItemsDialog>(test::shell(), controller, 12);
    QWidget* received = d->pages()->currentWidget();
    EXPECT_TRUE(labelTexts(received).contains(QStringLiteral("چراغ حیاط")));
    EXPECT_TRUE(labelTexts(received).contains(QStringLiteral("ویلا")));
    EXPECT_NE(visibleChild<QWidget>(received, QStringLiteral("itemTile")), nullptr);
    click(visibleChild<QPushButton>(received, QStringLiteral("deleteShare")));
    auto* question = qobject_cast<ConfirmationDialog*>(host.stack().top());
    ASSERT_NE(question, nullptr);
    // Dismissing the question must leave the shares and their page as they are: the same page
    // pointer is used again for the receive card below.
    question->dismiss();
    host.settle();
    EXPECT_EQ(host.stack().top(), d);
    click(visibleChild<QPushButton>(received, QStringLiteral("receiveCard")));
    EXPECT_NE(qobject_cast<ShareItemAddDialog*>(host.stack().top()), nullptr);
}

TEST_F(SharingDialogs, TheArabicTitleIsTheEnglishOne) {
    // The fixture's own window is not used here; a second host is built because the language is
    // set on construction.
    DialogHost arabic(QSize(1024, 700), Language::Ar);
    auto* d = arabic.open<SharedItemsDialog>(test::shell(), controller, 11);
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Shared Items"));
    EXPECT_EQ(d->tabs()->tabText(0), QStringLiteral("دریافت شده"));
    // The offer is put into the controller directly, without the selector, so that the QR dialog
    // has one for building 11. Its item list is empty, as just the title is looked at.
    controller.insertItems({QStringLiteral("1765880000"), 11, {}});
    auto* qr = arabic.open<ShareItemDialog>(test::engine().messages(), controller, 11);
    EXPECT_EQ(qr->titleLabel()->text(), QStringLiteral("Share Item State"));
}

TEST_F(SharingDialogs, TheReceiveFlowStepByStep) {
    // The flow keeps its state in the controller and not in the dialog, so it is put back to the
    // first step before the dialog opens.
    controller.reset();
    auto* d = host.open<ShareItemAddDialog>(*test::parts().session, controller, 12);
    finishAnimations(d);
    // Step 1: the code field is the only input.
    EXPECT_TRUE(d->codeField()->isEnabled());
    EXPECT_FALSE(d->listSection()->isExpanded());
    EXPECT_FALSE(d->verifySection()->isExpanded());
    EXPECT_FALSE(d->verifyField()->isEnabled());
    EXPECT_EQ(d->actionButton()->text(), QStringLiteral("بررسی"));
    click(d->codeField());
    typeText(d->codeField(), QStringLiteral("1765880000"));
    // The controller follows the field while it is being typed in, before the action button is
    // pressed.
    EXPECT_EQ(controller.shareCode, QStringLiteral("1765880000"));
    // Paste replaces the field with the clipboard's text.
    QGuiApplication::clipboard()->setText(QStringLiteral("4242"));
    click(d->pasteButton());
    EXPECT_EQ(d->codeField()->text(), QStringLiteral("4242"));
    EXPECT_EQ(controller.shareCode, QStringLiteral("4242"));

    click(d->actionButton());
    // The press marks the controller as busy, blocks the button and fixes the awaited code. The
    // list is then expected on the topic that ends in this code.
    EXPECT_TRUE(controller.busy());
    EXPECT_FALSE(d->actionButton()->isEnabled());
    EXPECT_EQ(controller.awaitedCode(), QStringLiteral("4242"));
    // A second press cannot start another step.
    click(d->actionButton());

    // The list arrives: step 2, every row without a region.
    controller.listenToMqtt(QStringLiteral("ShareItem/4242"),
                            QStringLiteral(R"([{"id":51,"building_id":11,"name":"تاچ پنل"},)"
                                           R"({"id":53,"building_id":11,"name":"چراغ کابینت"}])"));
    // The list was handed to the controller as a message would bring it. It opens the list section
    // through an animation, which must be over before heights and visibility are read.
    finishAnimations(d);
    EXPECT_EQ(controller.step(), AddSharedItemStep::step2);
    // The code can no longer be edited, so it stays the one the list was received for.
    EXPECT_FALSE(d->codeField()->isEnabled());
    EXPECT_TRUE(d->listSection()->isExpanded());
    EXPECT_TRUE(d->actionButton()->isEnabled());
    EXPECT_EQ(d->actionButton()->text(), QStringLiteral("ادامه"));
    EXPECT_EQ(labelTexts(d, QStringLiteral("regionText")), (QStringList{QStringLiteral("بدون ناحیه"), QStringLiteral("بدون ناحیه")}));
    ASSERT_EQ(d->editButtons().size(), 2);
    // The rows, made while the list was closed, are shown in the open section.
    EXPECT_GT(d->listSection()->height(), 0);
    // isVisible() is stricter than the isVisibleTo() of the helpers: each parent up to the window
    // has to be shown as well.
    for (QPushButton* edit : d->editButtons()) EXPECT_TRUE(edit->isVisible());

    // The editor: confirming without a region keeps "no region" and sends
    // the field's text.
    click(d->editButtons()[1]);
    auto* edit = qobject_cast<ShareItemEditItemDialog*>(host.stack().top());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->nameField()->text(), QStringLiteral("چراغ کابینت"));
    EXPECT_EQ(edit->regionButton()->text(), QStringLiteral("ناحیه انتخاب نشده"));
    edit->nameField()->selectAll();
    typeText(edit->nameField(), QStringLiteral("کابینت"));
    click(edit->confirmButton());
    // The new name is in the controller's list, at the same index as the row whose button was
    // pressed.
    EXPECT_EQ(controller.receivedItems()->at(1).name, QStringLiteral("کابینت"));
    EXPECT_EQ(labelTexts(d, QStringLiteral("regionText"))[1], QStringLiteral("بدون ناحیه"));

    // Again: the item's own name, a region picked, applied to all.
    click(d->editButtons()[1]);
    edit = qobject_cast<ShareItemEditItemDialog*>(host.stack().top());
    ASSERT_NE(edit, nullptr);
    // The editor starts again from the name that came with the item, not from the shorter one
    // confirmed a moment ago.
    EXPECT_EQ(edit->nameField()->text(), QStringLiteral("چراغ کابینت"));
    click(edit->regionButton());
    auto* picker = qobject_cast<PickerDialogBase*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("انتخاب ناحیه"));
    ASSERT_EQ(picker->choices().size(), 2);
    click(picker->choices()[1]);
    EXPECT_EQ(edit->regionButton()->text(), QStringLiteral("ناحیه : سالن"));
    click(edit->applyToAll());
    EXPECT_TRUE(edit->applyToAll()->isChecked());
    click(edit->confirmButton());
    // "Apply to all" spreads the region to both rows but not the name: the first item, checked
    // next, is still called as it was received.
    EXPECT_EQ(labelTexts(d, QStringLiteral("regionText")), (QStringList{QStringLiteral("سالن"), QStringLiteral("سالن")}));
    EXPECT_EQ(controller.receivedItems()->at(0).name, QStringLiteral("تاچ پنل"));

    // Continue asks the account server for the code; it does not answer
    // (nothing listens on its port), and the button comes back 5 s after the
    // press.
    ASSERT_TRUE(waitFor([&] { return !controller.busy(); }));
    // The busy state of the first step had to end before this press, or it would be ignored like
    // the second press above.
    click(d->actionButton());
    EXPECT_FALSE(d->actionButton()->isEnabled());
    // The limit of waitFor() must be longer than the 5 s after which the button returns. With no
    // answer the flow stays at step 2.
    ASSERT_TRUE(waitFor([&] { return d->actionButton()->isEnabled(); }));
    EXPECT_EQ(controller.step(), AddSharedItemStep::step2);

    // Step 3 opens the code cells; the close button resets the flow.
    controller.listenToMqtt(QStringLiteral("ShareItem/4242"), QStringLiteral("[]"));  // a copy: ignored
    // Had the empty list been taken, both rows would be lost in the middle of the flow.
    EXPECT_EQ(controller.receivedItems()->size(), 2u);
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    host.settle();
    // The controller outlives the dialog, so closing has to clear the step, the list and the code;
    // otherwise the next dialog would open in the middle of this flow.
    EXPECT_EQ(controller.step(), AddSharedItemStep::step1);
    EXPECT_TRUE(controller.receivedItems()->empty());
    EXPECT_TRUE(controller.shareCode.isEmpty());
}

}  // namespace
