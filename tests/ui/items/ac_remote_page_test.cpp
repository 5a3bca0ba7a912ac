// The air-conditioner page driven with real mouse events, the board's
// reports handed to the model as they arrive: opening from a tile, the
// state request and the board's state ("valid", "on" over "st"), multi mode
// (temperature to the next that has a code, fan and mode cycling, swing
// only where its code exists, power with the "Power" entry or the state's
// code with st 0, no redraw before the next report, unreadable codes and
// names), single mode (power entries, the temperature codes 16 to 32,
// presets tapped and held, the busy time on the program's clock), a page
// that has closed, and the display's rows.
#include "core/clock.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "support/family_world.h"
#include "support/state_guards.h"
#include "support/world.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/item_view_registry.h"
#include "ui/items/universal_remote/ac_dialog.h"
#include "ui/items/universal_remote/ac_lcd_view.h"
#include "ui/items/universal_remote/ac_remote_dialogs.h"
#include "ui/context/shell_context.h"
#include "ui/items/universal_remote/ur_layout_view.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "ui/shell/snackbar_host.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

// One item type (24) and one item (61) that refers to it through item_type_id. The item is what
// the fixture later fetches as its UniversalRemote, so the 61 here, in SetUp and in the telegrams
// has to stay the same.
Json acPageUser() {
    return familyUser(Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
                      Json::parse(R"([{"id": 61, "building_id": 5, "device_id": 7, "item_type_id": 24}])"));
}

// Brand buttons by name, each code its name's length and its position.
Json brandButtons(const std::vector<const char*>& names) {
    // The first number of a code is 9000 plus the entry's index, counted afresh on each call. A
    // sent "[9002,4500,560]" therefore means the third name of the list, and inserting or moving a
    // name changes the codes a test has to expect.
    Json list = Json::array();
    int i = 0;
    for (const char* n : names) list.push_back({{"name", n}, {"data", std::to_string(9000 + i++) + ",4500,560"}});
    return list;
}

// Logs in a user with one infrared item and puts one air conditioner in its building. Multi mode
// tests fill acButtons before opening the page; ACSinglePage fills the remote's code instead.
// Tests then click real buttons through click() and compare what was sent (lastCode, codes) with
// what is drawn (shown).
class ACPage : public ::testing::Test, public FamilyWorld {
protected:
    void SetUp() override {
        logIn(acPageUser());
        settleAfterReport = true;
        ir = item<UniversalRemote>(61).get();
        // The item comes from the logged-in data, so it can be looked up only after logIn.
        // Stopping here keeps the tests from using a null remote.
        ASSERT_NE(ir, nullptr);
        ac = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, QStringLiteral("Bedroom AC"), 11);
        ac->id = QStringLiteral("2345678");
        ac->viewType = 9;
        ac->ac = true;
        ac->isRaw = true;
        building->remotes->remotes = {ac};
    }
    // The window goes first, because an open page still works with the session's item and
    // building, which logOut ends.
    void TearDown() override {
        host.reset();
        logOut();
    }
    // Opens the page directly, without a tile, and checks that this adds exactly one telegram. The
    // result may be null: a fatal assertion cannot be used in a function that returns a value, so
    // the failure is recorded and the test goes on.
    ACDialog* open() {
        const std::size_t before = sent().size();
        openACPage(host->app->context(), ac, *building, host->page());
        DialogHost::settle();
        auto* page = qobject_cast<ACDialog*>(host->app->router().currentPage());
        EXPECT_NE(page, nullptr);
        // Opening asks for the state, by the remote's id as a number.
        const auto all = sent();
        EXPECT_EQ(all.size(), before + 1);
        // Checked again because the last telegram belongs to this opening only if exactly one was
        // added; otherwise an older one, or nothing at all, would be compared.
        if (all.size() == before + 1) {
            EXPECT_EQ(dumpCompact(all.back().packet), R"({"id":61,"com":1,"remoteId":2345678})");
        }
        return page;
    }
    // Presses the middle of the widget and lets the page settle, so the caller can check results
    // on the next line. A failed assertion here leaves this helper only, not the test that called
    // it.
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        DialogHost::settle();
    }
    // The last code telegram, or null.
    Json lastCode() const {
        // Searches from the newest telegram backwards and accepts com 3 as well as com 5, so state
        // requests (com 1) sent in between are passed over.
        const auto all = sent();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->packet.value("com", 0) == 3 || it->packet.value("com", 0) == 5) return it->packet;
        return nullptr;
    }
    // Counts com 3 alone, each match adding 1. Tests compare the count before and after a click to
    // prove that nothing was sent, which lastCode cannot show, as it would still return the older
    // code.
    std::size_t codes() const {
        std::size_t n = 0;
        for (const auto& t : sent()) n += t.packet.value("com", 0) == 3;
        return n;
    }
    void boardSent() { report(R"([{"id":61,"com":12}])"); }
    // Reads the display's own state, which can lag behind the page's temperature(), mode() and
    // fan(). Needs a page with a display: one whose buttons cannot be read has none.
    ACLCDView::State shown(ACDialog* page) const { return page->display()->state(); }

    // Built with the fixture, before SetUp runs. At 1024 by 700 the window is wider than high,
    // which gives the side-by-side layout.
    std::unique_ptr<DialogHost> host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
    // Not owned; valid only while the user is logged in.
    UniversalRemote* ir = nullptr;
    std::shared_ptr<URRemote> ac;
};

