// The remote list, its add flows and the remote editor driven with real
// mouse and key events: the transmitter selector and its picker, the
// columns, the network-devices request on the local road, the version
// check's timer (stopped once closed), the add button (none for a guest,
// and the flow refused however it is reached); the infrared chooser (raw
// remote, copy, the air conditioner only where installed), the radio
// chooser's raw and ready-made remotes, the copy from the stored form; the
// editor's icon, name and region, rows and groups, row settings and its
// saving rules.
#include "core/l10n/texts_remote_list.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "protocol/command_types.h"
#include "support/family_world.h"
#include "support/state_guards.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/pages/flow_menu_dialog.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/universal_remote/remote_add_dialogs.h"
#include "ui/items/item_frames.h"
#include "ui/items/universal_remote/remote_cells.h"
#include "ui/items/universal_remote/remote_grid.h"
#include "ui/context/shell_context.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/items/universal_remote/ur_key_dialogs.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_remote_edit_dialog.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "support/wait.h"
#include "support/world.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

// Three transmitters in two regions: the infrared 61 in 11, the radio ones 62 and 63 in 12. With a
// first one of the other type, the tests can tell the default choice from a picked one, and 63
// without remotes serves as the target of a copy.
Json listUser() {
    Json j = familyUser(
        Json::parse(R"([{"id": 22, "name": "RF", "persian_name": "r", "dt": 1, "ot": 22, "log": 0},
                        {"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
        Json::parse(R"([{"id": 61, "item_type_id": 24, "region_id": 11, "name": "Hall IR"},
                        {"id": 62, "item_type_id": 22, "region_id": 12, "name": "Yard RF"},
                        {"id": 63, "item_type_id": 22, "region_id": 12, "name": "Gate RF"}])"));
    j["buildings"][0]["regions"] = Json::parse(R"([{"id": 11, "name": "Living", "x": 0, "y": 0},
                                                   {"id": 12, "name": "Yard", "x": 0, "y": 0}])");
    return j;
}

// Signs in, stores a remote each for 61 and 62 and an orphan, and drives the dialogs through a
// real window. The helpers that press something let the window settle afterwards, so a test can
// check the result on its next line.
class RemoteList : public ::testing::Test, public FamilyWorld {
protected:
    void SetUp() override {
        logIn(listUser());
        nameItems({QStringLiteral("Hall IR"), QStringLiteral("Yard RF"), QStringLiteral("Gate RF")});
        tv = remote("2000001", 61, RemoteType::IR, "TV");
        gate = remote("2000002", 62, RemoteType::RF, "Gate");
        // Item 99 does not exist, which makes this remote an orphan: no transmitter's list shows
        // it, yet a copy can still pick it.
        orphan = remote("2000003", 99, RemoteType::RF, "Old gate");
        building->remotes->remotes = {tv, gate, orphan};
        // Cleared so that the infrared chooser starts without the air conditioner; the one test
        // that wants it sets its own opener.
        host->app->context().openers.remotes.createAc = nullptr;
        installRemoteListScreens(mahal::test::shell());  // as the program's start does
        // The stores' requests find nothing listening.
        settings.set("account.mainHost", "127.0.0.1:9");
        settings.set("account.crmHost", "127.0.0.1:9");
        // Drops what signing in sent, so that the counts in the tests start from zero.
        sender.sent.clear();
    }
    void TearDown() override {
        host.reset();
        logOut();
    }
    // Every remote made here looks alike inside: one OnOff group whose first key holds a code at
    // version 4 and whose second key has none. The codeless key matters to the saving rules, and
    // the version to the copy.
    std::shared_ptr<URRemote> remote(const char* id, std::int64_t item, RemoteType type, const char* name) {
        auto r = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, item, QString::fromLatin1(name), 11);
        r->id = QString::fromLatin1(id);
        r->type = type;
        URRow row;
        row.layouts.push_back(URLayout::fromType(URLayouts::OnOff));
        row.layouts[0].keys[0].data = {1, 2, 3};
        row.layouts[0].keys[0].v = 4;
        r->rows.push_back(row);
        return r;
    }
    template <class D>
    D* top() const {
        // Settles first, so that a dialog still opening or closing is done. The cast gives null
        // when another kind of dialog is on top, so a wrong step shows as a failed ASSERT_NE.
        DialogHost::settle();
        return qobject_cast<D*>(host->stack().top());
    }
    void click(QWidget* w) {
        // An assertion in a helper leaves the helper and not the test; it spares the null press,
        // and the test goes on to its own checks.
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
        DialogHost::settle();
    }
    // A press on the backdrop, outside every dialog.
    void tapOutside() {
        QTest::mouseClick(host->stack().top(), Qt::LeftButton, {}, QPoint(2, 2));
        DialogHost::settle();
    }
    // Without an item the list takes the building's first transmitter, 61; with one it starts
    // there, which also decides between the infrared and the radio chooser.
    UniversalRemoteDialog* openList(UniversalRemote* item = nullptr) {
        auto* d = host->open<UniversalRemoteDialog>(host->app->context(), *building, item);
        return d;
    }
    UniversalRemote* transmitter(std::int64_t id) { return item<UniversalRemote>(id).get(); }
    // A press on the list's cell of index (the grid paints them).
    void pressCell(UniversalRemoteDialog* list, int index, Qt::MouseButton button = Qt::LeftButton) {
        // The cells are not widgets, so the press goes to the grid at the centre of the cell's
        // rectangle, and the grid works out which cell was meant.
        QTest::mouseClick(list->grid(), button, {}, list->grid()->cellRect(index).center());
        DialogHost::settle();
    }

    // Held by pointer, since a test that needs another size or language puts a new window in its
    // place, and TearDown must be able to end it before the sign-out.
    std::unique_ptr<DialogHost> host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
    std::shared_ptr<URRemote> tv, gate, orphan;
    SettingsGuard settings;
};

