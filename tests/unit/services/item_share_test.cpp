// Item sharing between two applications on one real mosquitto, each with its
// main and backup connection, against the account-server peer: the offer,
// the "requested" round trip, the receive flow's three steps and the save.
#include "account_fixture.h"

#include "comm/mqtt/mqtt_client.h"
#include "comm/mqtt/mqtt_server.h"
#include "core/l10n/texts_sharing.h"
#include "model/building.h"
#include "model/item.h"
#include "peers/share_topic_watcher.h"
#include "services/item_share_controller.h"
#include "support/loopback.h"
#include "support/mosquitto_broker.h"

#include <QProcess>
#include <functional>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace mahal;
using namespace mahal::test;

namespace {

// Upper limit handed to waitFor for steps that depend on the broker or the account server, such as
// four connections coming up or a list arriving. It bounds a positive wait only; checks that
// nothing happens use a short fixed QTest::qWait instead.
constexpr int kWait = 15000;

// Main and backup both point at the same broker, so each MQTTServer opens two clients there and
// hears a message on a subscribed topic twice. Counts in the tests rest on this: offerListens
// waits for two more hearings, and one answered ask puts two lists on the wire.
Json shareBrokerSettings(const MosquittoBroker& broker) {
    Json server = Json{{"url", toStd(broker.host())}, {"port", broker.port()}, {"username", ""}, {"password", ""}};
    const Json wss = Json{{"url", "127.0.0.1"}, {"port", 1}};
    return Json{{"version", 3}, {"mqtt", server}, {"wss", wss}, {"mqtt_backup", server}, {"wss_backup", wss}};
}

// The fixture user with a source building (11: three items in two regions)
// and a destination building (12: two regions, no items).
void addSharingWorld(nlohmann::ordered_json& user) {
    // The item rows added below refer to this type through item_type_id 1, so both have to be in
    // the user before it is synchronised.
    user["itemTypes"].push_back({{"id", 1}, {"name", "light"}, {"persian_name", "چراغ"}, {"dt", 0}, {"ot", 1}, {"log", 0}});
    for (auto& b : user["buildings"]) {
        if (b["id"] == 11) {
            // Item 53 is placed in region 42, so the region is added along with it. Region 41 and
            // item 51 come from the base fixture; with 52 and 53 appended after it, the offer's
            // order is 51, 52, 53, which the expected save bodies spell out.
            b["regions"].push_back({{"id", 42}, {"floor_id", 31}, {"name", "آشپزخانه"}, {"x", 0.5}, {"y", 0.5}});
            b["items"].push_back({{"id", 52}, {"building_id", 11}, {"region_id", 41}, {"item_type_id", 1},
                                  {"device_id", 21}, {"on", 1}, {"name", "چراغ سقف"}});
            b["items"].push_back({{"id", 53}, {"building_id", 11}, {"region_id", 42}, {"item_type_id", 1},
                                  {"device_id", 21}, {"on", 1}, {"name", "چراغ کابینت"}});
        }
        if (b["id"] == 12) {
            // Building 12's floors and regions are replaced, not appended to. The order of the
            // regions matters: tests take regions.front() as 61 and regions.back() as 62.
            b["floors"] = {{{"id", 32}, {"name", "اول"}, {"image", ""}}};
            b["regions"] = {{{"id", 61}, {"floor_id", 32}, {"name", "اتاق کار"}, {"x", 0.2}, {"y", 0.2}},
                            {{"id", 62}, {"floor_id", 32}, {"name", "سالن"}, {"x", 0.6}, {"y", 0.6}}};
        }
    }
}

}  // namespace

// Two applications are modelled inside one process: offerer and receiver share the test engine's
// login and messages and differ only in the MQTTServer they use. Anything passing between them
// therefore has to cross the broker, where the watcher listens as a third party, unless a test
// calls listenToMqtt itself.
class ItemSharing : public AccountFixture {
protected:
    // The order matters. The broker must run before its settings are handed out, and the sharing
    // world must be on the account server before the login and the synchronisation, or
    // building(11) and building(12) would lack their items and regions.
    void SetUp() override {
        AccountFixture::SetUp();
        ASSERT_TRUE(broker.start()) << broker.error().toStdString();
        useBroker(broker);
        addSharingWorld(server->syncUser);
        logInDirectly();
        ASSERT_TRUE(sync());
        for (MQTTServer* s : {&roadA, &roadB}) {
            s->initialize(shareBrokerSettings(broker));
            ASSERT_EQ(s->clients().size(), 2u);
        }
        // All four clients must be connected before a test starts. With only one up, a message
        // would be heard once instead of twice and the counts would not hold.
        ASSERT_TRUE(waitFor([&] {
            for (MQTTServer* s : {&roadA, &roadB})
                for (MqttClient* c : s->clients())
                    if (!c->isConnected()) return false;
            return true;
        }, kWait));
        QString error;
        watcher = std::make_unique<ShareTopicWatcher>(QStringLiteral("127.0.0.1"), broker.port(), broker.caFile());
        ASSERT_TRUE(watcher->start(&error)) << error.toStdString();
        // Messages shown while logging in and synchronising are dropped, so that a later shown()
        // can only match what the test itself caused.
        messages.clear();
    }
    void TearDown() override {
        // googletest runs TearDown even after a failed ASSERT in SetUp, and the watcher is created
        // near its end, so it may still be null here.
        if (watcher) watcher->stop();
        roadA.stopListening();
        roadB.stopListening();
        AccountFixture::TearDown();
    }