TEST_F(ACPage, ATilesTapOpensThePageWithItsTitleAndTheBoardsState) {
    ASSERT_TRUE(host->app->context().openers.remotes.openAcPage);
    ASSERT_TRUE(host->app->context().openers.remotes.openAcEditor);
    ASSERT_TRUE(host->app->context().openers.remotes.createAc);
    // "Power" is no state, so the page starts from the first entry that is one: f_c_a_24 gives
    // swing off, cool, fan auto and 24 degrees. The room temperature stands at 18 until a report
    // brings one.
    ac->acButtons = brandButtons({"Power", "f_c_a_24", "f_h_2_26"});
    auto* tile = makeURRemoteView(host->app->context(), ac, false, nullptr, host->page());
    tile->resize(110, 110);
    tile->show();
    QTest::mouseClick(tile->button(), Qt::LeftButton);
    DialogHost::settle();
    auto* page = qobject_cast<ACDialog*>(host->app->router().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(host->app->router().currentRoute(), ACDialog::kName);
    EXPECT_TRUE(page->multiMode());
    EXPECT_EQ(page->titleLabel()->text(), "Bedroom AC");
    EXPECT_NE(page->progressView(), nullptr);
    EXPECT_EQ(lastSent(), R"({"id":61,"com":1,"remoteId":2345678})");
    EXPECT_TRUE(page->sideBySide()) << "wider than high";
    EXPECT_EQ(page->display()->size(), QSize(250, 250));
    EXPECT_EQ(shown(page), (ACLCDView::State{ACFan::auto_, ACMode::cool, 24, false, 18, false}));

    // The board's state: "on" decides over "st"; the room temperature shows.
    report(R"([{"id":61,"com":1,"temperature":25.2,
                "ac":{"valid":true,"temp":25,"mode":1,"fan":2,"st":false,"on":true}}])");
    // 25.2 is shown as 26, so the room temperature is rounded up and not to the nearest degree.
    // "on" true wins over "st" false, hence not off.
    EXPECT_EQ(shown(page), (ACLCDView::State{ACFan::two, ACMode::cool, 25, false, 26, false}));
    // Without "on", "st" false means off. The report has no room temperature either, so the 26
    // from the report before it stays.
    report(R"([{"id":61,"com":1,"ac":{"valid":true,"temp":26,"mode":4,"fan":1,"st":false,"swing":true}}])");
    EXPECT_EQ(shown(page), (ACLCDView::State{ACFan::one, ACMode::heat, 26, true, 26, true}));
    // Not valid, or no map of values: nothing changes.
    report(R"([{"id":61,"com":1,"ac":{"valid":false,"temp":18,"mode":2,"fan":0,"on":true}}])");
    report(R"([{"id":61,"com":1,"ac":{"temp":18,"mode":2,"fan":0,"on":true}}])");
    // Had either report been taken, the temperature would now be 18 and the power on.
    EXPECT_EQ(page->temperature(), 26);
    EXPECT_TRUE(page->off());
    // A value that names no mode: what came before it stays.
    report(R"([{"id":61,"com":1,"ac":{"valid":true,"temp":20,"mode":9,"fan":0,"on":true}}])");
    // The values are taken one after another: temp 20 comes before the unreadable mode 9 and is
    // kept, while "on" comes after it and is not reached, so the page stays off and in mode 4.
    EXPECT_EQ(page->temperature(), 20);
    EXPECT_EQ(page->mode(), 4);
    EXPECT_TRUE(page->off());

    // A phone window puts the display above the controls.
    host->app->resize(480, 800);
    DialogHost::settle();
    EXPECT_FALSE(page->sideBySide());
}