TEST_F(RemoteList, TheSelectorPicksATransmitterAndTheGridFollows) {
    UniversalRemoteDialog* list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedItem()->id, 61) << "the building's first transmitter";
    EXPECT_TRUE(list->selectorArrow()->isVisible());
    EXPECT_EQ(list->selectorButton()->findChild<QLabel*>(QStringLiteral("remoteTransmitterName"))->text(), "Hall IR");
    ASSERT_EQ(list->cells()->count(), 1);
    EXPECT_EQ(list->cells()->remote(0), tv);
    EXPECT_EQ(list->grid()->columns(), 4) << "a wide window";

    // The network's devices, asked of the main board over the local road.
    const auto net = sender.ofType(CommandTypes::COMM_SYS_NET_DEVICES);
    ASSERT_EQ(net.size(), 1u);
    EXPECT_EQ(net[0].board, board);
    EXPECT_EQ(net[0].road, ConnectionMode::Local);

    click(list->selectorButton());
    auto* picker = top<PickerDialogBase>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), "Select remote");
    ASSERT_EQ(picker->choices().size(), 3);
    EXPECT_EQ(picker->choices()[1]->text(), "Yard RF");
    click(picker->choices()[1]);
    EXPECT_EQ(list->selectedItem()->id, 62);
    ASSERT_EQ(list->cells()->count(), 1);
    EXPECT_EQ(list->cells()->remote(0), gate) << "only the chosen transmitter's remotes";
    EXPECT_EQ(list->cells()->name(0), "Gate");
    EXPECT_EQ(list->cells()->shownName(0, list->grid()->cellRect(0).size()), "Gate");

    // A cell keeps a tile's tap (the remote's key dialog) and long press,
    // whose Edit opens the editor; a press between cells does nothing.
    QTest::mouseClick(list->grid(), Qt::LeftButton, {}, QPoint(2, 2));
    DialogHost::settle();
    // Depth 1 is the list alone, so the press in the margin at (2, 2) opened nothing; the tile's
    // press then makes it 2.
    EXPECT_EQ(host->stack().depth(), 1);
    pressCell(list, 0);
    EXPECT_EQ(host->stack().depth(), 2);
    EXPECT_NE(top<IRRemoteDialog>(), nullptr);
    host->stack().closeTop();
    DialogHost::settle();
    // The right button is the long press, and it leads first to the actions dialog; Edit there
    // brings the editor for the same remote object.
    pressCell(list, 0, Qt::RightButton);
    auto* actions = top<RemoteActionsDialog>();
    ASSERT_NE(actions, nullptr);
    click(actions->editButton());
    auto* editor = top<URRemoteEditDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->remote(), gate);
}

