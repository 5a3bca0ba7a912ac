// The sensor and key pages of an output's dialog, on a group of two
// dimmers: values shown are the master's, each change goes to every driven
// dimmer in its own bridge command, the warnings when nothing is linked, and
// no page when the building has no candidates.
#include "ui/dialogs/dialog_host.h"

#include "model/building.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "model/user.h"
#include "protocol/command.h"
#include "services/user_messages.h"
#include "support/model_support.h"
#include "support/world.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_link_pages.h"
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

using namespace mahal;
using test::DialogHost;

namespace {

// Works the two link pages inside an open item dialog and checks both the telegrams their buttons
// send and the labels they show. The user comes from JSON, the fixture logs it in, and the pages
// reach its two dimmers through callbacks: one reads the first dimmer's link, another sends to
// both. Telegrams end up in the recording sender, while labels change when a test hands a report
// to the dimmers. logIn() must come first, since the page options read the building and dimmers it
// fills in.
std::shared_ptr<User> user(bool withCandidates) {
    Json j = Json::parse(R"({"id": 12, "mobile": "09123456789",
      "versions": [{"id": 1, "persian_name": "a", "type_name": "Gateway", "communication_mode": "ip"}],
      "itemTypes": [{"id": 3, "name": "Dimmer", "persian_name": "d", "dt": 1, "ot": 2, "log": 0},
                    {"id": 7, "name": "Key", "persian_name": "k", "dt": 1, "ot": 7, "log": 0},
                    {"id": 8, "name": "Pir", "persian_name": "p", "dt": 1, "ot": 8, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "version": 4,
        "devices": [{"id": 7, "uid": "M7", "address": 4353, "version_id": 1}],
        "items": [{"id": 40, "name": "Hall", "building_id": 5, "device_id": 7, "item_type_id": 3},
                  {"id": 41, "name": "Desk", "building_id": 5, "device_id": 7, "item_type_id": 3}]}]})");
    // Appended after the dimmers, so items 0 and 1 remain the ones logIn() casts to Dimmer.
    if (withCandidates) {
        j["buildings"][0]["items"].push_back(Json::parse(
            R"({"id": 50, "name": "Door key", "title": "Door key", "building_id": 5, "device_id": 7, "item_type_id": 7})"));
        j["buildings"][0]["items"].push_back(Json::parse(
            R"({"id": 60, "name": "Motion", "title": "Motion", "building_id": 5, "device_id": 7, "item_type_id": 8})"));
    }
    return std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release());
}

class LinkPagesTest : public ::testing::Test {
protected:
    // Called by the test instead of SetUp(), because the building differs from test to test. It
    // appends to dimmers without clearing, so it is meant to run once per test.
    void logIn(bool withCandidates) {
        login = std::make_unique<test::LoggedIn>(user(withCandidates));
        building = login->user().buildings[0].get();
        for (int i = 0; i < 2; ++i) dimmers.push_back(std::dynamic_pointer_cast<Dimmer>(building->items[i]));
    }
    SensorLinkOptions sensorOptions() {
        // The getter holds its own shared pointer to the master, while the two senders capture the
        // fixture and must not outlive it. Needs logIn() first, as dimmers[0] is read here.
        auto master = dimmers[0];
        return {.building = building,
                .sensor = [master] { return Sensor(master->sensor); },
                .sendToEach =
                    [this](const SensorChange& c) {
                        for (auto& d : dimmers) d->sendSetSensorCommand(c);
                    },
                // The dimmer toggles each dimmer from its own state.
                .toggleStatus =
                    [this] {
                        // The change names just the status. With the dimmers reported at 1 and 0,
                        // the calls carry 0 and 1.
                        for (auto& d : dimmers) d->sendSetSensorCommand({.status = d->sensor.st == 0});
                    }};
    }
    // One element per bridge command, each being that command's packet array: sent()[1][0] is the
    // first packet of the second command.
    std::vector<Json> sent() const {
        std::vector<Json> out;
        for (const auto& s : sender.ofType(CommandTypes::COMM_BR_SEND_TELEGRAM)) out.push_back(s.json["packets"]);
        return out;
    }

    // A pointer, because the user depends on the argument of logIn().
    std::unique_ptr<test::LoggedIn> login;
    test::RecordingSender sender;
    // Borrowed from the logged-in user; null until logIn() has run.
    Building* building = nullptr;
    std::vector<std::shared_ptr<Dimmer>> dimmers;
};