TEST_F(ACPage, MultiModeMovesOnlyToCombinationsWithACodeAndRedrawsOnTheNextReport) {
    // The temperatures are not in order here: 24, 22, 26. Up and down must therefore look for the
    // nearest value with a code, not the neighbouring entry. Codes run from 9000 to 9008 in list
    // order, so f_c_a_26 is 9002 and t_c_a_24 is 9005.
    ac->acButtons = brandButtons({"f_c_a_24", "f_c_a_22", "f_c_a_26", "f_c_2_24", "f_h_a_24", "t_c_a_24", "Power",
                                  "f_u_a_24", "f_c_3_24"});
    ACDialog* page = open();
    ASSERT_TRUE(page->formatOk());
    EXPECT_EQ(page->temperature(), 24);

    // Up jumps to the next temperature with a code, and sends it; the
    // display waits for the board's report.
    click(page->plusButton());
    EXPECT_EQ(page->temperature(), 26);
    const Json up = lastCode();
    EXPECT_EQ(up["data"], Json::parse("[9002,4500,560]"));
    EXPECT_EQ(shown(page).temp, 24) << "no redraw before the report";
    // The com 12 report is what brings the display up to the page's own state, here from 24 to 26.
    boardSent();
    EXPECT_EQ(shown(page).temp, 26);
    click(page->plusButton());
    EXPECT_EQ(page->temperature(), 26) << "nothing above 26";
    click(page->minusButton());
    EXPECT_EQ(page->temperature(), 24);
    click(page->minusButton());
    EXPECT_EQ(page->temperature(), 22);
    click(page->minusButton());
    EXPECT_EQ(page->temperature(), 22);
    // Up twice from 22 goes through 24 to 26, and down once returns to 24, so each step is tried
    // from both sides.
    click(page->plusButton());
    click(page->plusButton());
    EXPECT_EQ(page->temperature(), 26);
    click(page->minusButton());
    // The other speeds, the other modes and the swing have codes at 24 degrees alone, so the steps
    // below mean nothing from another temperature.
    ASSERT_EQ(page->temperature(), 24);

    // Fan: the speeds after the current one, wrapping, the current never
    // tried: auto -> 2 (1 has no code) -> 3 -> auto.
    click(page->fanButton());
    EXPECT_EQ(page->fan(), 2);
    click(page->fanButton());
    EXPECT_EQ(page->fan(), 3);
    click(page->fanButton());
    EXPECT_EQ(page->fan(), 0);
    // Mode: cool -> heat -> unknown -> (auto, dry, fan have none) cool.
    click(page->modeButton());
    // From mode 1, modes 2 and 3 have no entry with fan auto at 24, so the next is 4 by f_h_a_24.
    // Then 5 follows by f_u_a_24, and the search wraps round to 1.
    EXPECT_EQ(page->mode(), 4);
    click(page->modeButton());
    EXPECT_EQ(page->mode(), 5);
    click(page->modeButton());
    EXPECT_EQ(page->mode(), 1);
    // Swing where its code exists: on at cool auto 24, and back.
    click(page->swingButton());
    EXPECT_TRUE(page->swing());
    EXPECT_EQ(lastCode()["swing"], true);
    EXPECT_EQ(lastCode()["data"], Json::parse("[9005,4500,560]"));
    click(page->fanButton());
    // With swing on, a new speed needs a "t" entry of its own. The list has just t_c_a_24, which
    // is the current state, so the fan stays at auto.
    EXPECT_EQ(page->fan(), 0) << "no swing code for another speed";
    click(page->swingButton());
    EXPECT_FALSE(page->swing());
    click(page->plusButton());
    ASSERT_EQ(page->temperature(), 26);
    const std::size_t before = codes();
    click(page->swingButton());
    EXPECT_FALSE(page->swing()) << "no swing code at 26";
    EXPECT_EQ(codes(), before);
    boardSent();
    // The swing press changed neither the page nor the display. The room temperature is still the
    // starting 18, as no report in this test carried one.
    EXPECT_EQ(shown(page), (ACLCDView::State{ACFan::auto_, ACMode::cool, 26, false, 18, false}));
}