TEST_F(RemoteList, TheTransmittersTapAndTheFeatureMenuOpenTheList) {
    transmitter(62)->onClick(host->page());
    auto* list = top<UniversalRemoteDialog>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedItem()->id, 62) << "the tapped transmitter";
    const auto telegrams = packets();
    ASSERT_EQ(telegrams.size(), 2u) << "its state and its remotes went first";
    list->dismiss();
    DialogHost::settle();
    openFeature(host->app->context(), BuildingFeature::Remotes, *building, host->page());
    list = top<UniversalRemoteDialog>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedItem()->id, 61) << "the building's first transmitter";
}

TEST_F(RemoteList, OneTransmitterHasNoPickerAndANarrowGridTwoColumns) {
    // Leaves 61 alone in the building, so there is nothing to choose from: the arrow is hidden and
    // the press on the selector opens no second dialog.
    building->items.resize(1);
    host = std::make_unique<DialogHost>(QSize(480, 800), Language::Fa);
    UniversalRemoteDialog* list = openList();
    EXPECT_FALSE(list->selectorArrow()->isVisible());
    click(list->selectorButton());
    EXPECT_EQ(host->stack().depth(), 1) << "nothing to pick";
    EXPECT_EQ(list->grid()->columns(), 2);
    // The limit is checked on both sides: 449 gives two columns and 450 four.
    EXPECT_EQ(remoteListColumns(449), 2);
    EXPECT_EQ(remoteListColumns(450), 4);
    // There is no new remote before the add button is pressed; the press makes it, with the
    // default name in the window's language.
    EXPECT_EQ(list->newRemote(), nullptr);
    click(list->addButton());
    ASSERT_NE(list->newRemote(), nullptr);
    EXPECT_EQ(list->newRemote()->name, "ریموت جدید");
}

TEST_F(RemoteList, ARemoteSavedElsewhereShowsAtTheNextTickAndAClosedListStops) {
    UniversalRemoteDialog* list = openList();
    EXPECT_TRUE(list->timer().isActive());
    // tick() is called by hand below, so the test need not wait the 2000 milliseconds.
    EXPECT_EQ(list->timer().interval(), 2000);
    auto radio = remote("2000004", 61, RemoteType::IR, "Radio");
    // Put into the store without a new version, so the tick may not show it: the list compares
    // versions and not contents.
    building->remotes->remotes.push_back(radio);
    list->tick();
    EXPECT_EQ(list->cells()->count(), 1) << "the version has not risen";
    // One above what the list last showed, the smallest rise that makes a tick rebuild the cells;
    // the new remote follows tv as in the store.
    building->remotes->version = list->dialogVersion() + 1;
    list->tick();
    ASSERT_EQ(list->cells()->count(), 2);
    EXPECT_EQ(list->cells()->remote(1), radio);
    list->dismiss();
    DialogHost::settle();
    EXPECT_FALSE(list->timer().isActive());
}