    // The building is looked up again on every call through the current user, so an assertion made
    // after a synchronisation reads the synchronised data and not a reference kept from before.
    Building& building(std::int64_t id) {
        Building* b = test::engine().auth().user()->findBuilding(id);
        EXPECT_NE(b, nullptr);
        return *b;
    }
    // Offers all items of building 11 under the given code. A controller holds one offer per
    // source building, so inserting a second result of this method replaces the first, even with a
    // different code.
    ShareOffer offerOfSource(const QString& code) {
        ShareOffer o;
        o.shareCode = code;
        o.sourceBuildingId = 11;
        for (const auto& item : building(11).items) o.items.push_back(item);
        return o;
    }
    // Filters what the watcher heard by topic and, unless the text is empty, by the decoded text
    // as well. The order of hearing is kept, so front() is the earliest match.
    std::vector<ShareTopicWatcher::Heard> heardOn(const QString& topic, const QString& text = {}) const {
        std::vector<ShareTopicWatcher::Heard> out;
        for (const auto& h : watcher->heard())
            if (h.topic == topic && (text.isEmpty() || h.text() == text)) out.push_back(h);
        return out;
    }
    // Everything but "requested" counts as a list here, including the "[]" probes of offerListens
    // and malformed texts. Clear the watcher before counting answers if such texts were published
    // on the same topic.
    std::vector<ShareTopicWatcher::Heard> listsOn(const QString& topic) const {
        std::vector<ShareTopicWatcher::Heard> out;
        for (const auto& h : heardOn(topic))
            if (h.text() != QStringLiteral("requested")) out.push_back(h);
        return out;
    }
    // Publishes an empty list on the topic until both of the offerer's
    // connections hear it: its subscriptions are then in place on the
    // broker. (An ask would end the offer.)
    // heardThere: how often the offering side heard "[]" on the topic so far,
    // when it is another process (none: roadA).
    bool offerListens(const QString& topic, std::function<int()> heardThere = {}) {
        int heard = 0;
        // Context object of the connection below. It dies when the method returns and takes the
        // connection with it, so the lambda cannot run later against the local counter it captures
        // by reference.
        QObject scope;
        QObject::connect(&roadA, &MQTTServer::shareItemMessage, &scope, [&](const QString& t, const QString& text) {
            if (t == topic && text == QStringLiteral("[]")) ++heard;
        });
        auto count = [&] { return heardThere ? heardThere() : heard; };
        for (int round = 0; round < 30; ++round) {
            // The target is relative to the count at the start of the round: with 4 heard so far,
            // 6 are needed. The probe is published anew in each round because a message sent
            // before the subscription is in place is not delivered afterwards.
            const int before = count();
            watcher->publishText(topic, QStringLiteral("[]"));
            if (waitFor([&] { return count() >= before + 2; }, 500)) {
                // Leaves time for remaining copies of the probe to reach the watcher before its
                // record is cleared. A copy arriving later would show up in listsOn as if the
                // offerer had answered.
                QTest::qWait(100);
                watcher->clear();
                return true;
            }
        }
        return false;
    }
    // Region ids in list order, where 0 means that no region has been chosen yet. A controller
    // without any list and one with an empty list both give an empty vector.
    std::vector<std::int64_t> regionsOf(const ItemShareController& c) const {
        std::vector<std::int64_t> out;
        if (c.receivedItems())
            for (const auto& e : *c.receivedItems()) out.push_back(e.regionId);
        return out;
    }
    // Step 1 of the receiver: the code typed, the button's busy flag, submit.
    void requestList(const QString& code) {
        // The reset comes first because it returns the flow to step 1 and empties the code; submit
        // acts on the current step, and only at step 1 does it ask for a list.
        receiver.reset();
        receiver.shareCode = code;
        receiver.setBusy(true);
        receiver.submit(building(12));
    }

    MosquittoBroker broker;
    // Both MQTTServer objects are declared before the controllers that are given their addresses.
    // Members are destroyed in reverse order, so the controllers go first and never outlive their
    // connections.
    MQTTServer roadA{test::engine().settings()};  // the offering application
    MQTTServer roadB{test::engine().settings()};  // the receiving one
    ItemShareController offerer{test::engine().auth(), test::engine().messages(), &roadA};
    ItemShareController receiver{test::engine().auth(), test::engine().messages(), &roadB};
    // Null until SetUp has seen all the connections come up.
    std::unique_ptr<ShareTopicWatcher> watcher;
};

