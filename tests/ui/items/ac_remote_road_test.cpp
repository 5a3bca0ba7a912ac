// The air conditioners against the board peer, on the local road and
// through the broker: the page asks for the state on opening and shows the
// board's answer ("valid", "on" deciding over "st", the room temperature);
// each control's telegram reaches the board with the air-conditioner flag,
// the remote's id as a number, the mode and fan indexes, the temperature,
// st and swing (the board's next state answer holds them), and the board's
// com 12 redraws the page; the wizard learns from the board's captures and
// every close leaves the board not learning.
#include "ui/items/transmitter_on_both_roads.h"

#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "peers/board_remote.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/universal_remote/ac_dialog.h"
#include "ui/items/universal_remote/ac_lcd_view.h"
#include "ui/items/universal_remote/ac_remote_dialogs.h"
#include "ui/items/universal_remote/ur_layout_view.h"

#include <QPushButton>
#include <QTest>

namespace mahal::test {
namespace {

class ACOnBothRoads : public TransmitterOnBothRoads {
protected:
    void SetUp() override {
        TransmitterOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        ac = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 161, QStringLiteral("AC"));
        ac->id = QStringLiteral("2345679");
        ac->viewType = 9;
        ac->ac = true;
        ac->isRaw = true;
        Json buttons = Json::array({Json{{"name", "Power"}, {"data", "1,1,1"}}});
        for (const char* n : {"f_c_a_24", "f_c_a_26", "f_c_2_24", "f_h_2_24", "t_h_2_24"})
            buttons.push_back({{"name", n}, {"data", "9000,4500,560"}});
        ac->acButtons = buttons;
        building->remotes->remotes.push_back(ac);
    }

    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    ACDialog* openPage(DialogHost& host) {
        openACPage(host.app->context(), ac, *building, host.page());
        DialogHost::settle();
        return qobject_cast<ACDialog*>(host.app->router().currentPage());
    }

    std::shared_ptr<URRemote> ac;
};

TEST_P(ACOnBothRoads, ThePageFollowsTheBoardsStateAndItsTelegramsReachTheBoard) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    ACDialog* page = openPage(host);
    ASSERT_NE(page, nullptr);
    // The board knows no code yet: cool 24, off; the room at 23.4.
    ASSERT_TRUE(waitFor([&] { return page->display()->state().realTemp == 24; }));
    EXPECT_EQ(page->display()->state(), (ACLCDView::State{ACFan::auto_, ACMode::cool, 24, true, 24, false}));