TEST_F(LinkPagesTest, TheSensorPageShowsTheMastersLinkAndSendsToEveryDimmer) {
    logIn(true);
    DialogHost host({1024, 700}, Language::En);
    std::vector<QString> warnings;
    mahal::test::engine().messages().setSnackbarSink([&](const QString&, const QString& m) {
        warnings.push_back(m);
        return true;
    });
    LinkPage sensor = sensorLinkPage(mahal::test::engine().messages(), sensorOptions(), nullptr);
    LinkPage key = keyLinkPage({.building = building,
                                .keyId = [this] { return dimmers[0]->keyId; },
                                .sendToEach =
                                    [this](std::int64_t id) {
                                        for (auto& d : dimmers) d->sendSetKey(id);
                                    }},
                               nullptr);
    ASSERT_TRUE(sensor.page && key.page);
    auto* d = host.open<ItemDialog>(
        mahal::test::shell(),
        ItemDialog::Options{.item = dimmers[0], .face = new QWidget, .pages = {sensor.page, key.page}});
    // Both refreshes hang on the master, so one report to dimmer 40 updates the labels of both
    // pages.
    d->watch(*dimmers[0], sensor.refresh);
    d->watch(*dimmers[0], key.refresh);
    // The order of the entries is part of what the test relies on: status, sensor chooser,
    // timeout.
    ItemDialogButton* status = sensor.entries[0];
    ItemDialogButton* chooser = sensor.entries[1];
    ItemDialogButton* timeout = sensor.entries[2];
    EXPECT_EQ(chooser->label(), QStringLiteral("No sensor"));
    // The trailing button removes the link, so it is hidden while there is none. isVisibleTo()
    // asks relative to the chooser, whatever page is on view.
    EXPECT_FALSE(chooser->trailing()->isVisibleTo(chooser));
    EXPECT_EQ(key.entries[0]->label(), QStringLiteral("No key"));

    // Nothing linked: the status and the timeout only warn.
    QTest::mouseClick(status->button(), Qt::LeftButton);
    QTest::mouseClick(timeout->button(), Qt::LeftButton);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(warnings, (std::vector<QString>{QStringLiteral("Please select a sensor first"),
                                              QStringLiteral("Please change the sensor state to active first")}));

    // Choosing the motion sensor: one SET_SENSOR per dimmer.
    QTest::mouseClick(chooser->button(), Qt::LeftButton);
    DialogHost::settle();
    auto* picker = dynamic_cast<PickerDialog<NameValue>*>(host.stack().top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Select sensor"));
    // Of the four items just the motion sensor qualifies; the dimmers and the door key are left
    // out.
    ASSERT_EQ(picker->choices().size(), 1);
    EXPECT_EQ(picker->choices()[0]->text(), QStringLiteral("Motion"));
    QTest::mouseClick(picker->choices()[0], Qt::LeftButton);
    DialogHost::settle();
    ASSERT_EQ(sent().size(), 2u);
    // The picker supplied a sensor, yet the packet holds a complete link: active, timeout 10000,
    // brightness 100 and 0.
    EXPECT_EQ(sent()[0],
              Json::parse(R"([{"id":40,"com":13,"sen":{"id":60,"st":1,"timeout":10000,"on_br":100,"off_br":0}}])"));
    EXPECT_EQ(sent()[1][0]["id"], 41);
    EXPECT_EQ(chooser->label(), QStringLiteral("No sensor"));  // until the board reports

    // The boards report; the page shows the master's link.
    dimmers[0]->onUpdateItem(
        Json::parse(R"({"id":40,"keyId":50,"sen":{"id":60,"st":1,"timeout":60000,"on_br":90,"off_br":5}})"));
    // Its status differs from the master's, which lets the tap below show that each dimmer flips
    // its own state.
    dimmers[1]->onUpdateItem(Json::parse(R"({"id":41,"sen":{"id":60,"st":0,"timeout":60000,"on_br":90,"off_br":5}})"));
    EXPECT_EQ(chooser->label(), QStringLiteral("Motion"));
    EXPECT_TRUE(chooser->trailing()->isVisibleTo(chooser));
    EXPECT_EQ(key.entries[0]->label(), QStringLiteral("Door key"));
    // The dimmer's status tap flips each dimmer's own state.
    sender.sent.clear();
    QTest::mouseClick(status->button(), Qt::LeftButton);
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[0][0]["sen"]["st"], 0);
    EXPECT_EQ(sent()[1][0]["sen"]["st"], 1);
    // The timeout picker opens on the current timeout; its answer goes to both.
    sender.sent.clear();
    QTest::mouseClick(timeout->button(), Qt::LeftButton);
    DialogHost::settle();
    auto* time = dynamic_cast<PersianTimePickerDialog*>(host.stack().top());
    ASSERT_NE(time, nullptr);
    // The timeout is in milliseconds: 60000 is one minute.
    EXPECT_EQ(time->time()->m, 1);
    // Closed without an answer, so it adds nothing to the four commands counted below.
    host.stack().closeTop();
    // Removing the sensor and the key.
    QTest::mouseClick(static_cast<QToolButton*>(chooser->trailing()), Qt::LeftButton);
    QTest::mouseClick(static_cast<QToolButton*>(key.entries[0]->trailing()), Qt::LeftButton);
    ASSERT_EQ(sent().size(), 4u);
    // Removal sends id 0 and puts status and timeout back to 1 and 10000, but keeps the reported
    // brightness 90 and 5. The sensor button was clicked first, so its two commands precede those
    // for the key.
    EXPECT_EQ(sent()[0][0]["sen"], Json::parse(R"({"id":0,"st":1,"timeout":10000,"on_br":90,"off_br":5})"));
    EXPECT_EQ(sent()[2], Json::parse(R"([{"id":40,"com":5,"keyId":0}])"));
    EXPECT_EQ(sent()[3], Json::parse(R"([{"id":41,"com":5,"keyId":0}])"));
}

TEST_F(LinkPagesTest, ABuildingWithoutCandidatesHasNoPages) {
    logIn(false);
    EXPECT_EQ(sensorLinkPage(mahal::test::engine().messages(), sensorOptions(), nullptr).page, nullptr);
    // An empty sendToEach will do, since no button of these pages is pressed.
    EXPECT_EQ(
        keyLinkPage({.building = building, .keyId = [] { return std::int64_t{0}; }, .sendToEach = {}}, nullptr).page,
        nullptr);
    // The fan's key page is always there.
    LinkPage always = keyLinkPage(
        {.building = building, .keyId = [] { return std::int64_t{0}; }, .sendToEach = {}, .alwaysShown = true},
        nullptr);
    EXPECT_NE(always.page, nullptr);
    // It has no parent and was not put into a dialog, so the test has to delete it.
    delete always.page;
}

}  // namespace