// Follows one offer through the whole flow: the list arrives, regions are chosen, the code is
// asked for and the save is confirmed. Each submit call is the same method and does what the
// current step requires, so the parts of this test depend on each other's order.
TEST_F(ItemSharing, AListReachesStepTwoTheRegionsAreGivenAndTheSaveSynchronises) {
    const QString code = QStringLiteral("1765880000");
    const QString topic = QStringLiteral("ShareItem/1765880000");
    offerer.insertItems(offerOfSource(code));
    ASSERT_TRUE(offerListens(topic));

    requestList(code);
    ASSERT_TRUE(waitFor([&] { return receiver.step() == AddSharedItemStep::step2; }, kWait));
    EXPECT_FALSE(receiver.busy());
    // The awaited code is cleared once a list has been accepted. That is what makes the receiver
    // ignore the second copy and any later list on the topic.
    EXPECT_EQ(receiver.awaitedCode(), QString());

    // On the wire: "requested" and the list, Base64 at QoS 2, not retained;
    // the list is the offer's items in order.
    ASSERT_TRUE(waitFor([&] { return !heardOn(topic, QStringLiteral("requested")).empty() && !listsOn(topic).empty(); }));
    const auto asked = heardOn(topic, QStringLiteral("requested")).front();
    // heardOn matches the decoded text, so the raw payload is compared separately to pin down the
    // encoding on the wire.
    EXPECT_EQ(asked.payload, QByteArrayLiteral("cmVxdWVzdGVk"));
    EXPECT_EQ(asked.qos, 2);
    EXPECT_FALSE(asked.retained);
    const auto list = listsOn(topic).front();
    EXPECT_EQ(list.qos, 2);
    EXPECT_FALSE(list.retained);
    Json expected = Json::array();
    for (const auto& item : building(11).items) expected.push_back(item->toJson());
    // The dumped strings are compared, so the order of the items and the order of keys within each
    // item both have to match.
    EXPECT_EQ(list.text().toStdString(), expected.dump());

    // Every entry came without a region, in the offer's order.
    ASSERT_TRUE(receiver.receivedItems());
    ASSERT_EQ(receiver.receivedItems()->size(), 3u);
    EXPECT_EQ(regionsOf(receiver), (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_EQ(receiver.receivedItems()->at(1).item->id, 52);
    EXPECT_EQ(receiver.receivedItems()->at(1).name, QStringLiteral("چراغ سقف"));

    // The ask was answered once (the list goes out on both of the
    // offerer's connections) and the offer ended with it: a later ask gets
    // nothing, and a copy of the list undoes no edit.
    EXPECT_EQ(offerer.offerOf(11), nullptr);
    EXPECT_FALSE(roadA.extraTopics().contains(topic));
    const Item& second = *receiver.receivedItems()->at(1).item;
    const Region* study = building(12).regions.front().get();
    receiver.editItem(second, QStringLiteral("چراغ مهمان"), study, false);
    // Gives the second copy of the list time to reach the receiver after the edit. If it were
    // taken, the region just chosen would fall back to 0 and the new name would be lost.
    QTest::qWait(200);
    // Two copies mean one answer, sent once on each of the offerer's connections. The ask may also
    // reach both connections, and answering each arrival would give more than two.
    EXPECT_EQ(listsOn(topic).size(), 2u);
    watcher->clear();
    watcher->publishText(topic, QStringLiteral("requested"));
    // Handed to the receiver directly, without the broker, so the repeated list is certain to
    // arrive. No code is awaited any more, so the regions stay 0, 61, 0.
    receiver.listenToMqtt(topic, QString::fromStdString(expected.dump()));
    QTest::qWait(300);
    EXPECT_TRUE(listsOn(topic).empty());
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step2);
    EXPECT_EQ(regionsOf(receiver), (std::vector<std::int64_t>{0, 61, 0}));
    EXPECT_EQ(receiver.receivedItems()->at(1).name, QStringLiteral("چراغ مهمان"));

    // Not every entry has a region: the warning, and still step 2.
    receiver.setBusy(true);
    // Submitting at step 2 checks the regions before any request is made. Here they are 0, 61, 0,
    // and the two zeros are enough to stop it and clear the busy flag.
    receiver.submit(building(12));
    EXPECT_FALSE(receiver.busy());
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step2);
    EXPECT_TRUE(shown(QString(), QString::fromUtf8(texts::shareSetAllRegions.fa)));
    EXPECT_TRUE(server->requestsTo("/api/building/items/shareItems/shareItemVerifyCode").empty());

    // The region for all; the names stay.
    const Region* hall = building(12).regions.back().get();
    // With the last argument true the region goes to every entry, but the name only to the one
    // passed in. So 0, 61, 0 becomes 62, 62, 62, while entry 1 keeps the name given to it earlier.
    receiver.editItem(*receiver.receivedItems()->at(0).item, QStringLiteral("تاچ پنل"), hall, true);
    EXPECT_EQ(regionsOf(receiver), (std::vector<std::int64_t>{62, 62, 62}));
    EXPECT_EQ(receiver.receivedItems()->at(1).name, QStringLiteral("چراغ مهمان"));

    receiver.setBusy(true);
    receiver.submit(building(12));
    ASSERT_TRUE(waitFor([&] { return receiver.step() == AddSharedItemStep::step3; }, kWait));
    EXPECT_FALSE(receiver.busy());
    const auto verify = server->requestsTo("/api/building/items/shareItems/shareItemVerifyCode");
    ASSERT_EQ(verify.size(), 1u);
    // The id at the end of the path is the source building, 11, which the receiver learned from
    // the items in the list. It is not the destination, 12.
    EXPECT_EQ(verify[0].path, "/api/building/items/shareItems/shareItemVerifyCode/11");

    // The save: the body as the server reads it, then a synchronisation that
    // brings the shares, the flow back at step 1 and the dialog told to close.
    QSignalSpy saved(&receiver, &ItemShareController::saved);
    // Earlier synchronisations, the one in SetUp among them, are already on record, so the save is
    // measured against this count.
    const auto syncsBefore = server->requestsTo("/api/synchronization").size();
    receiver.verifyCode = QStringLiteral("24680");
    receiver.setBusy(true);
    receiver.submit(building(12));
    ASSERT_TRUE(waitFor([&] { return saved.count() == 1; }, kWait));
    const auto save = server->requestsTo("/api/building/items/shareItems/shareItemConfirmation");
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(save[0].path, "/api/building/items/shareItems/shareItemConfirmation/11");
    // The body is compared as text, which fixes key order and value types: dest_region_id is a
    // string, while item_id and dest_building_id are numbers. The edited name of item 52 is sent
    // and the others keep the offered names.
    EXPECT_EQ(save[0].body,
              R"({"shared_list":[{"name":"تاچ پنل","dest_region_id":"62","item_id":51},)"
              R"({"name":"چراغ مهمان","dest_region_id":"62","item_id":52},)"
              R"({"name":"چراغ کابینت","dest_region_id":"62","item_id":53}],"dest_building_id":12,"code":"24680"})");
    EXPECT_EQ(save[0].header("Content-Type").value_or(""), "application/json");
    // Checked as soon as saved() has been seen, so the synchronisation must have been requested
    // before the signal is emitted, and exactly once.
    EXPECT_EQ(server->requestsTo("/api/synchronization").size(), syncsBefore + 1);
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step1);
    EXPECT_FALSE(receiver.busy());
    ASSERT_TRUE(receiver.receivedItems());
    EXPECT_TRUE(receiver.receivedItems()->empty());
    EXPECT_TRUE(receiver.shareCode.isEmpty());
    EXPECT_TRUE(receiver.verifyCode.isEmpty());
    // One user owns both buildings here, so a single synchronisation shows the same three shares
    // from both sides: coming into building 12 and going out of building 11.
    EXPECT_EQ(building(12).sharedItems.size(), 3u);
    EXPECT_EQ(building(11).sharedOutItems.size(), 3u);
    // The receiver left the topic.
    EXPECT_FALSE(roadB.extraTopics().contains(topic));
}