    // Each control, the state the board then holds, and the page redrawn
    // by the board's com 12.
    struct Step {
        const char* what;
        std::function<QWidget*()> control;
        int mode, fan, temp, st;
        bool swing;
    };
    const std::vector<Step> steps = {
        {"on", [&] { return page->powerButton(); }, 1, 0, 24, 1, false},
        {"up to 26", [&] { return page->plusButton(); }, 1, 0, 26, 1, false},
        {"down to 24", [&] { return page->minusButton(); }, 1, 0, 24, 1, false},
        {"fan 2", [&] { return page->fanButton(); }, 1, 2, 24, 1, false},
        {"heat", [&] { return page->modeButton(); }, 4, 2, 24, 1, false},
        {"swing", [&] { return page->swingButton(); }, 4, 2, 24, 1, true},
        {"off with Power", [&] { return page->powerButton(); }, 4, 2, 24, 0, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ir->progress = UniversalRemote::Idle;
        click(s.control());
        ASSERT_TRUE(waitFor([&] { return ir->progress == UniversalRemote::Confirmed; }));
        // The board's com 12 redrew the page with the state it now shows.
        const ACLCDView::State shown = page->display()->state();
        EXPECT_EQ(shown.temp, s.temp);
        EXPECT_EQ(int(shown.mode), s.mode);
        EXPECT_EQ(int(shown.fan), s.fan);
        EXPECT_EQ(shown.off, s.st == 0);
        EXPECT_EQ(shown.swing, s.swing);
    }

    // Asking again shows the state the board kept from the last telegram:
    // the remote's id, st 0, heat, fan 2, 24, swing.
    std::vector<Json> states;
    QObject owner;
    ir->onAcState.set(&owner, [&](const Json& a) { states.push_back(a); });
    ir->sendURRemoteStateRequest(ac->numericId());
    ASSERT_TRUE(waitFor([&] { return !states.empty(); }));
    EXPECT_EQ(states[0]["remoteId"], 2345679);
    EXPECT_EQ(states[0]["st"], false);
    EXPECT_EQ(states[0]["mode"], 4);
    EXPECT_EQ(states[0]["fan"], 2);
    EXPECT_EQ(states[0]["temp"], 24);
    EXPECT_EQ(states[0]["swing"], true);
    EXPECT_EQ(states[0]["valid"], true);
}

TEST_P(ACOnBothRoads, OnDecidesOverStInTheBoardsAnswer) {
    logIn();
    onBoard<bool>([](BoardRemote& b) {
        b.setAcState(161, Json{{"remoteId", 2345679}, {"st", false}, {"on", true}, {"mode", 4}, {"fan", 1}, {"temp", 27},
                               {"swing", false}});
        return true;
    });
    DialogHost host({1024, 700}, Language::En);
    ACDialog* page = openPage(host);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->temperature() == 27; }));
    EXPECT_FALSE(page->off());
    EXPECT_EQ(page->display()->state(), (ACLCDView::State{ACFan::one, ACMode::heat, 27, false, 24, false}));
    // A state the board marks not valid changes nothing.
    onBoard<bool>([](BoardRemote& b) {
        b.setAcState(161, Json{{"valid", false}, {"st", true}, {"mode", 1}, {"fan", 0}, {"temp", 18}});
        return true;
    });
    ir->sendURRemoteStateRequest(ac->numericId());
    ir->sendCode(*ac, {5}, true, {.keyId = 1});  // its com 12 comes after the state
    ASSERT_TRUE(waitFor([&] { return ir->progress == UniversalRemote::Confirmed; }));
    EXPECT_EQ(page->temperature(), 27);
}

TEST_P(ACOnBothRoads, TheWizardLearnsFromTheBoardsCapturesAndStopsLearningOnClose) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    auto fresh = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 161, QStringLiteral("New AC"));
    fresh->deepLearn = true;
    auto* w = host.open<AddACRemoteDialog>(mahal::test::engine().messages(), *ir, fresh, *building);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitFor([&] { return boardLearning(); }));
    click(w->choices()[0]);
    DialogHost::settle();
    click(w->choices()[1]);
    DialogHost::settle();
    ASSERT_EQ(w->step(), LearnSteps::PowerOff);
    auto press = [&](std::int64_t value) {
        const std::size_t before = fresh->code->power.size() + fresh->code->temp.size();
        sendItemReport(peerA->logic()->remoteReports([&](BoardRemote& b) {
            return b.captureReports(161, std::vector<std::int64_t>(80, value), 2);
        }));
        return waitFor([&] { return fresh->code->power.size() + fresh->code->temp.size() > before; });
    };
    ASSERT_TRUE(press(1));
    ASSERT_TRUE(press(2));
    ASSERT_TRUE(press(17));
    EXPECT_EQ(w->step(), LearnSteps::TempSet);
    EXPECT_EQ(w->temp(), 18);
    EXPECT_EQ(fresh->code->power.size(), 2u);
    EXPECT_EQ(fresh->code->temp.size(), 2u);
    EXPECT_EQ(fresh->code->temp[1], std::vector<std::int64_t>(80, 17));
    EXPECT_TRUE(fresh->isRaw);
    QTest::keyClick(w, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return !boardLearning(); }));
    EXPECT_EQ(host.stack().depth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, ACOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