TEST_F(RemoteList, AGuestHasNoAddButtonAndTheFlowIsRefused) {
    user().guest = true;
    UniversalRemoteDialog* list = openList();
    EXPECT_EQ(list->addButton(), nullptr);
    EXPECT_TRUE(list->refreshButton()->isVisible());
    // Called directly, as there is no button to press: hiding the button is not enough, the flow
    // itself has to turn a guest away before it makes a remote.
    list->startAdd();
    DialogHost::settle();
    EXPECT_EQ(host->stack().depth(), 1);
    EXPECT_EQ(list->newRemote(), nullptr);
}

TEST_F(RemoteList, TheInfraredRawRemoteGetsItsNameThenTheEditor) {
    UniversalRemoteDialog* list = openList();
    click(list->addButton());
    auto* chooser = top<AddIRRemoteDialog>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isDismissible());
    EXPECT_EQ(chooser->acButton(), nullptr) << "no air-conditioner screens installed";
    // Leaving is tried at two steps in turn, here from the chooser and below from the name, and
    // both times the stack returns to the list alone.
    tapOutside();
    EXPECT_EQ(host->stack().depth(), 1) << "a tap outside ends the flow";

    click(list->addButton());
    click(top<AddIRRemoteDialog>()->rawButton());
    auto* name = top<RemoteNameDialog>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), "Enter remote name");
    EXPECT_EQ(name->field()->text(), "New remote");
    tapOutside();
    EXPECT_EQ(host->stack().depth(), 1) << "nothing is created";
    // The three remotes of SetUp; the new one that the flow prepared has not been stored.
    EXPECT_EQ(building->remotes->remotes.size(), 3u);

    click(list->addButton());
    click(top<AddIRRemoteDialog>()->rawButton());
    name = top<RemoteNameDialog>();
    // The field comes filled with "New remote", so it is emptied or the typed text would be joined
    // to it.
    name->field()->clear();
    typeText(name->field(), QStringLiteral("Bedroom TV"));
    click(name->doneButton());
    auto* editor = top<URRemoteEditDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isDismissible());
    const auto& r = editor->remote();
    // The editor works on the object that the list made on the press and not on a copy. It carries
    // the data of transmitter 61: its id and its region 11.
    EXPECT_EQ(r, list->newRemote());
    EXPECT_EQ(r->name, "Bedroom TV");
    EXPECT_TRUE(r->deepLearn);
    EXPECT_EQ(r->type, RemoteType::IR);
    EXPECT_EQ(r->itemId, 61);
    EXPECT_EQ(r->regionId, 11);
    EXPECT_EQ(r->buildingId, building->id);
    EXPECT_EQ(editor->nameButton()->text(), "Bedroom TV");
}

TEST_F(RemoteList, TheAirConditionerIsOfferedOnlyOnceItsScreensAreInstalled) {
    int asked = 0;
    // Stands in for the real screens; it reports back with null, meaning that no remote was made,
    // and the flow must end with the list alone on the stack.
    host->app->context().openers.remotes.createAc = [&](ShellContext&, UniversalRemote& t, Building&, QWidget*,
                                                        std::function<void(std::shared_ptr<URRemote>)> done) {
        EXPECT_EQ(t.id, 61);
        ++asked;
        done(nullptr);
    };
    UniversalRemoteDialog* list = openList();
    click(list->addButton());
    auto* chooser = top<AddIRRemoteDialog>();
    ASSERT_NE(chooser->acButton(), nullptr);
    click(chooser->acButton());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(host->stack().depth(), 1);
}