TEST_F(ItemSharing, ASaveWithAnotherTotalOrAWrongCodeLeavesTheFlowWhereItIs) {
    const QString code = QStringLiteral("1765880001");
    offerer.insertItems(offerOfSource(code));
    ASSERT_TRUE(offerListens(ItemShareController::topicOf(code)));
    requestList(code);
    ASSERT_TRUE(waitFor([&] { return receiver.step() == AddSharedItemStep::step2; }, kWait));
    // One edit applied to all entries gives each of them region 61, which is all that step 2 needs
    // to let the submit through.
    receiver.editItem(*receiver.receivedItems()->at(0).item, QStringLiteral("a"), building(12).regions.front().get(), true);
    receiver.submit(building(12));
    ASSERT_TRUE(waitFor([&] { return receiver.step() == AddSharedItemStep::step3; }, kWait));
    QSignalSpy saved(&receiver, &ItemShareController::saved);

    // The server counts two rows of three: nothing more happens, busy stays
    // for the dialog's timer.
    server->setReply("/api/building/items/shareItems/shareItemConfirmation/11", 200, R"({"totalRows":2})");
    receiver.verifyCode = QStringLiteral("24680");
    receiver.submit(building(12));
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/building/items/shareItems/shareItemConfirmation").size() == 1; }));
    // A missing signal cannot be waited for, so once the server has the request, this leaves time
    // for the reply to come back and be handled.
    QTest::qWait(300);
    EXPECT_EQ(saved.count(), 0);
    // The test never sets the flag itself before submitting: submit raises it, and only a
    // completed save or a reported error lowers it again.
    EXPECT_TRUE(receiver.busy());
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step3);

    // A wrong code: the server's error is shown, busy is cleared, the
    // entries are kept.
    server->clearReplies();
    // With the fixed reply removed, the account server checks the code itself again and refuses
    // this one.
    receiver.verifyCode = QStringLiteral("11111");
    receiver.submit(building(12));
    ASSERT_TRUE(waitFor([&] { return !receiver.busy(); }, kWait));
    EXPECT_EQ(saved.count(), 0);
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step3);
    // The entries survive a refused code, so the user can type another and submit again without
    // choosing regions anew.
    EXPECT_EQ(regionsOf(receiver), (std::vector<std::int64_t>{61, 61, 61}));
    EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const ShownMessage& m) {
        return m.text.contains(QStringLiteral("کد تایید صحیح نیست"));
    }));
}

TEST_F(ItemSharing, AReplacedOfferLeavesItsTopicAndOnlyTheNewOneIsAnswered) {
    const QString oldTopic = QStringLiteral("ShareItem/1765880100");
    const QString newTopic = QStringLiteral("ShareItem/1765880107");
    offerer.insertItems(offerOfSource(QStringLiteral("1765880100")));
    ASSERT_TRUE(offerListens(oldTopic));
    ShareOffer replacement = offerOfSource(QStringLiteral("1765880107"));
    // Cut down to one item so that the answer shows which offer it came from: a list of three
    // would mean that the old one was still in use.
    replacement.items.resize(1);
    offerer.insertItems(replacement);
    ASSERT_EQ(offerer.offers().size(), 1u);
    EXPECT_EQ(offerer.offers().front().shareCode, QStringLiteral("1765880107"));
    EXPECT_EQ(roadA.extraTopics(), QStringList{newTopic});
    ASSERT_TRUE(offerListens(newTopic));

    // The old topic is asked first. By the time both copies of the new topic's list have been
    // heard, an answer to the older ask would have had its chance to appear too.
    watcher->publishText(oldTopic, QStringLiteral("requested"));
    watcher->publishText(newTopic, QStringLiteral("requested"));
    ASSERT_TRUE(waitFor([&] { return listsOn(newTopic).size() >= 2; }, kWait));
    QTest::qWait(200);
    EXPECT_TRUE(listsOn(oldTopic).empty());
    EXPECT_EQ(listsOn(newTopic).front().text().toStdString(), Json::array({building(11).items.front()->toJson()}).dump());

    // Withdrawn: nothing answers any more. An empty offer answers "[]".
    offerer.removeItems(11);
    EXPECT_TRUE(offerer.offers().empty());
    EXPECT_TRUE(roadA.extraTopics().isEmpty());
    ShareOffer empty = offerOfSource(QStringLiteral("1765880200"));
    empty.items.clear();
    offerer.insertItems(empty);
    ASSERT_TRUE(offerListens(QStringLiteral("ShareItem/1765880200")));
    watcher->publishText(QStringLiteral("ShareItem/1765880200"), QStringLiteral("requested"));
    // Sent as a control next to the ask for the empty offer: the same offerer is running and
    // answering, yet this topic must stay silent.
    watcher->publishText(newTopic, QStringLiteral("requested"));
    ASSERT_TRUE(waitFor([&] { return !listsOn(QStringLiteral("ShareItem/1765880200")).empty(); }, kWait));
    QTest::qWait(200);
    EXPECT_EQ(listsOn(QStringLiteral("ShareItem/1765880200")).front().text(), QStringLiteral("[]"));
    EXPECT_TRUE(listsOn(newTopic).empty());
}

