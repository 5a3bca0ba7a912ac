// The camera tab and its dialogs with real events, against the account-server
// peer's camera endpoints: the tab's button only where the setting gives one;
// a panel per camera whose header opens its links; a link removed by its
// button or a swipe once confirmed (a cancelled swipe leaves it); the add
// dialog's checks as a table, its refused password characters, and a camera
// stored; the link dialog's fields by the type's titles, closing once the
// server took the link; a camera removed; every list replaced by the
// server's answer.
#include "ui/settings/settings_support.h"

#include "model/camera.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/settings/camera_dialogs.h"
#include "ui/settings/camera_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace mahal::test {
namespace {

// Checks the form's input rules directly, then works the tab through key and mouse events. The
// tests compare what the widgets show, what the peer server was sent and what the building holds
// once the answer is in. The fixture opens the settings dialog on the camera tab, and its helpers
// act on the topmost dialog, so a step that opens a dialog must come before the helper that
// answers it. Server work is asynchronous: a test waits for the request to be served, then polls
// until the model or the view has changed.
TEST(CameraForm, TheAddressPortAndPasswordRules) {
    for (const auto& [ip, ok] : std::vector<std::pair<const char*, bool>>{
             {"192.168.1.10", true}, {"10.0.0.255", true}, {"0.1.2.3", false}, {"192.168.1.", false},
             {"256.1.1.1", false}, {"1.2.3", false}, {"1.2.3.4.5", false}, {"a.b.c.d", false}, {"", false}})
        EXPECT_EQ(AddCameraDialog::ipAccepted(QString::fromLatin1(ip)), ok) << ip;
    // The range is 1 to 65535 with both ends included. "80a" must fail as a whole, not be read as
    // 80.
    for (const auto& [port, ok] : std::vector<std::pair<const char*, bool>>{
             {"65535", true}, {"1", true}, {"554", true}, {"0", false}, {"65536", false}, {"80a", false},
             {"", false}, {"-1", false}, {"999999", false}})
        EXPECT_EQ(AddCameraDialog::portAccepted(QString::fromLatin1(port)), ok) << port;
    EXPECT_TRUE(AddCameraDialog::passwordCharactersAccepted(QStringLiteral("Ab9!@#$%^&*)(_+|{}~,.`-/?=")));
    EXPECT_FALSE(AddCameraDialog::passwordCharactersAccepted(QStringLiteral("a b")));
    EXPECT_FALSE(AddCameraDialog::passwordCharactersAccepted(QStringLiteral("رمز")));
}

class CameraTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(w.ok);
        // Must come before the dialog is opened: the page list is built from the settings, so
        // without it there is no camera button to press.
        w.settings.set("settings.cameraTab", true);
        d = w.open(w.home());
        SettingsWorld::pressTab(d, SettingPages::Camera);
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can start
        // out using page() unchecked.
        ASSERT_NE(page(), nullptr);
    }
    // Looked up on each call instead of being stored, so it follows the selected tab; null when
    // that is not a camera tab.
    CameraTabMain* page() const {
        auto* tab = qobject_cast<CameraTab*>(d->selectedTab());
        return tab ? tab->mainView() : nullptr;
    }
    // A failed ASSERT here leaves only this helper, not the calling test, which runs on with the
    // failure recorded.
    void confirm(bool yes) {
        auto* ask = w.top<ConfirmationDialog>();
        ASSERT_NE(ask, nullptr);
        SettingsWorld::press(yes ? ask->confirmButton() : ask->cancelButton());
    }
    // Works on the first camera only. The menu button is searched for from the header's parent, so
    // it need not be a child of the header. Index 0 leads to the link dialog, 1 to removing the
    // camera.
    void chooseFromMenu(int index) {
        ASSERT_FALSE(page()->headers().isEmpty());
        SettingsWorld::press(page()->headers()[0]->parentWidget()->findChild<QPushButton*>(QStringLiteral("cameraMenu")));
        auto* menu = w.top<PickerDialogBase>();
        ASSERT_NE(menu, nullptr);
        SettingsWorld::press(menu->choices().at(index));
    }
    // Key events pass through the field's own input handling, which setText would partly bypass.
    // They add to the text already there, so a field must be cleared before it is retyped.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    SettingsWorld w;
    // Null until SetUp has opened the dialog; the fixture does not delete it.
    BuildingSettingsDialog* d = nullptr;
};