TEST_F(RemoteList, TheRadioChooserHandsOverTheRawOrAReadyMadeRemote) {
    // Starting on the radio transmitter 62 is what makes the add button open the radio chooser and
    // gives the ready-made remotes item 62 and region 12.
    UniversalRemoteDialog* list = openList(transmitter(62));
    click(list->addButton());
    auto* chooser = top<AddRFRemoteDialog>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isDismissible());
    struct Ready {
        const char* name;
        std::int64_t icon;
        URLayouts kind;
    };
    // The names say what the pictures show: 18 the vertical curtain, 17
    // the horizontal one.
    const std::vector<Ready> expected{{"parking door", 16, URLayouts::UpDownDoorWithPause},
                                      {"vertical curtain", 18, URLayouts::UpDownDoorWithPause},
                                      {"horizontal curtain", 17, URLayouts::LeftRightWithPause},
                                      {"chandelier", 12, URLayouts::OnOff}};
    ASSERT_EQ(chooser->readyRemotes().size(), expected.size());
    EXPECT_EQ(chooser->grid()->columns(), 3) << "a window of 500 or more";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& r = *chooser->readyRemotes()[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(r.name, expected[i].name);
        EXPECT_EQ(r.viewType, expected[i].icon);
        EXPECT_EQ(r.itemId, 62);
        EXPECT_EQ(r.regionId, 12);
        EXPECT_EQ(r.type, RemoteType::RF);
        EXPECT_TRUE(r.deepLearn);
        EXPECT_NE(r.id, list->newRemote()->id);
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0].align, RowAlign::center);
        ASSERT_EQ(r.rows[0].layouts.size(), 1u);
        EXPECT_EQ(r.rows[0].layouts[0].kind, expected[i].kind);
        for (const URKey& k : r.rows[0].layouts[0].keys) EXPECT_TRUE(k.data.empty());
    }
    // A copy of the pointer, because the press closes the chooser that holds the list, and the
    // remote is still needed for the comparison.
    auto door = chooser->readyRemotes()[0];
    click(chooser->readyButtons()[0]);
    auto* editor = top<URRemoteEditDialog>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->remote(), door);
    // Not dismissible here, unlike after the raw infrared flow, so a tap outside would not do and
    // the close button is used.
    EXPECT_FALSE(editor->isDismissible());
    editor->closeButton()->click();
    DialogHost::settle();

    click(list->addButton());
    click(top<AddRFRemoteDialog>()->rawButton());
    editor = top<URRemoteEditDialog>();
    ASSERT_NE(editor, nullptr);
    const auto& raw = editor->remote();
    // For radio the raw choice goes straight to the editor with no question for the name; the
    // remote has icon 19 and no rows yet.
    EXPECT_EQ(raw, list->newRemote()) << "the given remote, unchanged";
    EXPECT_EQ(raw->type, RemoteType::RF);
    EXPECT_EQ(raw->viewType, 19);
    EXPECT_TRUE(raw->deepLearn);
    EXPECT_TRUE(raw->rows.empty());
}

TEST_F(RemoteList, TheReadyMadeCurtainsAreNamedAsTheirPicturesInPersian) {
    host = std::make_unique<DialogHost>(QSize(1024, 700), Language::Fa);
    UniversalRemoteDialog* list = openList(transmitter(62));
    click(list->addButton());
    auto* chooser = top<AddRFRemoteDialog>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->readyRemotes().size(), 4u);
    EXPECT_EQ(chooser->readyRemotes()[1]->viewType, 18);
    EXPECT_EQ(chooser->readyRemotes()[1]->name, QStringLiteral("پرده عمودی"));
    EXPECT_EQ(chooser->readyRemotes()[2]->viewType, 17);
    EXPECT_EQ(chooser->readyRemotes()[2]->name, QStringLiteral("پرده افقی"));
}