TEST_F(ItemSharing, OddPayloadsAndUnaskedListsAreIgnoredWithoutLosingEdits) {
    const QString code = QStringLiteral("1765880300");
    const QString topic = ItemShareController::topicOf(code);
    offerer.insertItems(offerOfSource(code));
    ASSERT_TRUE(offerListens(topic));

    // Before anyone asked: a list on the topic is not taken.
    receiver.reset();
    // Subscribed by hand because the receiver has not submitted anything. The list then really
    // reaches its application and is refused for want of an awaited code, not because it was never
    // delivered.
    roadB.subscribeTo(topic);
    QTest::qWait(200);
    watcher->publishText(topic, QStringLiteral("[{\"id\":9,\"name\":\"x\"}]"));
    QTest::qWait(300);
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step1);
    EXPECT_TRUE(receiver.receivedItems()->empty());
    // Undone so that the submit below starts from an application that is not on the topic.
    roadB.unsubscribeFrom(topic);

    // While waiting at step 1: texts that are not a list of objects change
    // nothing, and the wait goes on.
    receiver.shareCode = code;
    offerer.removeItems(11);  // no answers for now
    receiver.submit(building(12));
    // Between them the cases cover a bare object, entries with a missing or non-numeric id, plain
    // numbers, scalars and text that is not JSON. In "[{\"id\":1},3]" the first entry is fine, yet
    // the list is refused as a whole and never taken in part.
    const char* odd[] = {"{\"id\":1}", "[{\"name\":\"no id\"}]", "[{\"id\":\"5\"}]", "[1,2]", "[{\"id\":1},3]", "42", "\"text\"", "not json", "[{\"name\":5}]", "hello"};
    for (const char* text : odd) {
        receiver.listenToMqtt(topic, QString::fromUtf8(text));
        EXPECT_EQ(receiver.step(), AddSharedItemStep::step1) << text;
        EXPECT_EQ(receiver.awaitedCode(), code) << text;
        EXPECT_TRUE(receiver.receivedItems()->empty()) << text;
    }
    // Through the broker too, with bytes that are not Base64 or not UTF-8.
    roadB.subscribeTo(topic);
    QTest::qWait(200);
    // Three layers are tried in turn: "***" is outside the Base64 alphabet, the bytes ff fe decode
    // from Base64 but are not UTF-8, and "[7]" decodes cleanly but holds no objects. publishRaw is
    // needed for the first two because it sends the payload as given.
    watcher->publishRaw(topic, QByteArrayLiteral("***"));
    watcher->publishRaw(topic, QByteArray("\xff\xfe").toBase64());
    watcher->publishText(topic, QStringLiteral("[7]"));
    QTest::qWait(300);
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step1);

    // The real list is taken once; a copy, a list of another topic and
    // another list on the same topic leave the chosen regions alone.
    receiver.listenToMqtt(topic, QStringLiteral("[{\"id\":5,\"building_id\":11,\"name\":\"a\"},{\"id\":6,\"building_id\":11,\"name\":\"b\"}]"));
    ASSERT_EQ(receiver.step(), AddSharedItemStep::step2);
    receiver.editItem(*receiver.receivedItems()->at(0).item, QStringLiteral("a2"), building(12).regions.front().get(), false);
    // Shorter than the accepted list on purpose: if it were taken, the second entry would vanish
    // and regionsOf would give one 0 instead of 61, 0.
    receiver.listenToMqtt(topic, QStringLiteral("[{\"id\":5,\"building_id\":11,\"name\":\"a\"}]"));
    receiver.listenToMqtt(QStringLiteral("ShareItem/99"), QStringLiteral("[{\"id\":8,\"building_id\":11}]"));
    receiver.listenToMqtt(QStringLiteral("Other/") + code, QStringLiteral("requested"));
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step2);
    EXPECT_EQ(regionsOf(receiver), (std::vector<std::int64_t>{61, 0}));
    EXPECT_EQ(receiver.receivedItems()->at(0).name, QStringLiteral("a2"));
    // A "requested" on a topic nobody offers is not answered.
    watcher->clear();
    receiver.listenToMqtt(topic, QStringLiteral("requested"));
    offerer.listenToMqtt(topic, QStringLiteral("requested"));
    QTest::qWait(300);
    EXPECT_TRUE(listsOn(topic).empty());
}