TEST(CameraTabButton, OnlyWhereTheSettingGivesOne) {
    SettingsWorld w;
    ASSERT_TRUE(w.ok);
    // Builds the page list anew on each call, so the second check sees the changed setting.
    auto has = [&] {
        const auto pages = BuildingSettingsDialog::tabPages(w.home(), false, w.settings.settings());
        return std::find(pages.begin(), pages.end(), SettingPages::Camera) != pages.end();
    };
    EXPECT_FALSE(has());
    w.settings.set("settings.cameraTab", true);
    EXPECT_TRUE(has());
}

TEST_F(CameraTabTest, APanelPerCameraWhoseLinksGoByButtonOrSwipeOnceConfirmed) {
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("دوربین"));
    ASSERT_EQ(page()->headers().size(), 1);
    EXPECT_EQ(page()->headers()[0]->findChild<QLabel*>(QStringLiteral("cameraName"))->text(), QStringLiteral("Door cam"));
    EXPECT_TRUE(page()->entries().isEmpty());
    SettingsWorld::press(page()->headers()[0]);
    ASSERT_EQ(page()->entries().size(), 1);
    QWidget* entry = page()->entries()[0];
    EXPECT_EQ(entry->findChild<QLabel*>(QStringLiteral("cameraLinkParams"))->text(), QStringLiteral("channel 1"));

    // A swipe asks; cancelled, the link stays and nothing is asked of the server.
    QTest::mousePress(entry, Qt::LeftButton, {}, QPoint(entry->width() - 5, 10));
    // Pressed 5 pixels from the right edge and released 5 from the left: on an entry 300 wide that
    // is 290 pixels leftwards, with no move event between.
    QTest::mouseRelease(entry, Qt::LeftButton, {}, QPoint(5, 10));
    DialogHost::settle();
    confirm(false);
    EXPECT_EQ(page()->entries().size(), 1);
    EXPECT_TRUE(w.server->requestsTo("/api/building/cameras/removeCameraFromRegion").empty());

    // The button, confirmed: the server's list replaces the building's.
    SettingsWorld::press(page()->entries()[0]->findChild<QPushButton*>(QStringLiteral("cameraLinkDelete")));
    confirm(true);
    ASSERT_TRUE(w.served("/api/building/cameras/removeCameraFromRegion"));
    EXPECT_EQ(w.server->requestsTo("/api/building/cameras/removeCameraFromRegion")[0].queryValue("id"), "1");
    // A served request does not mean the answer has been applied yet, so the model is polled,
    // settling the dialogs on each round.
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return w.home().cameraRegions.empty();
    }));
    EXPECT_TRUE(page()->entries().isEmpty());
    EXPECT_EQ(page()->headers().size(), 1);  // the camera's panel, open and empty
}