TEST_F(RemoteList, ACopyTakesTheStoredFormUnderANewIdOnTheTargetAndMovesAnOrphan) {
    UniversalRemoteDialog* list = openList(transmitter(63));
    click(list->addButton());
    click(top<AddRFRemoteDialog>()->copyButton());
    auto* copy = top<IRCopyRemoteDialog>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isDismissible());
    // gate sits on 62 and the orphan on 99; tv is left out because it is infrared. The target 63
    // does not limit the choice.
    ASSERT_EQ(copy->tiles().size(), 2u) << "radio remotes of every transmitter, the orphan too";
    EXPECT_EQ(copy->tiles()[0]->remote(), gate);
    EXPECT_EQ(copy->tiles()[1]->remote(), orphan);

    // A tap outside the name copies nothing and leaves the copy dialog.
    click(copy->tiles()[0]->button());
    ASSERT_NE(top<RenameDialog>(), nullptr);
    tapOutside();
    EXPECT_EQ(top<IRCopyRemoteDialog>(), copy);
    EXPECT_EQ(building->remotes->remotes.size(), 3u);

    const Json before = orphan->toJson();
    click(copy->tiles()[1]->button());
    auto* name = top<RenameDialog>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->titleLabel()->text(), "Enter remote name");
    EXPECT_TRUE(name->nameController()->text().isEmpty());
    typeText(name->nameController(), QStringLiteral("Gate copy"));
    click(name->confirmButton());
    EXPECT_EQ(host->stack().depth(), 1) << "the copy dialog closed";
    const auto& store = building->remotes->remotes;
    // The list is not known whole here: the server's is asked for first.
    ASSERT_TRUE(waitFor([&] { return std::count(store.begin(), store.end(), orphan) == 0; }));
    ASSERT_EQ(store.size(), 3u) << "the orphan moved";
    EXPECT_EQ(std::count(store.begin(), store.end(), orphan), 0);
    const auto& made = store.back();
    EXPECT_EQ(made->name, "Gate copy");
    EXPECT_EQ(made->itemId, 63);
    EXPECT_EQ(made->regionId, 12);
    EXPECT_NE(made->id, orphan->id);
    EXPECT_FALSE(made->formatFixed);
    // The four fields must differ, for example itemId, 99 before and 63 after. They are then set
    // back to the old values, so the last comparison covers the other fields in one go.
    Json after = made->toJson();
    for (const char* changed : {"id", "name", "itemId", "regionId"}) {
        EXPECT_NE(after[changed], before[changed]) << changed;
        after[changed] = before[changed];
    }
    EXPECT_EQ(after, before) << "keys, versions and codes kept";
    EXPECT_TRUE(sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM).empty()) << "nothing to a board";
}

TEST_F(RemoteList, AnInfraredCopyListsOnlyInfraredRemotes) {
    UniversalRemoteDialog* list = openList();
    click(list->addButton());
    click(top<AddIRRemoteDialog>()->copyButton());
    auto* copy = top<IRCopyRemoteDialog>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isDismissible());
    ASSERT_EQ(copy->tiles().size(), 1u);
    EXPECT_EQ(copy->tiles()[0]->remote(), tv);
}

// Opens the editor on its own, without the list below it, so depth 1 is the editor and depth 0
// means that it closed.
class RemoteEditor : public RemoteList {
protected:
    URRemoteEditDialog* edit(const std::shared_ptr<URRemote>& r, std::int64_t item = 61) {
        return host->open<URRemoteEditDialog>(test::engine().accountClient(), r, transmitter(item), *building);
    }
};

TEST_F(RemoteEditor, IconNameAndRegion) {
    // No region has id 404, and the editor replaces it on opening with 11, where transmitter 61
    // stands.
    tv->regionId = 404;  // a region that has gone
    URRemoteEditDialog* editor = edit(tv);
    EXPECT_EQ(tv->regionId, 11) << "the transmitter's region";
    EXPECT_EQ(editor->regionButton()->text(), "Living");
    EXPECT_EQ(editor->brandLabel(), nullptr);

    click(editor->iconButton());
    auto* icons = top<IconSelectorDialog>();
    ASSERT_NE(icons, nullptr);
    std::vector<std::int64_t> ascending;
    // Eighteen icons: 1 to 19 without 9. The gap shifts the index, so choice 6 is icon 7 but
    // choice 8 is icon 10.
    for (std::int64_t n = 1; n <= 19; ++n)
        if (n != 9) ascending.push_back(n);
    EXPECT_EQ(icons->numbers(), ascending);
    click(icons->choices()[6]);
    EXPECT_EQ(tv->viewType, 7);

    click(editor->nameButton());
    auto* rename = top<RenameDialog>();
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->titleLabel()->text(), "Rename remote");
    rename->nameController()->clear();
    EXPECT_TRUE(rename->confirmButton()->isEnabled()) << "any text, an empty one too";
    click(rename->confirmButton());
    EXPECT_EQ(tv->name, "");

    click(editor->regionButton());
    auto* regions = top<PickerDialogBase>();
    ASSERT_NE(regions, nullptr);
    EXPECT_EQ(regions->titleLabel()->text(), "Select Region");
    ASSERT_EQ(regions->choices().size(), 2);
    click(regions->choices()[1]);
    EXPECT_EQ(tv->regionId, 12);
    EXPECT_EQ(editor->regionButton()->text(), "Yard");

    // A radio transmitter's icons run the other way.
    editor->dismiss();
    editor = edit(gate, 62);
    click(editor->iconButton());
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(top<IconSelectorDialog>()->numbers(), ascending);
}