// Covers refusals that need no server: malformed codes, the user's own building and an empty list.
// Since no verification request may result, the final checks look at both the account server and
// the topics heard on the broker.
TEST_F(ItemSharing, ShareCodesOwnBuildingAndEmptyListsAreRefusedBeforeAnyRequest) {
    struct Case {
        QString code;
        const Tr* message;
    };
    offerer.insertItems(offerOfSource(QStringLiteral("1765880400")));
    // This application holds the offer of building 11 and receives into it.
    ItemShareController& same = offerer;
    // A code becomes part of an MQTT topic, where "#" and "+" are wildcards and "/" separates
    // levels. Subscribing with one of them could match the topics of other offers, so such codes
    // must be refused before topicOf is used for a subscription.
    const Case cases[] = {
        {QString(), &texts::shareCodeInvalid},
        {QStringLiteral("17658/#"), &texts::shareCodeInvalid},
        {QStringLiteral("+"), &texts::shareCodeInvalid},
        {QStringLiteral("12 34"), &texts::shareCodeInvalid},
    };
    watcher->clear();
    for (const Case& c : cases) {
        messages.clear();
        receiver.reset();
        receiver.shareCode = c.code;
        receiver.setBusy(true);
        receiver.submit(building(12));
        EXPECT_FALSE(receiver.busy()) << c.code.toStdString();
        EXPECT_TRUE(receiver.awaitedCode().isEmpty());
        EXPECT_TRUE(shown(QString(), QString::fromUtf8(c.message->fa))) << c.code.toStdString();
    }
    EXPECT_TRUE(roadB.extraTopics().isEmpty());

    // Into the building the offer comes from: the warning, nothing asked.
    messages.clear();
    same.reset();
    // This controller holds the offer itself, so it can tell from the code alone that the source
    // is building 11 and refuse without asking. The receiver below has no such offer and finds out
    // only from building_id in the list.
    same.shareCode = QStringLiteral("1765880400");
    same.setBusy(true);
    same.submit(building(11));
    EXPECT_FALSE(same.busy());
    EXPECT_TRUE(shown(QString::fromUtf8(texts::shareWarningTitle.fa), QString::fromUtf8(texts::shareOwnBuilding.fa)));
    EXPECT_TRUE(same.awaitedCode().isEmpty());

    // A list from another application whose items belong to the destination
    // building: the same warning, and the flow stays at step 1.
    messages.clear();
    receiver.reset();
    receiver.shareCode = QStringLiteral("5");
    receiver.submit(building(12));
    receiver.listenToMqtt(QStringLiteral("ShareItem/5"), QStringLiteral("[{\"id\":7,\"building_id\":12}]"));
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step1);
    EXPECT_TRUE(shown(QString::fromUtf8(texts::shareWarningTitle.fa), QString::fromUtf8(texts::shareOwnBuilding.fa)));

    // An empty list reaches step 2, but there is nothing to send.
    messages.clear();
    receiver.reset();
    receiver.shareCode = QStringLiteral("6");
    receiver.submit(building(12));
    receiver.listenToMqtt(QStringLiteral("ShareItem/6"), QStringLiteral("[]"));
    // An empty offer is answered with "[]", so an empty list is a valid answer and ends the wait.
    // The refusal comes one step later, at the next submit.
    ASSERT_EQ(receiver.step(), AddSharedItemStep::step2);
    receiver.setBusy(true);
    receiver.submit(building(12));
    EXPECT_FALSE(receiver.busy());
    EXPECT_TRUE(shown(QString(), QString::fromUtf8(texts::shareNothingReceived.fa)));
    EXPECT_TRUE(server->requestsTo("/api/building/items/shareItems/shareItemVerifyCode").empty());
    QTest::qWait(200);
    for (const auto& h : watcher->heard())
        EXPECT_TRUE(h.topic == QStringLiteral("ShareItem/5") || h.topic == QStringLiteral("ShareItem/6") ||
                    h.topic == QStringLiteral("ShareItem/1765880400"))
            << h.topic.toStdString();
}

// Resets the flow while a verification request is still under way. The late reply must not move
// the new flow to step 3 or touch its busy flag, so it has to be tied to the flow that sent it.
TEST_F(ItemSharing, AnAnswerToAFlowThatWasResetIsDropped) {
    receiver.reset();
    receiver.shareCode = QStringLiteral("7");
    receiver.submit(building(12));
    receiver.listenToMqtt(QStringLiteral("ShareItem/7"), QStringLiteral("[{\"id\":51,\"building_id\":11,\"name\":\"a\"}]"));
    receiver.editItem(*receiver.receivedItems()->at(0).item, QStringLiteral("a"), building(12).regions.front().get(), false);
    receiver.submit(building(12));  // the verification code is asked for
    EXPECT_TRUE(receiver.busy());
    receiver.reset();  // the dialog was closed meanwhile
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/building/items/shareItems/shareItemVerifyCode").size() == 1; }));
    QTest::qWait(300);
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step1);
    EXPECT_FALSE(receiver.busy());
}

TEST_F(ItemSharing, RemovingAShareSynchronisesOnlyWhenTheServerSaysOk) {
    // The first building of the server's user is 11, as the check after the synchronisation
    // confirms. The share is planted on the server and reaches the application only through
    // sync().
    auto& source = server->syncUser["buildings"][0];
    source["sharedOutItems"] = {{{"id", 9100}, {"item_id", 52}, {"building_id", 11}, {"name", "x"}}};
    ASSERT_TRUE(sync());
    ASSERT_EQ(building(11).sharedOutItems.size(), 1u);
    QSignalSpy changed(&receiver, &ItemShareController::changed);
    const auto syncs = server->requestsTo("/api/synchronization").size();
    // The server has no share with this id. Its refusal must lead to neither a synchronisation nor
    // a changed() signal; the later wait for a count of exactly 1 covers the signal as well.
    receiver.sendRemoveRequest(9999);  // not found
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/building/items/shareItems/destroy").size() == 1; }));
    QTest::qWait(300);
    EXPECT_EQ(server->requestsTo("/api/synchronization").size(), syncs);
    receiver.sendRemoveRequest(9100);
    ASSERT_TRUE(waitFor([&] { return changed.count() == 1; }, kWait));
    EXPECT_EQ(server->requestsTo("/api/building/items/shareItems/destroy").back().path,
              "/api/building/items/shareItems/destroy/9100");
    EXPECT_EQ(server->requestsTo("/api/synchronization").size(), syncs + 1);
    EXPECT_TRUE(building(11).sharedOutItems.empty());
}