TEST_F(ACPage, MultiModeTelegramsAndPower) {
    // One press sequence and the telegram it should end with. When data is null the test checks
    // only that no code went out, and the remaining fields are not read.
    struct Case {
        const char* what;
        std::vector<const char*> buttons;
        std::function<void(ACDialog*)> act;
        const char* data;  // the code sent, or null for nothing sent
        int mode, fan, temp, st;
        bool swing;
    };
    const std::vector<Case> cases = {
        {"power off with the Power entry", {"Power", "t_h_1_20"}, [&](ACDialog* p) { click(p->powerButton()); },
         "[9000,4500,560]", 4, 1, 20, 0, true},
        {"power off without one: the state's code, st 0", {"t_h_1_20"}, [&](ACDialog* p) { click(p->powerButton()); },
         "[9000,4500,560]", 4, 1, 20, 0, true},
        {"power on again: the state's code, st 1", {"Power", "f_d_3_30"},
         [&](ACDialog* p) {
             // The first press sends the Power entry, 9000, and turns the page off. The second
             // sends f_d_3_30, 9001, with st 1, and that last telegram is the one compared.
             click(p->powerButton());
             click(p->powerButton());
         },
         "[9001,4500,560]", 2, 3, 30, 1, false},
        {"a lone code: mode sends it again", {"Power", "f_c_a_16"}, [&](ACDialog* p) { click(p->modeButton()); },
         "[9001,4500,560]", 1, 0, 16, 1, false},
        {"a lone code: up, down, fan and swing send nothing", {"Power", "f_c_a_16"},
         [&](ACDialog* p) {
             // Each of these needs a different entry to move to, and there is none. The mode
             // button differs: its search comes back round to the current mode, so it sends the
             // same code again.
             click(p->plusButton());
             click(p->minusButton());
             click(p->fanButton());
             click(p->swingButton());
         },
         nullptr, 0, 0, 0, 0, false},
        {"an unreadable code counts as none", {"f_c_a_16", "f_c_a_17"},
         [&](ACDialog* p) {
             // Changed after the page has opened, so this also requires that the code is read at
             // the press and not kept from the opening. Without the change, up would move from 16
             // to 17 and send.
             ac->acButtons[1]["data"] = "[1,2]";
             click(p->plusButton());
         },
         nullptr, 0, 0, 0, 0, false},
        {"off while the Power entry is unreadable: the state's code", {"Power", "f_c_a_16"},
         [&](ACDialog* p) {
             // The x is no number, so entry 0 cannot be sent. The page falls back to f_c_a_16,
             // code 9001, still with st 0 because the press turns the unit off.
             ac->acButtons[0]["data"] = "1,x";
             click(p->powerButton());
         },
         "[9001,4500,560]", 1, 0, 16, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ac->acButtons = brandButtons(c.buttons);
        ACDialog* page = open();
        const std::size_t before = codes();
        c.act(page);
        if (!c.data) {
            EXPECT_EQ(codes(), before);
        } else {
            // More than before, not exactly one more: the case that turns the power off and on
            // sends two codes.
            ASSERT_GT(codes(), before);
            const Json t = lastCode();
            EXPECT_EQ(t["data"], Json::parse(c.data));
            EXPECT_EQ(t["ac"], true);
            EXPECT_EQ(t["remoteId"], 2345678);
            EXPECT_EQ(t["mode"], c.mode);
            EXPECT_EQ(t["fan"], c.fan);
            EXPECT_EQ(t["temp"], c.temp);
            EXPECT_EQ(t["st"], c.st);
            EXPECT_EQ(t["swing"], c.swing);
            EXPECT_EQ(t["isRaw"], true);
        }
        // Leaves the page so that the next case opens a new one, whose starting state comes from
        // its own button list.
        host->app->router().back();
        DialogHost::settle();
    }
}

TEST_F(ACPage, MultiModeRemotesWhoseButtonsCannotBeReadShowTheMessage) {
    // The first list has no state at all, the second one a name that does not follow the pattern
    // of the others, such as f_c_a_24. In both, open() still expects the state request to go out.
    for (const auto& names : std::vector<std::vector<const char*>>{{"Power"}, {"Power", "Cool_22_Fan_1"}}) {
        ac->acButtons = brandButtons(names);
        ACDialog* page = open();
        EXPECT_FALSE(page->formatOk());
        ASSERT_NE(page->message(), nullptr);
        EXPECT_EQ(page->message()->text(), "ریموت با فرمت صحیح وارد نشده است");
        EXPECT_EQ(page->display(), nullptr);
        EXPECT_EQ(page->titleLabel()->text(), "Bedroom AC");
        host->app->router().back();
        DialogHost::settle();
    }
}

// The same remote, but taught code by code: acButtons stays empty and an ACCode holds the power
// entries, one code per degree and the presets.
class ACSinglePage : public ACPage {
protected:
    void SetUp() override {
        // Has to come first, since it creates the remote that is filled below and sets isRaw to
        // true, which is turned back here.
        ACPage::SetUp();
        ACCode c;
        c.mode = 4;
        c.fan = 2;
        // Entry 0 is the code for off, entry 1 the one for on.
        c.power = {{100}, {101}};
        // The code for a degree lies at index degree minus 16, and its single value is the degree
        // itself. A sent "[17]" thus shows that index 1 was used.
        for (int t = 16; t <= 32; ++t) c.temp.push_back({t});
        ACButton preset;
        preset.id = 2;
        preset.mode = 1;
        preset.fan = 3;
        preset.temp = 21;
        preset.data = {7, 7, 7};
        c.buttons = {preset};
        ac->code = c;
        ac->isRaw = false;
    }
};

TEST_F(ACSinglePage, PowerTemperaturesAndPresets) {
    ACDialog* page = open();
    ASSERT_FALSE(page->multiMode());
    // Mode and fan come from the taught code and the temperature starts at 16, the lowest degree.
    EXPECT_EQ(shown(page), (ACLCDView::State{ACFan::two, ACMode::heat, 16, false, 18, false}));
    EXPECT_EQ(page->modeButton(), nullptr);

    // Up redraws at once and sends the degree's code, heat and fan 2.
    click(page->plusButton());
    EXPECT_EQ(shown(page).temp, 17);
    Json t = lastCode();
    EXPECT_EQ(t["data"], Json::parse("[17]"));
    EXPECT_EQ(t["mode"], 4);
    EXPECT_EQ(t["fan"], 2);
    EXPECT_EQ(t["temp"], 17);
    EXPECT_EQ(t["st"], 1);
    EXPECT_EQ(t["swing"], false);
    EXPECT_EQ(t["ac"], true);
    click(page->minusButton());
    // The first press goes from 17 to 16. This one cannot go lower, yet it still sends the code
    // for 16.
    click(page->minusButton());
    EXPECT_EQ(page->temperature(), 16);
    EXPECT_EQ(lastCode()["data"], Json::parse("[16]")) << "16 again at the bottom";
    // Sixteen presses reach 32 from 16; the other four stay there and send the code for 32 each
    // time.
    for (int i = 0; i < 20; ++i) click(page->plusButton());
    EXPECT_EQ(page->temperature(), 32);
    EXPECT_EQ(lastCode()["data"], Json::parse("[32]")) << "32 again at the top";

    // Power: off sends entry 0 with st 0; while off, up and down do nothing.
    click(page->powerButton());
    EXPECT_TRUE(shown(page).off);
    EXPECT_EQ(lastCode()["data"], Json::parse("[100]"));
    EXPECT_EQ(lastCode()["st"], 0);
    std::size_t before = codes();
    click(page->plusButton());
    click(page->minusButton());
    EXPECT_EQ(codes(), before);
    EXPECT_EQ(page->temperature(), 32);
    click(page->powerButton());
    EXPECT_EQ(lastCode()["data"], Json::parse("[101]"));
    EXPECT_EQ(lastCode()["st"], 1);

    // A wizard saved early: no code for the degree, nothing sent, the
    // degree still shown.
    ac->code->temp.resize(3);
    // Codes for 16, 17 and 18 are left. Down from 32 shows 31, whose index 15 lies past the end of
    // the list, so there is nothing to send.
    before = codes();
    click(page->minusButton());
    EXPECT_EQ(codes(), before);
    EXPECT_EQ(shown(page).temp, 31);
    // Leaves the off code alone. Turning off still sends 100; turning on finds no entry 1 and
    // sends nothing, but the page counts as on afterwards.
    ac->code->power.resize(1);
    click(page->powerButton());
    EXPECT_EQ(lastCode()["data"], Json::parse("[100]"));
    before = codes();
    click(page->powerButton());
    EXPECT_EQ(codes(), before) << "no on code";
    EXPECT_FALSE(page->off());

    // Preset 2 sends its code with its own values; the shown state stays.
    click(page->presetButton(2));
    t = lastCode();
    EXPECT_EQ(t["data"], Json::parse("[7,7,7]"));
    EXPECT_EQ(t["mode"], 1);
    EXPECT_EQ(t["fan"], 3);
    EXPECT_EQ(t["temp"], 21);
    EXPECT_EQ(t["st"], 1);
    EXPECT_EQ(shown(page).temp, 31);
    EXPECT_EQ(host->stack().depth(), 0);
    // Preset 3 has none: its dialog opens; a long press opens 2's again.
    click(page->presetButton(3));
    auto* d = dynamic_cast<AddACRemoteButtonDialog*>(host->stack().top());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), "Add command 3");
    d->dismiss();
    DialogHost::settle();
    // The right mouse button takes the place of a long press here.
    QTest::mouseClick(page->presetButton(2), Qt::RightButton);
    DialogHost::settle();
    d = dynamic_cast<AddACRemoteButtonDialog*>(host->stack().top());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->titleLabel()->text(), "Add command 2");
}