TEST_F(RemoteEditor, RowsGroupsAndRowSettings) {
    tv->rows.clear();
    URRemoteEditDialog* editor = edit(tv);
    click(editor->addRowButton());
    auto* choice = top<RemoteLayoutSelectorDialog>();
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->kinds().size(), 15u) << "a new row offers every kind";
    EXPECT_EQ(choice->kinds().front(), URLayouts::Power);
    // Kinds and choice buttons share their order, so the position found in one picks the button in
    // the other; the test does not depend on where the keypad stands.
    const auto keypad = std::find(choice->kinds().begin(), choice->kinds().end(), URLayouts::Keypad);
    click(choice->choices()[std::size_t(keypad - choice->kinds().begin())]);
    ASSERT_EQ(tv->rows.size(), 1u);
    EXPECT_EQ(tv->rows[0].align, RowAlign::center);
    ASSERT_EQ(tv->rows[0].layouts.size(), 1u);
    EXPECT_EQ(tv->rows[0].layouts[0].kind, URLayouts::Keypad);

    // A group within the row's free units.
    const std::int64_t free = kRowUnits - tv->rows[0].layouts[0].flex;
    click(editor->rowControls()[0].add);
    choice = top<RemoteLayoutSelectorDialog>();
    for (URLayouts k : choice->kinds()) EXPECT_LE(layoutFlex(k), free);
    const auto power = std::find(choice->kinds().begin(), choice->kinds().end(), URLayouts::Power);
    ASSERT_NE(power, choice->kinds().end());
    click(choice->choices()[std::size_t(power - choice->kinds().begin())]);
    ASSERT_EQ(tv->rows[0].layouts.size(), 2u);

    // The row settings: the toggle's mapping, then a group deleted.
    click(editor->rowControls()[0].settings);
    auto* settings = top<IRRowSettingDialog>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->isSelected(), (std::vector<bool>{false, true, false, false}));
    // Option i must set mapping[i]; option 1 is selected at first because a new row is centred.
    // The order 3, 0, 2, 1 makes each press a real change, the first one from center to end.
    const std::vector<RowAlign> mapping{RowAlign::start, RowAlign::center, RowAlign::spaceBetween, RowAlign::end};
    for (int i : {3, 0, 2, 1}) {
        click(settings->alignOptions()[std::size_t(i)]);
        EXPECT_EQ(tv->rows[0].align, mapping[std::size_t(i)]);
        EXPECT_TRUE(settings->isSelected()[std::size_t(i)]);
    }
    EXPECT_EQ(settings->alignOptions()[0]->text(), "right");
    // Option 0, start, is labelled "right" and has to stand at the right, although the window is
    // English.
    EXPECT_GT(settings->alignOptions()[0]->x(), settings->alignOptions()[3]->x()) << "right to left";
    ASSERT_EQ(settings->deleteButtons().size(), 2u);
    // The first button deletes the keypad; Power moves up to index 0, and the editor behind the
    // open settings shows one group already.
    click(settings->deleteButtons()[0]);
    ASSERT_EQ(tv->rows[0].layouts.size(), 1u);
    EXPECT_EQ(tv->rows[0].layouts[0].kind, URLayouts::Power);
    EXPECT_EQ(editor->groups().size(), 1u) << "the editor follows at once";
    settings->closeButton()->click();
    DialogHost::settle();

    // A full row offers nothing; a row is deleted at once.
    tv->rows[0].layouts[0].flex = kRowUnits;
    click(editor->rowControls()[0].add);
    EXPECT_TRUE(top<RemoteLayoutSelectorDialog>()->kinds().empty());
    top<RemoteLayoutSelectorDialog>()->dismiss();
    click(editor->rowControls()[0].remove);
    EXPECT_TRUE(tv->rows.empty());
    EXPECT_TRUE(editor->rowControls().empty());
    EXPECT_EQ(host->stack().depth(), 1) << "no question";

    // A radio transmitter's groups run the other way.
    editor->dismiss();
    editor = edit(gate, 62);
    click(editor->addRowButton());
    // For radio the list begins with OnOff where the infrared one began with Power.
    EXPECT_EQ(top<RemoteLayoutSelectorDialog>()->kinds().front(), URLayouts::OnOff);
}