TEST(ItemShareSteps, TextFormsAndEditsOfOneEntry) {
    EXPECT_EQ(addSharedItemStepText(AddSharedItemStep::step1), QStringLiteral("AddSharedItemStep.step1"));
    EXPECT_EQ(addSharedItemStepText(AddSharedItemStep::step3), QStringLiteral("AddSharedItemStep.step3"));
    // Built without an MQTTServer: the steps work without a connection, and lists are fed in
    // through listenToMqtt.
    ItemShareController c{test::engine().auth(), test::engine().messages()};
    // Before the first reset there is no list at all, which differs from the empty list that reset
    // puts in place.
    EXPECT_FALSE(c.receivedItems().has_value());
    c.reset();
    ASSERT_TRUE(c.receivedItems().has_value());
    c.shareCode = QStringLiteral("3");
    Building destination(QStringLiteral("d"), 12);
    c.submit(destination);
    c.listenToMqtt(QStringLiteral("ShareItem/3"),
                   QStringLiteral("[{\"id\":1,\"building_id\":11,\"name\":\"a\"},{\"id\":2,\"building_id\":11,\"name\":\"b\"}]"));
    ASSERT_EQ(c.step(), AddSharedItemStep::step2);
    Region r;
    r.id = 70;
    Item other;
    other.id = 99;
    // An entry is found by its item's id. Item 99 is not in the list, so nothing changes, not even
    // with the region meant for all entries.
    c.editItem(other, QStringLiteral("z"), &r, true);  // not in the list
    EXPECT_EQ(c.receivedItems()->at(0).regionId, 0);
    c.editItem(*c.receivedItems()->at(1).item, QStringLiteral("b2"), &r, false);
    EXPECT_EQ(c.receivedItems()->at(1).regionId, 70);
    // A null region clears the choice. Applied to all, it turns 0, 70 into 0, 0, while the name
    // still changes only on the entry passed in.
    c.editItem(*c.receivedItems()->at(1).item, QStringLiteral("b3"), nullptr, true);
    EXPECT_EQ(c.receivedItems()->at(0).regionId, 0);
    EXPECT_EQ(c.receivedItems()->at(1).regionId, 0);
    EXPECT_EQ(c.receivedItems()->at(0).name, QStringLiteral("a"));
    EXPECT_EQ(c.receivedItems()->at(1).name, QStringLiteral("b3"));
}