TEST_F(CameraTabTest, TheAddDialogChecksItsFieldsAndStoresACamera) {
    SettingsWorld::press(d->surface()->findChild<QPushButton*>(QStringLiteral("cameraAdd")));
    auto* add = w.top<AddCameraDialog>();
    ASSERT_NE(add, nullptr);
    // Everything empty: every message shows, nothing is sent.
    SettingsWorld::press(add->saveButton());
    // isVisible is true only if the parents are shown too, so this also needs the dialog to be on
    // screen.
    for (const char* field : {"type", "name", "ip", "port", "user", "password"})
        EXPECT_TRUE(add->message(QString::fromLatin1(field))->isVisible()) << field;
    EXPECT_EQ(add->message(QStringLiteral("port"))->text(), QStringLiteral("آدرس پورت را صحیح وارد کنید"));
    EXPECT_TRUE(w.server->requestsTo("/api/building/cameras/store").empty());

    add->typeBox()->setFocus();
    // Nothing is chosen at first, so one Down selects the first type, whose id 1 is sent later as
    // camera_type_id.
    QTest::keyClick(add->typeBox(), Qt::Key_Down);
    EXPECT_EQ(add->typeBox()->currentData().toLongLong(), 1);
    type(add->nameField(), QStringLiteral("Yard NVR"));
    type(add->ipField(), QStringLiteral("0.1.2.3"));
    type(add->portField(), QStringLiteral("80a"));
    type(add->userField(), QStringLiteral("admin"));
    // A space and a Persian letter are not typed.
    add->passwordField()->setFocus();
    typeText(add->passwordField(), QStringLiteral("se c") + QChar(0x0631) + QStringLiteral("ret!"));
    // Nine characters were typed; dropping the space and the Persian letter leaves these seven.
    EXPECT_EQ(add->passwordField()->text(), QStringLiteral("secret!"));
    EXPECT_EQ(add->passwordField()->echoMode(), QLineEdit::Password);
    SettingsWorld::press(add->saveButton());
    EXPECT_TRUE(add->message(QStringLiteral("ip"))->isVisible());
    EXPECT_TRUE(add->message(QStringLiteral("port"))->isVisible());
    // The name was filled in since the first attempt, so its message must go while the other two
    // stay.
    EXPECT_FALSE(add->message(QStringLiteral("name"))->isVisible());

    // Without clearing, the new address would be added to the old one, giving
    // "0.1.2.3192.168.1.10".
    add->ipField()->clear();
    type(add->ipField(), QStringLiteral("192.168.1.10"));
    add->portField()->clear();
    type(add->portField(), QStringLiteral("65535"));
    // The dialog may be deleted once it closes. QPointer then turns null, where the raw pointer
    // would dangle, so the wait below accepts either deleted or hidden.
    QPointer<AddCameraDialog> alive(add);
    SettingsWorld::press(add->saveButton());
    ASSERT_TRUE(w.served("/api/building/cameras/store"));
    // Being the first stored request and holding the corrected address, it also shows that the
    // refused attempts sent nothing.
    const auto store = w.server->requestsTo("/api/building/cameras/store")[0];
    EXPECT_EQ(store.queryValue("camera_type_id"), "1");
    EXPECT_EQ(store.queryValue("building_id"), std::to_string(w.home().id));
    EXPECT_EQ(store.queryValue("ip"), "192.168.1.10");
    EXPECT_EQ(store.queryValue("port"), "65535");
    EXPECT_EQ(store.queryValue("password"), "secret!");
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return !alive || !alive->isVisible();
    }));
    ASSERT_EQ(w.home().cameras.size(), 2u);
    EXPECT_EQ(w.home().cameras[1]->name, QStringLiteral("Yard NVR"));
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return page() && page()->headers().size() == 2;
    }));
}

TEST_F(CameraTabTest, TheLinkDialogAsksTheTypesParametersAndClosesOnceTaken) {
    chooseFromMenu(0);
    auto* link = w.top<AddToRegionDialog>();
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->firstField(), nullptr);  // "channel"
    EXPECT_EQ(link->firstField()->placeholderText(), QStringLiteral("channel"));
    EXPECT_EQ(link->secondField(), nullptr);  // no second title
    SettingsWorld::press(link->saveButton());
    EXPECT_TRUE(link->message()->isVisible());  // no region chosen
    link->regionBox()->setFocus();
    QTest::keyClick(link->regionBox(), Qt::Key_Down);
    ASSERT_GE(link->regionBox()->currentIndex(), 0);
    SettingsWorld::press(link->saveButton());
    // With a region chosen, the check moves on to the parameter; the message is built around the
    // type's title, "channel".
    EXPECT_EQ(link->message()->text(), QStringLiteral("channel را وارد کنید"));
    EXPECT_TRUE(w.server->requestsTo("/api/building/cameras/addCameraToRegion").empty());
    type(link->firstField(), QStringLiteral("2"));
    QPointer<AddToRegionDialog> alive(link);
    SettingsWorld::press(link->saveButton());
    ASSERT_TRUE(w.served("/api/building/cameras/addCameraToRegion"));
    const auto sent = w.server->requestsTo("/api/building/cameras/addCameraToRegion")[0];
    EXPECT_EQ(sent.queryValue("camera_id"), "1");
    EXPECT_EQ(sent.queryValue("cam_param_1"), "2");
    // The type has no second title, so the second parameter is empty.
    EXPECT_EQ(sent.queryValue("cam_param_2"), "");
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        return !alive || !alive->isVisible();
    }));
    // The link the building began with, plus the new one.
    EXPECT_EQ(w.home().cameraRegions.size(), 2u);
}

TEST_F(CameraTabTest, ACameraIsRemovedOnceConfirmed) {
    chooseFromMenu(1);
    confirm(true);
    ASSERT_TRUE(w.served("/api/building/cameras/removeCamera"));
    ASSERT_TRUE(waitFor([&] {
        DialogHost::settle();
        // Both are awaited: the building's list and the panels drawn from it.
        return w.home().cameras.empty() && page()->headers().isEmpty();
    }));
}

}  // namespace
}  // namespace mahal::test
