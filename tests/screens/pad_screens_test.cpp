// Renders of the digit pads, the security password and Bluetooth request
// dialogs, and the shared views (week view, colour ring, small views) over a
// page, in Persian, English and Arabic at a desktop and a phone window.
#include "core/cipher.h"
#include "support/world.h"
#include "model/building.h"
#include "model/items/security/security.h"
#include "model/user.h"
#include "support/model_support.h"
#include "support/screen_renders.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/dialogs/bluetooth_request_dialog.h"
#include "ui/dialogs/code_pad_dialog.h"
#include "ui/dialogs/login_dialog.h"
#include "ui/dialogs/mobile_pad_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/appbar_button.h"
#include "ui/widgets/circle_color_picker.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/keypad.h"
#include "ui/widgets/version_widget.h"
#include "ui/widgets/week_view.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace mahal;

namespace {

// The user is built from JSON as a parsed account would be: building 5 with device 7, a security
// item first and a music player second. The tests rely on these ids and on that order. The panel's
// options are added in a second step because the password in them has to be encrypted first.
std::shared_ptr<User> userWithPanelAndPlayer() {
    Json j = Json::parse(R"({"id": 12, "mobile": "09120000012",
      "itemTypes": [{"id": 19, "name": "sec", "persian_name": "sec", "dt": 19, "ot": 19, "log": 0},
                    {"id": 12, "name": "mp", "persian_name": "mp", "dt": 12, "ot": 12, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "device_id": 7,
        "devices": [{"id": 7, "uid": "M7", "address": 4353}],
        "users": [{"id": 12, "mobile": "09120000012"}],
        "items": [{"id": 60, "name": "Alarm", "building_id": 5, "device_id": 7, "item_type_id": 19},
                  {"id": 70, "name": "پخش استخر", "building_id": 5, "device_id": 7, "item_type_id": 12}]}]})");
    // The key is derived from the user's mobile number, so the number here must stay the same as
    // the one in the JSON above. With another number the panel's stored password would not match
    // the user's key.
    const QString pass =
        Cipher(User::userKey(QStringLiteral("09120000012"))).encryptStringWithZeroPadding(QStringLiteral("1234")).value();
    // Index 0 is the security item, the first in the list above. The user_id 12 is the id of the
    // user being built, so the entry is this user's own.
    j["buildings"][0]["items"][0]["options"] =
        Json{{"users", Json::array({Json{{"user_id", 12}, {"is_admin", 1}, {"password", pass.toStdString()}}})}};
    // The result of fromJson() gives up its pointer to the shared one, which becomes the sole
    // owner.
    return std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release());
}

// A frame holding the shared views, so that they are seen as screens show
// them.
class SharedViewsSample : public BaseDialogStructure {
public:
    // In portrait the width leaves 20 pixels of the window free and stops at 460: a window 400
    // wide gives 380, and one of 480 or more gives 460. The landscape size is fixed.
    SharedViewsSample()
        : BaseDialogStructure({.title = QStringLiteral("Week view, colour ring"),
                               .portraitSize = [](QSize w) { return QSize(qMin(w.width() - 20, 460), 700); },
                               .landscapeSize = [](QSize) { return QSize(900, 620); }}) {
        const ThemeManager& t = theme();
        // The layout is installed on the dialog's content, and the widgets below get the same
        // parent, so they are deleted along with the dialog.
        auto* row = new QHBoxLayout(content());
        row->setContentsMargins(10, 0, 10, 10);
        auto* left = new QVBoxLayout();
        // The mask 0x41 sets bits 0 and 6, so the first and the last of the seven days are on.
        left->addWidget(new WeekView(Qt::Horizontal, true, 0x41, t, {}, content()));
        // No pointer to the week view was kept; it is item 0 because it was the first added to
        // this layout.
        left->itemAt(0)->widget()->setFixedHeight(40);
        // The mask comes to 0x5F: all seven bits except bit 5, so a single day is off.
        auto* days = new WeekView(Qt::Horizontal, false, 0x7F & ~0x20, t, {}, content());
        days->setFixedHeight(32);
        left->addWidget(days);
        auto* section = new ExpandableSection(new QLabel(QStringLiteral("بخش باز شونده"), content()), true, content());
        // The animation is moved to its end, so that the section is drawn at its final size and
        // not somewhere on the way.
        section->animation()->setCurrentTime(ExpandableSection::kDurationMs);
        left->addWidget(section);
        auto* bar = new QHBoxLayout();
        // This button has an action and an accent background and the next one has neither, so both
        // looks appear side by side.
        bar->addWidget(new AppbarButton(QStringLiteral("Save"), t, {.action = [] {}, .background = t.accent}, content()));
        bar->addWidget(new AppbarButton(QStringLiteral("Off"), t, {}, content()));
        // The stretch takes the free width and pushes the version to the far end of the row.
        bar->addStretch(1);
        bar->addWidget(new VersionWidget(16, t, content()));
        left->addLayout(bar);
        // The mask 0x15 is binary 10101, so every other day from bit 0 to bit 4 is on, this time
        // in a column.
        auto* column = new WeekView(Qt::Vertical, true, 0x15, t, {}, content());
        column->setFixedWidth(44);
        // The value is read as alpha, red, green, blue, which makes it an opaque blue.
        auto* picker = new CircleColorPicker(QColor::fromRgba(0xFF0000FF), t, {}, content());
        picker->setMinimumSize(240, 240 + CircleColorPicker::kExtraHeight);
        auto* mid = new QHBoxLayout();
        mid->addWidget(column);
        // With a stretch of 1 the picker takes the width that the fixed 44 pixel column leaves.
        mid->addWidget(picker, 1);
        left->addLayout(mid, 1);
        row->addLayout(left, 1);
    }
};