TEST_F(ACSinglePage, AGuestUsesThePresetsButTeachesNone) {
    user().guest = true;
    ACDialog* page = open();
    click(page->presetButton(2));
    EXPECT_EQ(lastCode()["data"], Json::parse("[7,7,7]"));
    click(page->presetButton(3));
    QTest::mouseClick(page->presetButton(2), Qt::RightButton);
    DialogHost::settle();
    // Covers both presses: the empty preset 3 gives a message instead of its dialog, and the long
    // press on preset 2 opens nothing.
    EXPECT_EQ(host->stack().depth(), 0);
    auto* bar = host->app->snackbars().current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->message(), "Code not defined");
    int created = 0;
    createACRemote(host->app->context(), *ir, *building, host->page(), [&](std::shared_ptr<URRemote>) { ++created; });
    DialogHost::settle();
    EXPECT_EQ(host->stack().depth(), 0) << "no new air conditioner for a guest";
    user().guest = false;
}

TEST_F(ACSinglePage, TheBusyTimeEndsWithTheSendOrFourSecondsOnTheClock) {
    ClockGuard clock(QDateTime::fromSecsSinceEpoch(1700000000));
    // A long raw test goes as a file; the send ends when the board took it.
    auto saved = remoteFileTransfer(mahal::test::engine().session());
    // Collects the end callbacks of the file sends without calling them, so a send stays open
    // until the test ends it itself.
    std::vector<std::function<void(int)>> pending;
    remoteFileTransfer(mahal::test::engine().session()).busy = [](const KnxDevice&, const QString&) { return false; };
    remoteFileTransfer(mahal::test::engine().session()).send = [&](KnxDevice&, const QString&, const QByteArray&, std::function<void(int)> done) {
        pending.push_back(std::move(done));
        return true;
    };
    ac->isRaw = true;
    // 150 values make the preset long enough to go as a file. It therefore shows up in pending and
    // not in codes().
    ac->code->buttons[0].data.assign(150, 560);
    ACDialog* page = open();
    click(page->presetButton(2));
    ASSERT_EQ(pending.size(), 1u) << "the test code went as the file";
    EXPECT_TRUE(page->busy());
    const std::size_t before = codes();
    click(page->powerButton());
    click(page->plusButton());
    EXPECT_EQ(codes(), before) << "power and temperature wait while busy";
    EXPECT_FALSE(page->off());
    // The long press is not offered while the page was drawn busy; a tap is.
    QTest::mouseClick(page->presetButton(2), Qt::RightButton);
    DialogHost::settle();
    EXPECT_EQ(host->stack().depth(), 0);
    click(page->presetButton(2));
    EXPECT_EQ(pending.size(), 2u) << "a tap works while busy";

    // The four seconds are measured on the program's clock, which the test moves by hand: still
    // busy at 3999, over at 4000. busyTick is called directly so that the page looks at the clock
    // without any real waiting.
    Clock::advanceForTest(3999);
    page->busyTick();
    EXPECT_TRUE(page->busy());
    Clock::advanceForTest(1);
    page->busyTick();
    EXPECT_FALSE(page->busy());
    click(page->powerButton());
    EXPECT_TRUE(page->off());

    // The board takes the file: the send's end also ends the busy time.
    ac->code->buttons[0].data.assign(150, 561);
    click(page->presetButton(2));
    // Drops the callbacks collected so far without running them, so the one called below belongs
    // to the newest send.
    pending.clear();
    click(page->presetButton(2));
    ASSERT_FALSE(pending.empty());
    EXPECT_TRUE(page->busy());
    pending.back()(0);
    DialogHost::settle();
    // The clock has not moved since the tap, so the busy time can have ended only through the
    // callback.
    EXPECT_FALSE(page->busy());
    // The replaced send function refers to pending, which ends with this test, so the former
    // functions must be back before then.
    remoteFileTransfer(mahal::test::engine().session()) = saved;
}