TEST_F(RemoteEditor, SavingWarnsWithoutRowsAndAsksForKeysWithoutCode) {
    // A remote that is not in the store and has no rows; finding it there later is the proof that
    // saving stored it.
    auto fresh = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, QStringLiteral("Fresh"), 11);
    URRemoteEditDialog* editor = edit(fresh);
    click(editor->saveButton());
    auto* warning = top<DetailsDialog>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->titleLabel()->text(), "Warning");
    EXPECT_EQ(warning->message()->text(), "Add at least one layer");
    click(warning->acknowledgeButton());
    EXPECT_EQ(building->remotes->findRemote(fresh->id), nullptr);

    fresh->rows.push_back(URRow{});
    fresh->rows[0].layouts.push_back(URLayout::fromType(URLayouts::OnOff));
    // One of the two OnOff keys gets a code, so the row rule is met and the missing code of the
    // other brings up the question.
    fresh->rows[0].layouts[0].keys[0].data = {5};
    click(editor->saveButton());
    auto* question = top<ConfirmationDialog>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->question()->text(), "No code defined for some buttons. Continue?");
    click(question->cancelButton());
    EXPECT_EQ(top<URRemoteEditDialog>(), editor) << "the editor stays";
    EXPECT_EQ(building->remotes->findRemote(fresh->id), nullptr);
    click(editor->saveButton());
    click(top<ConfirmationDialog>()->confirmButton());
    EXPECT_EQ(building->remotes->findRemote(fresh->id), fresh.get());
    EXPECT_EQ(host->stack().depth(), 0) << "stored and closed";

    // Every key with its code: stored at once; empty rows need no question.
    for (URKey* k : tv->allKeys()) k->data = {7};
    tv->rows.push_back(URRow{});
    editor = edit(tv);
    click(editor->saveButton());
    EXPECT_EQ(host->stack().depth(), 0);
}

TEST_F(RemoteEditor, AKeyOfTheEditorLearnsThroughTheTransmitter) {
    URRemoteEditDialog* editor = edit(tv);
    ASSERT_EQ(editor->groups().size(), 1u);
    // In the key dialog a press on a learned key sends its code; in the editor the same press must
    // ask the transmitter to learn, which the sent enable flag shows.
    click(editor->groups()[0]->buttons()[0]);  // a key with its code learns too
    ASSERT_FALSE(packets().empty());
    EXPECT_EQ(Json::parse(lastSent())["com"], 4);
    EXPECT_EQ(Json::parse(lastSent())["enable"], true);
}

}  // namespace
}  // namespace mahal::test