// The offer made by a second application, a process with its own store that
// logs in to the account server by itself; this process receives.
TEST_F(ItemSharing, AnOfferOfAnotherProcessIsReceivedAndSaved) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Json childSettings = Json::object();
    childSettings["account.mainHost"] = toStd(server->hostSetting());
    childSettings["account.crmHost"] = toStd(server->hostSetting());
    childSettings["account.extraCaFile"] = toStd(server->caFile());
    childSettings["mqtt.caFile"] = toStd(broker.caFile());
    childSettings["mqtt.defaultHost"] = "127.0.0.1";
    childSettings["udp.multicastGroup"] = "";
    childSettings["udp.broadcastAddress"] = "127.0.0.4";
    childSettings["udp.accessPointAddress"] = "127.0.0.3";
    childSettings["test.broker"] = Json{{"host", toStd(broker.host())}, {"port", broker.port()}};
    QFile file(folder.filePath(QStringLiteral("settings.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(childSettings.dump()));
    // Closed before the child is started, so that the buffered settings are on disk when it reads
    // them.
    file.close();

    QProcess offering;
    QString out;
    // Collects the child's standard output. Its lines are the only view into that process: which
    // code it offers and which texts it has heard on which topic.
    QObject::connect(&offering, &QProcess::readyReadStandardOutput, &offering,
                     [&] { out += QString::fromUtf8(offering.readAllStandardOutput()); });
    offering.setProcessChannelMode(QProcess::SeparateChannels);
    offering.start(binaryPath(QStringLiteral("tests/share_offerer")),
                   {file.fileName(), folder.path(), QString::fromStdString(server->account.mobile),
                    QString::fromStdString(server->account.code), QStringLiteral("11"), QStringLiteral("1765890000")});
    ASSERT_TRUE(offering.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return out.contains(QStringLiteral("offering 1765890000")); }, 30000))
        << out.toStdString() << offering.readAllStandardError().toStdString();
    // It logged in as a person does, with its own store.
    EXPECT_FALSE(server->requestsTo("/api/mobileLogin").empty());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("store.sqlite"))));

    // A new offer of the same building leaves the first code's topic.
    auto heardByChild = [&](const QString& t) {
        // The returned lambda outlives this call, so it keeps its own copy of the search line but
        // refers to the shared output, which goes on growing. Each connection of the child that
        // hears the probe should add one line, matching the two that offerListens waits for.
        return [&out, line = QStringLiteral("heard ") + t + QStringLiteral(" []")] { return int(out.count(line)); };
    };
    ASSERT_TRUE(offerListens(QStringLiteral("ShareItem/1765890000"), heardByChild(QStringLiteral("ShareItem/1765890000"))));
    offering.write("replace 1765890007\n");
    ASSERT_TRUE(waitFor([&] { return out.contains(QStringLiteral("offering 1765890007")); }, kWait));
    const QString topic = QStringLiteral("ShareItem/1765890007");
    ASSERT_TRUE(offerListens(topic, heardByChild(topic)));
    watcher->publishText(QStringLiteral("ShareItem/1765890000"), QStringLiteral("requested"));
    QTest::qWait(300);
    EXPECT_TRUE(listsOn(QStringLiteral("ShareItem/1765890000")).empty());

    // Received here: the list, Base64 at QoS 2, moves this flow to step 2.
    requestList(QStringLiteral("1765890007"));
    ASSERT_TRUE(waitFor([&] { return receiver.step() == AddSharedItemStep::step2; }, kWait));
    ASSERT_TRUE(waitFor([&] { return !listsOn(topic).empty(); }));
    EXPECT_EQ(listsOn(topic).front().qos, 2);
    const auto list = parseJson(listsOn(topic).front().text());
    ASSERT_TRUE(list && list->is_array());
    EXPECT_EQ(list->size(), 3u);
    EXPECT_EQ(regionsOf(receiver), (std::vector<std::int64_t>{0, 0, 0}));
    EXPECT_TRUE(out.contains(QStringLiteral("heard ShareItem/1765890007 requested")));

    // Item 53 is renamed and its region, 61, goes to all three entries. The other two keep the
    // names the child offered, as the expected body shows.
    receiver.editItem(*receiver.receivedItems()->at(2).item, QStringLiteral("کابینت"), building(12).regions.front().get(), true);
    receiver.submit(building(12));
    ASSERT_TRUE(waitFor([&] { return receiver.step() == AddSharedItemStep::step3; }, kWait));
    QSignalSpy saved(&receiver, &ItemShareController::saved);
    receiver.verifyCode = QStringLiteral("24680");
    receiver.submit(building(12));
    ASSERT_TRUE(waitFor([&] { return saved.count() == 1; }, kWait));
    const auto save = server->requestsTo("/api/building/items/shareItems/shareItemConfirmation");
    ASSERT_EQ(save.size(), 1u);
    EXPECT_EQ(save[0].body,
              R"({"shared_list":[{"name":"تاچ پنل","dest_region_id":"61","item_id":51},)"
              R"({"name":"چراغ سقف","dest_region_id":"61","item_id":52},)"
              R"({"name":"کابینت","dest_region_id":"61","item_id":53}],"dest_building_id":12,"code":"24680"})");
    EXPECT_EQ(building(12).sharedItems.size(), 3u);
    EXPECT_EQ(receiver.step(), AddSharedItemStep::step1);

    // The child is asked to end by itself, so that its exit code can be checked; killing it would
    // not give a normal one.
    offering.write("quit\n");
    EXPECT_TRUE(offering.waitForFinished(10000));
    EXPECT_EQ(offering.exitCode(), 0);
}

// The code is the offer's only secret: ten digits from the secure source,
// never the clock, and an offer is spent by its first ask or by a few texts
// on its topic that are no ask.
TEST(ShareOffers, CodesAreRandomTenDigitsAndAnOfferEndsAfterOneAskOrAFewWrongTexts) {
    QSet<QString> codes;
    for (int i = 0; i < 200; ++i) {
        const QString code = ItemShareController::newShareCode();
        ASSERT_EQ(code.size(), 10) << code.toStdString();
        ASSERT_TRUE(ItemShareController::isValidShareCode(code));
        // Without a leading zero a code keeps its ten digits even if it is handled as a number
        // somewhere. That leaves 9 * 10^9 possible codes.
        ASSERT_NE(code.front(), u'0');
        codes.insert(code);
    }
    // All 200 must differ. There are 19900 pairs among them, so with evenly spread codes the
    // chance of a repeat is about 2 in a million, low enough not to disturb the test.
    EXPECT_EQ(codes.size(), 200);

    ItemShareController c{test::engine().auth(), test::engine().messages()};
    c.insertItems({QStringLiteral("4821739056"), 11, {}});
    c.insertItems({QStringLiteral("5930284617"), 12, {}});
    // The ask ends only the offer whose code is in the topic. The other building's offer stays,
    // and this holds even though the controller has no connection to answer on.
    c.listenToMqtt(QStringLiteral("ShareItem/4821739056"), QStringLiteral("requested"));
    EXPECT_EQ(c.offerOf(11), nullptr);
    ASSERT_NE(c.offerOf(12), nullptr);

    const QString other = QStringLiteral("ShareItem/5930284617");
    c.listenToMqtt(other, QStringLiteral("[]"));  // a list (our own answer's echo) is no wrong text
    // Sends one text fewer than the limit, and the offer must survive each of them. With a limit
    // of 3, for example, i runs over 1 and 2, and the text after the loop is the third.
    for (int i = 1; i < ItemShareController::kWrongTextsLimit; ++i) {
        c.listenToMqtt(other, QStringLiteral("requested please"));
        ASSERT_NE(c.offerOf(12), nullptr) << i;
    }
    // Reaches the limit. An object is not a list, so "{}" counts as a wrong text where "[]" above
    // did not.
    c.listenToMqtt(other, QStringLiteral("{}"));
    EXPECT_EQ(c.offerOf(12), nullptr);
}
