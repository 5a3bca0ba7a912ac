// Renders of the remote list and its add flow in Persian, English and
// Arabic at a desktop and a phone window: the list with two transmitters,
// the infrared and radio choosers, the copy dialog, the name dialog, and
// the remote editor (a learned remote, a brand remote's failed fetch) with
// its key-group choice, row settings and icon choice.
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "support/family_world.h"
#include "support/screen_renders.h"
#include "support/state_guards.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/universal_remote/remote_add_dialogs.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/items/universal_remote/ur_remote_edit_dialog.h"
#include "support/wait.h"
#include "support/world.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Sets up a home with an infrared and a radio transmitter and six remotes, then renders the remote
// list, the add dialogs and the remote editor with its own dialogs. enter() runs at the start of
// each render and makes the remotes anew, so changes to one of them do not reach the next picture.
// A dialog that belongs above another is opened with the lower one as its owner, and the depth
// check then expects two. The callbacks handed to the dialogs are empty, as nothing is chosen in
// them.
class RemoteListRenders : public test::ScreenRenders, public test::FamilyWorld {
protected:
    void enter() {
        // Item 61 has type 24, the infrared transmitter, and item 62 type 22, the radio one. The
        // remotes below refer to these ids.
        Json j = test::familyUser(
            Json::parse(R"([{"id": 22, "name": "RF", "persian_name": "r", "dt": 1, "ot": 22, "log": 0},
                            {"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
            Json::parse(R"([{"id": 61, "item_type_id": 24, "region_id": 11},
                            {"id": 62, "item_type_id": 22, "region_id": 11}])"));
        // The region is written into the JSON before logIn(), since the model is built from it.
        // Its id 11 is the one both transmitters and all the remotes name.
        j["buildings"][0]["regions"] = Json::array({Json{{"id", 11}, {"name", inLanguage("پذیرایی", "Living room", "غرفة المعيشة").toStdString()}, {"x", 0}, {"y", 0}}});
        logIn(j);
        // Matched by position: the first name goes to item 61, the second to item 62.
        nameItems({inLanguage("فرستنده مادون قرمز", "IR transmitter", "مرسل الأشعة"),
                   inLanguage("فرستنده رادیویی", "RF transmitter", "مرسل الراديو")});
        // Makes a remote for the given transmitter in region 11. It reads building->id, so it can
        // only be called after the login.
        auto make = [&](const char* id, std::int64_t item, std::int64_t icon, const QString& name, RemoteType type) {
            auto r = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, item, name, 11);
            r->id = QString::fromLatin1(id);
            r->viewType = icon;
            r->type = type;
            return r;
        };
        // Five infrared remotes hang on item 61 and one radio remote on item 62, so both
        // transmitters have something to list. Each transmitter id has to agree with the remote's
        // type.
        remotes = {make("2000001", 61, 1, inLanguage("تلویزیون", "Television", "التلفاز"), RemoteType::IR),
                   make("2000002", 61, 3, inLanguage("پروژکتور", "Projector", "جهاز العرض"), RemoteType::IR),
                   make("2000003", 61, 8, inLanguage("ساندبار", "Sound bar", "مكبر الصوت"), RemoteType::IR),
                   make("2000004", 61, 10, inLanguage("چراغ مطالعه", "Table lamp", "مصباح"), RemoteType::IR),
                   make("2000005", 61, 2, inLanguage("گیرنده", "TV box", "جهاز الاستقبال"), RemoteType::IR),
                   make("2000006", 62, 16, inLanguage("درب پارکینگ", "Garage door", "باب المرآب"), RemoteType::RF)};
        // A reference to the shared pointer, so the rows set here belong to the same remote that
        // the list and the editor show.
        auto& tv = remotes[0];
        URRow first;
        // Only the first row sets an alignment; the second keeps the default, so the editor shows
        // both.
        first.align = RowAlign::spaceBetween;
        for (URLayouts k : {URLayouts::Power, URLayouts::Input, URLayouts::Mute}) first.layouts.push_back(URLayout::fromType(k));
        URRow second;
        for (URLayouts k : {URLayouts::Volume, URLayouts::Navigator, URLayouts::Page})
            second.layouts.push_back(URLayout::fromType(k));
        // The third row is empty, which adds a row without keys to the picture.
        tv->rows = {first, second, URRow{}};
        // The building gets copies of the pointers: remotes[0] in a test and the building's first
        // remote are one object.
        building->remotes->remotes = remotes;
    }
    QWidget* owner(MyApp& window) const { return window.router().currentPage(); }
    // The raw pointer stays valid because the building owns the item; it must not be kept beyond
    // logOut().
    UniversalRemote* ir() { return item<UniversalRemote>(61).get(); }
    UniversalRemote* rf() { return item<UniversalRemote>(62).get(); }
    void TearDown() override {
        test::ScreenRenders::TearDown();
        logOut();
    }
    std::vector<std::shared_ptr<URRemote>> remotes;
    // Lives as long as the fixture, hence for a whole test and not for a single render. It is here
    // for the host settings that the failed fetch changes.
    test::SettingsGuard settings;
};

TEST_F(RemoteListRenders, ListAndChoosers) {
    renderAll("remotelist", "list", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        openDialog<UniversalRemoteDialog>(owner(window), window.context(), *building);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
    renderAll("remotelist", "add_ir", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // The list is opened first to serve as the owner of the chooser, which then lies above it.
        auto* list = openDialog<UniversalRemoteDialog>(owner(window), window.context(), *building);
        openDialog<AddIRRemoteDialog>(list, window.context(), test::engine().accountClient(), [](int, RemoteType) {});
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
    renderAll("remotelist", "add_rf", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Unlike the other renders of the list, this one is given the radio transmitter, matching
        // the remote about to be added.
        auto* list = openDialog<UniversalRemoteDialog>(owner(window), window.context(), *building, rf());
        // This remote is not put into building->remotes: it exists only for the dialog, like one
        // that is still being added. Its type is set by hand to agree with transmitter 62.
        auto fresh = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 62, QStringLiteral("x"), 11);
        fresh->type = RemoteType::RF;
        openDialog<AddRFRemoteDialog>(list, mahal::test::shell(), *building, *rf(), fresh,
                                      [](std::shared_ptr<URRemote>) {});
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
    renderAll("remotelist", "copy", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Opened straight on the page without the list beneath it, so the expected depth is 1.
        openDialog<IRCopyRemoteDialog>(owner(window), window.context(), RemoteType::IR, *ir(), *building);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
    renderAll("remotelist", "name", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        openDialog<RemoteNameDialog>(owner(window), inLanguage("ریموت جدید", "New remote", "New remote"),
                                     inLanguage("نام ریموت را وارد کنید", "Enter remote name", "أدخل الاسم البعيد"),
                                     [](const QString&) {});
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
}

TEST_F(RemoteListRenders, EditorAndItsDialogs) {
    renderAll("remotelist", "editor", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        // Uses the remote that enter() gave rows, so the editor has keys to show.
        openDialog<URRemoteEditDialog>(owner(window), test::engine().accountClient(), remotes[0], ir(), *building);
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
    renderAll("remotelist", "editor_failed", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto brand = remotes[1];
        brand->frameId = 77;  // nothing listens on this port: the fetch fails
        // Both hosts are changed before the editor opens, so that its fetch already goes to the
        // dead port.
        settings.set("account.mainHost", "127.0.0.1:9");
        settings.set("account.crmHost", "127.0.0.1:9");
        auto* e = openDialog<URRemoteEditDialog>(owner(window), test::engine().accountClient(), brand, ir(), *building);
        // The failure arrives asynchronously, so the picture has to wait for it; settling alone
        // could catch the editor still fetching.
        ASSERT_TRUE(mahal::test::waitFor([&] { return e->failed(); }));
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 1);
    });
    renderAll("remotelist", "layouts", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* e = openDialog<URRemoteEditDialog>(owner(window), test::engine().accountClient(), remotes[0], ir(), *building);
        // The editor is the owner, so the key group choice is drawn over it, and the transmitter
        // passed is the one the remote belongs to.
        openDialog<RemoteLayoutSelectorDialog>(e, [](URLayout) {}, 12, ir());
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
    renderAll("remotelist", "rowsettings", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* e = openDialog<URRemoteEditDialog>(owner(window), test::engine().accountClient(), remotes[0], ir(), *building);
        // Row 0 is the one with three keys and the spaceBetween alignment, so the dialog opens on
        // a row with an alignment set. The row is part of remotes[0], which the fixture keeps
        // alive while the dialog is open.
        openDialog<IRRowSettingDialog>(e, remotes[0]->rows[0], [] {});
        test::settle();
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
    renderAll("remotelist", "icons", QStringLiteral("/checkPhone"), [&](MyApp& window) {
        enter();
        auto* e = openDialog<URRemoteEditDialog>(owner(window), test::engine().accountClient(), remotes[0], ir(), *building);
        openDialog<IconSelectorDialog>(e, [](std::int64_t) {}, ir());
        test::settle();
        // The editor and the icon choice above it.
        ASSERT_EQ(window.dialogs().depth(), 2);
    });
}

}  // namespace