// Each test passes a callback that opens one dialog over the page and brings it to the wanted
// state. Settling and the check that a dialog is open are shared here.
class PadScreens : public test::ScreenRenders {
protected:
    // This overload hides the base class's renderAll(), so the call inside has to name the base
    // explicitly. It fixes the group and the route, leaving the tests just a picture name and the
    // opening.
    void renderAll(const char* what, const std::function<void(QWidget* page)>& opening) {
        test::ScreenRenders::renderAll("pads", what, QStringLiteral("/checkPhone"), [&](MyApp& window) {
            opening(window.router().currentPage());
            test::settle();
            // A dialog that did not open, or that closed itself after the typing, fails here
            // instead of giving a picture of the bare page. The picture's name in the message
            // tells which render it was.
            ASSERT_GT(window.dialogs().depth(), 0) << what;
        });
    }
    // Digits are turned into button indexes by subtracting '0', so '7' presses button 7. The text
    // may hold nothing but digits, since another character would give an index with no button.
    static void typeOn(Keypad* pad, const char* digits) {
        for (const char* c = digits; *c; ++c)
            QTest::mouseClick(pad->digitButton(*c - '0'), Qt::LeftButton);
    }
};

TEST_F(PadScreens, CodeAndMobilePads) {
    renderAll("codepad", [](QWidget* page) {
        // Three digits go into a pad of five, which shows filled and empty places together.
        auto* d = openDialog<CodePadDialog>(page, nullptr, 5);
        typeOn(d->keypad(), "482");
    });
    renderAll("codepad_complete", [](QWidget* page) {
        // Here the four digits fill all four places. The title is a long Persian sentence in all
        // the languages, which tries the space above the pad.
        auto* d = openDialog<CodePadDialog>(page, nullptr, 4, QStringLiteral("رمز امنیتی کاربر جدید را وارد کنید"));
        typeOn(d->keypad(), "9034");
    });
    renderAll("mobilepad", [](QWidget* page) {
        auto* d = openDialog<MobilePadDialog>(page, nullptr);
        typeOn(d->keypad(), "123456789");
    });
}

// The login object holds the user for the whole test, so the building reference and the panel stay
// valid through all three renders.
TEST_F(PadScreens, SecurityPassword) {
    test::LoggedIn login(userWithPanelAndPlayer());
    Building& b = *login.user().buildings[0];
    // The cast relies on the security item being first in the building. It gives null if that item
    // was built as another type, and the next line then stops the test.
    auto panel = std::dynamic_pointer_cast<Security>(b.items[0]);
    ASSERT_NE(panel, nullptr);
    renderAll("login", [&](QWidget* page) {
        openDialog<LoginDialog>(
            page, *test::parts().session, mahal::test::engine().messages(), nullptr, panel, b,
            inLanguage("رمز امنیتی را وارد کنید", "Enter Security Password", "أدخل كلمة المرور الأمنية"), true, [] {});
    });
    renderAll("login_wrong", [&](QWidget* page) {
        auto* d = openDialog<LoginDialog>(
            page, *test::parts().session, mahal::test::engine().messages(), nullptr, panel, b,
            inLanguage("رمز امنیتی را وارد کنید", "Enter Security Password", "أدخل كلمة المرور الأمنية"), false);
        // These digits differ from the password that userWithPanelAndPlayer() encrypts, so
        // submitting them gives the refused state.
        typeOn(d->keypad(), "1111");
        QTest::mouseClick(d->keypad()->submitButton(), Qt::LeftButton);
    });
    renderAll("login_typing", [&](QWidget* page) {
        auto* d = openDialog<LoginDialog>(
            page, *test::parts().session, mahal::test::engine().messages(), nullptr, panel, b,
            inLanguage("رمز امنیتی را وارد کنید", "Enter Security Password", "أدخل كلمة المرور الأمنية"), false);
        // Two digits are typed and nothing is submitted, so the dialog is caught halfway through
        // the entry.
        typeOn(d->keypad(), "12");
    });
}

TEST_F(PadScreens, BluetoothRequest) {
    test::LoggedIn login(userWithPanelAndPlayer());
    Building& b = *login.user().buildings[0];
    renderAll("bluetooth", [&](QWidget* page) {
        // The request's id 70 is the music player in the test user's building. Device 7 is
        // dereferenced without a check, so it has to stay in that user's JSON.
        auto* d = openDialog<BluetoothRequestDialog>(
            page, *test::parts().session, b, [] {}, Json::parse(R"({"name":"سارا","id":70,"port":2})"),
            *b.findDevice(7));
        // This dialog takes its code in a text field, so the digits arrive as key events and not
        // through typeOn().
        QTest::keyClicks(d->codeField(), QStringLiteral("4821"));
    });
}

TEST_F(PadScreens, SharedViews) {
    // The sample takes its data from its own constructor, so this test logs nobody in.
    renderAll("sharedviews", [](QWidget* page) { openDialog<SharedViewsSample>(page); });
}

}  // namespace