TEST_F(ACSinglePage, AClosedPageChangesNothing) {
    ACDialog* page = open();
    // A QPointer turns null by itself when its object is deleted, so it can be asked safely after
    // the page has gone.
    QPointer<ACDialog> gone(page);
    EXPECT_TRUE(ir->onAcState.isSet());
    EXPECT_TRUE(ir->onReply.isSet());
    QTest::mouseClick(host->app->router().currentPage()->findChild<QPushButton*>(QStringLiteral("backButton")),
                      Qt::LeftButton);
    DialogHost::settle();
    // Closing may leave the deletion waiting in the event queue; carrying it out now makes the
    // null check below certain.
    DialogHost::flushDeletes();
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(ir->onAcState.isSet());
    EXPECT_FALSE(ir->onReply.isSet());
    const std::size_t before = sent().size();
    // Brings both kinds of report the page listened to. With the two callbacks cleared, neither
    // can reach the deleted page or cause a new telegram.
    report(R"([{"id":61,"com":1,"ac":{"valid":true,"temp":25,"mode":1,"fan":2,"on":true}},{"id":61,"com":12}])");
    EXPECT_EQ(sent().size(), before);
}

// Needs no login and no page: faceOf turns a state into rows and texts, which can be compared
// without drawing. The last part draws the view to check its colours and direction.
TEST(ACDisplay, TheRowsTheyShowAndTheirOpacities) {
    using S = ACLCDView::State;
    auto lit = [](const std::vector<ACLCDView::Mark>& row) {
        std::vector<bool> out;
        for (const auto& m : row) out.push_back(m.lit);
        return out;
    };
    ACLCDView::Face f = ACLCDView::faceOf(S{ACFan::two, ACMode::heat, 23, false, 21, true});
    // The row is the label, cool, dry, fan, heat and auto, so heat lights index 4 beside the
    // label. The fan row below is the label, auto, 1, 2 and 3, so speed two lights index 3.
    EXPECT_EQ(lit(f.modeRow), (std::vector<bool>{true, false, false, false, true, false}));
    EXPECT_EQ(f.modeRow[0].text, "Mode");
    EXPECT_EQ(f.modeRow[1].icon, Icon::ac_unit);
    EXPECT_EQ(f.modeRow[2].icon, Icon::water_drop);
    EXPECT_EQ(f.modeRow[4].icon, Icon::wb_sunny);
    EXPECT_EQ(f.modeRow[5].text, "Auto");
    EXPECT_EQ(f.roomText, "21 °c");
    EXPECT_EQ(f.setText, "23");
    EXPECT_TRUE(f.unitColumn);
    EXPECT_TRUE(f.swingLit);
    EXPECT_EQ(f.unitText, "°C");
    EXPECT_EQ(lit(f.fanRow), (std::vector<bool>{true, false, false, true, false}));
    EXPECT_EQ(f.fanRow[1].text, "Auto");
    EXPECT_FALSE(f.fanRow[1].segments);
    EXPECT_TRUE(f.fanRow[2].segments) << "1 to 3 in seven segments";

    f = ACLCDView::faceOf(S{ACFan::auto_, ACMode::fan, 23, false, std::nullopt, false});
    EXPECT_EQ(f.setText, "") << "no set temperature in fan mode";
    EXPECT_EQ(f.unitText, " ");
    EXPECT_FALSE(f.roomText);
    EXPECT_FALSE(f.swingLit);
    f = ACLCDView::faceOf(S{ACFan::three, ACMode::auto_, 23, true, std::nullopt, false});
    // OFF takes the place of the degrees and the unit column goes, but the mode row still marks
    // auto.
    EXPECT_EQ(f.setText, "OFF");
    EXPECT_FALSE(f.unitColumn);
    EXPECT_EQ(lit(f.modeRow), (std::vector<bool>{true, false, false, false, false, true}));
    f = ACLCDView::faceOf(S{ACFan::one, ACMode::unknown, 20, false, std::nullopt, false});
    EXPECT_EQ(lit(f.modeRow), (std::vector<bool>{true, false, false, false, false, false})) << "unknown lights none";

    const ThemeManager& t = DialogOverlay::theme();
    // The alpha is out of 255: 0.54 times 255 is 137.7, giving 138, and 0.12 times 255 is 30.6,
    // giving 31.
    EXPECT_EQ(t.acDisplayLit, QColor(0, 0, 0, 138)) << "black at 54 %";
    EXPECT_EQ(t.acDisplayDim, QColor(0, 0, 0, 31)) << "black at 12 %";
    EXPECT_EQ(t.acDisplayCard, QColor(113, 121, 82));
    EXPECT_EQ(t.acDisplayRoomCard, QColor(29, 29, 29));

    // Drawn left to right whatever the language: the same picture in a
    // right-to-left window, the room card at the left.
    auto picture = [](Qt::LayoutDirection direction) {
        QWidget window;
        window.setLayoutDirection(direction);
        // The window is its parent and deletes it on return. The image is taken with grab, so
        // nothing has to be shown on screen.
        auto* d = new ACLCDView(S{ACFan::two, ACMode::cool, 24, false, 22, false}, &window);
        d->resize(250, 250);
        return d->grab().toImage();
    };
    const QImage ltr = picture(Qt::LeftToRight);
    EXPECT_EQ(ltr, picture(Qt::RightToLeft));
    // x is 250 times 0.07, 17.5, cut to 17, at half the height: a point inside the room card when
    // it stands at the left.
    const QRgb room = ltr.pixel(int(250 * 0.07), 125);
    EXPECT_EQ(QColor(room).rgb(), t.acDisplayRoomCard.rgb());
    EXPECT_EQ(QColor(ltr.pixel(125, 3)).rgb(), t.acDisplayCard.rgb());
}

}  // namespace
}  // namespace mahal::test
