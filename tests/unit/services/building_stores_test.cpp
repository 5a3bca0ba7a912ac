// The building's shared stores against the account-server peer: the remotes
// (cache read plain and enciphered, unreadable entries carried through, ids
// repaired and uploaded once, the server check and its gates, save and
// delete, a failed upload, a damaged cache) and the display settings (the
// colour forms, time stamps from file names, the newest copy winning, the
// "ok" gate, a damaged local copy).
#include "account_fixture.h"

#include "core/cipher.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_stores.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/item.h"
#include "model/items/family_registry.h"
#include "model/items/universal_remote/ur_remote.h"
#include "services/building_store_services.h"
#include "services/user_messages.h"
#include "support/log_capture.h"

using namespace mahal;
using namespace mahal::test;

namespace {

// The settings tests compare the building_id query value with the text "101", so a change of this
// number must be made there too.
constexpr std::int64_t kHome = 101;

// Without an id the member is left out altogether, it is not written as null. keyJson(0) still
// writes an id of 0, which gives the repair test two separate bad forms.
Json keyJson(std::optional<std::int64_t> id, const char* tag = "Power") {
    Json k = Json::object();
    if (id) k["id"] = *id;
    k["layId"] = 0;
    k["v"] = 2;
    k["tag"] = tag;
    k["data"] = Json::array({9000, 4500, 560});
    return k;
}

// A remote as the remote screens store it, with a key of its own that this
// program does not know (it must come back unchanged).
Json remoteJson(std::optional<std::string> id, std::int64_t region = 11, std::vector<Json> keys = {keyJson(1234567)}) {
    // The layout carries fixed values around the given keys; the default is one key that already
    // has a seven-digit id, so a remote made with defaults needs no repair.
    Json layout = {{"id", "31234"}, {"type", "Power"}, {"keys", keys}, {"flex", 2}, {"buttonText", ""}};
    Json row = {{"align", "center"}, {"layouts", Json::array({layout})}};
    Json r = Json::object();
    // No id and an empty id are different inputs: nullopt leaves the member out, "" writes an
    // empty text.
    if (id) r["id"] = *id;
    r["itemId"] = 301;
    r["viewType"] = 1;
    r["typeName"] = "";
    r["brand"] = "LG";
    r["brandId"] = 4;
    r["frameId"] = 7;
    r["frameName"] = "AKB";
    r["name"] = "تلویزیون";
    r["regionId"] = region;
    // Stored as 0 on purpose. CachedRemotesReadPlainAndEnciphered expects the loaded remote to
    // carry kHome, so the number must come from the building that loads the list and not from the
    // record.
    r["buildingId"] = 0;
    r["freq"] = 38000;
    r["opt"] = 0;
    r["version"] = 0;
    r["learn"] = false;
    r["loaded"] = false;
    r["bits"] = 32;
    r["hasFooter"] = false;
    r["type"] = "IR";
    r["code"] = nullptr;
    r["rows"] = Json::array({row});
    r["laterField"] = {{"kept", true}};
    return r;
}

// Gives each test a logged-in user with one building whose two stores talk to the fixture's
// server. The helpers turn the callback calls of the stores into plain results by waiting for
// them, and the messages shown to the user collect in snacks. GoogleTest makes a new fixture
// object for each test, so snacks starts empty.
class StoresTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        test::engine().auth().ensureServices();
        // The checks run when the test asks, unless it shortens these.
        settings.set("stores.remotesCheckDelayMs", 600000);
        // 600000 ms is ten minutes, far beyond the short waits used here, so a scheduled read or
        // check cannot slip into a test that counts requests.
        settings.set("stores.settingsReadDelayMs", 600000);
        settings.set("stores.settingsCheckDelayMs", 600000);
        logInDirectly();
        // home() takes the building at index 0 while this adds at the end, so the helpers rely on
        // the logged-in user having no building before this one.
        test::engine().auth().user()->buildings.push_back(std::make_unique<Building>(QStringLiteral("خانه"), kHome));
        test::engine().auth().user()->buildings.back()->belongTo(test::engine().auth().user()->session);
        // The sink holds a pointer to this fixture, which is why TearDown has to take it off
        // again.
        mahal::test::engine().messages().setSnackbarSink([this](const QString& title, const QString& text) {
            snacks.push_back({title, text});
            return true;
        });
    }
    void TearDown() override {
        // Done before the base class tears down, so that no later message is pushed into the
        // snacks of a fixture that is gone.
        mahal::test::engine().messages().setSnackbarSink({});
        AccountFixture::TearDown();
    }

    Building& home() const { return *test::engine().auth().user()->buildings[0]; }
    BuildingRemotes& remotes() const { return *home().remotes; }
    BuildingSetting& setting() const { return *home().setting; }

    // The scheduled version check runs only for a building with such an item. An ASSERT in a void
    // helper ends only the helper, so after a failure here the test itself still goes on.
    void addRemoteItem() {
        Item generic;
        // The same number as the itemId in remoteJson and in the remotes built by the tests.
        generic.id = 301;
        generic.building_id = kHome;
        generic.region_id = 11;
        auto item = test::engine().families().make(ItemTypes::UniversalIRRemote, generic);
        ASSERT_NE(item, nullptr);
        home().items.push_back(item);
    }

    // The text form, as the local store keeps it; sealedBytes below gives the raw bytes that the
    // server holds as a file. Both use the building's own cipher, so what they make can be read
    // only through the same building.
    QString sealed(const QString& text) const { return *home().cipher().encryptString(text); }
    std::string sealedBytes(const Json& list) const {
        return home().cipher().encrypt(QByteArray::fromStdString(dumpCompact(list))).toStdString();
    }
    // The server's copy of the remotes, deciphered.
    Json serverList() const {
        // The result is a null value both when the server holds no copy and when the deciphered
        // text does not parse, so the two cases look alike to a test.
        const auto copy = server->remotesOf(kHome);
        if (!copy) return Json();
        const QString text =
            cipher_trim::json(QString::fromUtf8(home().cipher().decryptBytes(QByteArray::fromStdString(copy->file))));
        return parseJson(text).value_or(Json());
    }
    // Without a version the stored version key is left as it was, not cleared.
    void cache(const QString& text, std::optional<int> version = {}) {
        KeyValueStore& s = test::engine().store();
        ASSERT_TRUE(s.writeString(store_keys::remotes(kHome), text));
        if (version) {
            ASSERT_TRUE(s.writeString(store_keys::remotesVersion(kHome), QString::number(*version)));
        }
    }
    // These three count every request since the server began recording, so a test with several
    // steps takes the number before a step and compares the difference.
    std::size_t uploads() const { return server->requestsTo("/api/remotes/uploadRemotes").size(); }
    std::size_t downloads() const { return server->requestsTo("/api/remotes/downloadRemotes").size(); }
    std::size_t versionChecks() const { return server->requestsTo("/api/remotes/getRemotesVersion").size(); }

    // True says only that the check called back. It does so too when nothing was fetched, as in
    // the "equal version" case, so tests look at the list or the request counts for the outcome.
    bool check() {
        bool done = false;
        remotes().checkRemotesVersion([&] { done = true; });
        return waitFor([&] { return done; });
    }
    // Three outcomes: true and false are the store's answer, nullopt means that no answer came in
    // time. Comparing with false therefore does not let a missing callback pass as a refusal.
    std::optional<bool> save(std::shared_ptr<URRemote> r) {
        std::optional<bool> ok;
        remotes().saveRemote(std::move(r), [&](bool v) { ok = v; });
        if (!waitFor([&] { return ok.has_value(); })) return std::nullopt;
        return ok;
    }
    // The text is looked up in the language current at the time of this call and must match as a
    // whole. Earlier messages count as well, so a test that repeats a step clears snacks first.
    bool snacked(const Tr& text) const {
        const QString t = AppLocalizations::current().text(text);
        for (const auto& s : snacks)
            if (s.text == t) return true;
        return false;
    }
    // The ids in the order the store holds them; the tests compare that order, not just the set.
    QStringList ids() const {
        QStringList out;
        for (const auto& r : remotes().remotes) out << r->id;
        return out;
    }

    // Filled by the sink in the order shown, which the test of the saved messages depends on.
    std::vector<ShownMessage> snacks;
};

// ---- remotes: the cache ----

TEST_F(StoresTest, CachedRemotesReadPlainAndEnciphered) {
    // The remotes lie in regions 11 and 12, so that remotesOfRegion(12) has one to leave out.
    const Json list = Json::array({remoteJson("2000001"), remoteJson("2000002", 12)});
    const QString text = dumpCompactQ(list);
    struct Case {
        const char* what;
        QString stored;
    } cases[] = {
        {"plain array", text},
        {"enciphered", sealed(text)},
        {"enciphered, NUL and backspace padding and text after the last ]",
         sealed(text + QChar(0) + QChar(0) + QChar(8) + QStringLiteral(" tail"))},
    };
    // The same building object loads three times, so each load must replace the list; if it added
    // to it, the second case would end with four ids.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cache(c.stored, 4);
        remotes().loadRemotes();
        EXPECT_EQ(ids(), (QStringList{"2000001", "2000002"}));
        EXPECT_EQ(remotes().version, 4);
        EXPECT_TRUE(remotes().listKnown());
        EXPECT_TRUE(remotes().unreadable().empty());
        // The record says 0, see remoteJson; the reader puts in the number of the building.
        EXPECT_EQ(remotes().remotes[0]->buildingId, kHome);
        ASSERT_EQ(remotes().remotesOfRegion(12).size(), 1u);
        EXPECT_EQ(remotes().remotesOfRegion(12)[0]->id, "2000002");
    }
    // Nothing needed repair: nothing went up.
    QTest::qWait(50);
    // A count of zero means something only after the wait above, which gives a queued upload time
    // to reach the server.
    EXPECT_EQ(uploads(), 0u);
}

TEST_F(StoresTest, MissingIdsAreRepairedAndTheListUploadedOnce) {
    // Three faults in one list: a remote with no id, one with an empty id, and one with a good id
    // whose two keys have no id and id 0.
    const Json list = Json::array({remoteJson(std::nullopt), remoteJson("", 12), remoteJson("2000003", 13, {keyJson(std::nullopt), keyJson(0, "Mute")})});
    cache(sealed(dumpCompactQ(list)), 2);
    int redraws = 0;
    home().onRemotesChanged = [&] { ++redraws; };
    remotes().loadRemotes();
    ASSERT_EQ(remotes().remotes.size(), 3u);
    for (const auto& r : remotes().remotes) {
        EXPECT_EQ(r->id.size(), 7) << r->id.toStdString();
        // A new id lies from 1000000 up to 9999998, which keeps it at seven digits.
        EXPECT_GE(r->id.toLongLong(), 1000000);
        EXPECT_LT(r->id.toLongLong(), 9999999);
    }
    // Only missing ids are replaced. The third remote keeps its own even though its keys had to be
    // repaired.
    EXPECT_EQ(remotes().remotes[2]->id, "2000003");
    for (const auto& k : remotes().remotes[2]->rows[0].layouts[0].keys) {
        EXPECT_GE(k.id, 1000000);
        EXPECT_LT(k.id, 9999999);
    }
    EXPECT_GE(redraws, 1);
    ASSERT_TRUE(waitFor([&] { return server->remotesOf(kHome).has_value(); }));
    // The wait above ends with the first upload; this one leaves time for a second, so the count
    // of 1 shows that four repaired ids cost a single upload.
    QTest::qWait(100);
    EXPECT_EQ(uploads(), 1u);
    // The upload carries the new ids, and what this program does not know.
    const Json up = serverList();
    ASSERT_TRUE(up.is_array());
    ASSERT_EQ(up.size(), 3u);
    // The ids in memory and on the server must be the same ones, or a later save or delete by id
    // would miss the record in the other copy.
    EXPECT_EQ(up[0]["id"], toStd(remotes().remotes[0]->id));
    EXPECT_EQ(up[0]["laterField"], Json({{"kept", true}}));
    EXPECT_EQ(up[0]["brand"], "LG");
    EXPECT_EQ(up[2]["rows"][0]["layouts"][0]["keys"][0]["data"], Json::array({9000, 4500, 560}));
    EXPECT_EQ(up[2]["rows"][0]["layouts"][0]["keys"][1]["id"], remotes().remotes[2]->rows[0].layouts[0].keys[1].id);
}

TEST_F(StoresTest, AnUnreadableRemoteIsKeptHiddenAndWrittenBackUnchanged) {
    Json broken = remoteJson("2000009");
    broken["rows"][0]["align"] = "diagonal";  // no arrangement this program knows
    // Fails in another way than the first: the name is a number, and nearly all other fields are
    // absent.
    Json alsoBroken = {{"id", "2000010"}, {"name", 5}};
    const Json list = Json::array({remoteJson("2000001"), broken, remoteJson("2000002"), alsoBroken});
    cache(sealed(dumpCompactQ(list)), 3);
    remotes().loadRemotes();
    EXPECT_EQ(ids(), (QStringList{"2000001", "2000002"}));
    ASSERT_EQ(remotes().unreadable().size(), 2u);
    // Unreadable entries do not make the list unknown; that state is for a cache that cannot be
    // read as a list at all, and here saving must go on working.
    EXPECT_TRUE(remotes().listKnown());

    auto added = std::make_shared<URRemote>(&mahal::test::engine().session(), kHome, 301, QStringLiteral("کولر"), 12);
    ASSERT_EQ(save(added), true);
    const Json up = serverList();
    // Readable remotes go first and the unreadable ones follow in their old order. The cache held
    // 2000001, broken, 2000002, alsoBroken; the upload holds 2000001, 2000002, added, broken,
    // alsoBroken, which makes five.
    ASSERT_EQ(up.size(), 5u);
    EXPECT_EQ(up[2]["id"], toStd(added->id));
    // Compared as whole values: an entry that could not be read goes back as the JSON it came in,
    // not rebuilt from the fields that were understood.
    EXPECT_EQ(up[3], broken);
    EXPECT_EQ(up[4], alsoBroken);
    // The new record reads back here and in every other copy of the program.
    EXPECT_NO_THROW(URRemote::fromJson(up[2]));
}

TEST_F(StoresTest, ADamagedCacheIsToldAndNeverReplacesTheServersList) {
    // The server holds two remotes; the cache here is damaged.
    server->setRemotes(kHome, 6, sealedBytes(Json::array({remoteJson("2000001"), remoteJson("2000002")})));
    // The damage sits at different depths. The second text deciphers correctly and fails only as
    // JSON, because the list is cut off in the middle of an id.
    for (const QString& damaged : {QStringLiteral("not a list at all"), sealed(QStringLiteral("[{\"id\":\"20000")),
                                   QStringLiteral("AAAA====")}) {
        SCOPED_TRACE(damaged.toStdString());
        snacks.clear();
        cache(damaged, 6);
        remotes().loadRemotes();
        EXPECT_TRUE(remotes().remotes.empty());
        // An empty list alone would look like a building without remotes. This flag tells the two
        // apart and is what holds back an upload that would wipe the server's list.
        EXPECT_FALSE(remotes().listKnown());
        EXPECT_TRUE(snacked(texts::remotesCacheUnreadable));
    }
    // The server cannot be asked: the change stays here, the server's list
    // stays whole, and the user is told.
    server->setReply("/api/remotes/getRemotesVersion", 500, "{}");
    auto first = std::make_shared<URRemote>(&mahal::test::engine().session(), kHome, 301, QStringLiteral("پرده"), 11);
    // With the list unknown a save has to ask the server first. The version request fails with
    // 500, so the save ends there with false and without an upload.
    EXPECT_EQ(save(first), false);
    EXPECT_TRUE(snacked(texts::remotesNotYetKnown));
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(serverList().size(), 2u);
    // Once the server answers, its list is fetched first, even at the version
    // the damaged cache claimed, and the change goes on it.
    server->clearReplies();
    remotes().version = 6;  // as an earlier read of the cache had left it
    auto second = std::make_shared<URRemote>(&mahal::test::engine().session(), kHome, 301, QStringLiteral("کولر"), 12);
    EXPECT_EQ(save(second), true);
    // Cached and server version are both 6, and equal versions normally fetch nothing; an unknown
    // list has to be fetched all the same.
    EXPECT_GE(downloads(), 1u);
    const Json up = serverList();
    // Two remotes from the server and the second one saved here. The remote whose save failed
    // above is not among them.
    ASSERT_EQ(up.size(), 3u);
    EXPECT_EQ(up[0]["id"], "2000001");
    EXPECT_EQ(up[1]["id"], "2000002");
    EXPECT_EQ(up[2]["id"], toStd(second->id));
    EXPECT_TRUE(snacked(texts::remoteSaved));
}

TEST_F(StoresTest, ADamagedStoreFileStartsEmptyAndTakesTheServersCopy) {
    // A store file that is no database is moved aside and an empty store
    // begins; the program's list then comes from the server, not the other
    // way round.
    TempStore fresh;
    {
        // The inner block closes the file, and so writes it out, before the store is opened on it
        // again.
        QFile f(fresh.path());
        ASSERT_TRUE(test::engine().store().isOpen());
        // The store must let go of its file before the bytes are overwritten beneath it.
        test::engine().store().close();
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text has a NUL inside, so the length is given: 15 characters, the NUL and 15 more
        // make 31. The first 16 bytes are a proper SQLite header, what follows is no database.
        f.write("SQLite format 3\0 truncated here", 31);
    }
    ASSERT_TRUE(fresh.reopen());
    EXPECT_FALSE(test::engine().store().damagedStoreSetAside().isEmpty());
    server->setRemotes(kHome, 2, sealedBytes(Json::array({remoteJson("2000001")})));
    addRemoteItem();
    remotes().loadRemotes();
    // A store without any cached list leaves the list unknown, just as a damaged one does, so the
    // empty list is not taken for the building's real one.
    EXPECT_FALSE(remotes().listKnown());
    ASSERT_TRUE(check());
    EXPECT_EQ(ids(), QStringList{"2000001"});
    // Nothing may go up here, as an upload of the fresh, empty store would replace the remote that
    // the server still has.
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(test::engine().store().readString(store_keys::remotesVersion(kHome)), "2");
}

// ---- remotes: the server check ----

TEST_F(StoresTest, TheServerCopyIsFetchedOnlyWhenNewer) {
    const Json list = Json::array({remoteJson("2000001"), remoteJson("2000002")});
    struct Case {
        const char* what;
        std::int64_t cached, onServer;
        std::size_t downloads;
    } cases[] = {
        {"no server copy", 3, 0, 0},
        {"equal version", 3, 3, 0},
        {"older server copy", 3, 2, 0},
        {"newer server copy", 3, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is set in every case, so only the versions decide: against a cached 3, a 4
        // is fetched, while 3, 2 and 0 are not.
        server->setRemotes(kHome, c.onServer, sealedBytes(Json::array({remoteJson("2000007")})));
        cache(sealed(dumpCompactQ(list)), int(c.cached));
        // Loading again puts both list and version back to the cached state, so no case depends on
        // the one before.
        remotes().loadRemotes();
        const std::size_t before = downloads();
        ASSERT_TRUE(check());
        EXPECT_EQ(downloads() - before, c.downloads);
        if (c.downloads) {
            EXPECT_EQ(ids(), QStringList{"2000007"});
            EXPECT_EQ(remotes().version, c.onServer);
            // The cache follows, enciphered.
            KeyValueStore& s = test::engine().store();
            EXPECT_EQ(s.readString(store_keys::remotesVersion(kHome)), QString::number(c.onServer));
            const QString stored = s.readString(store_keys::remotes(kHome));
            // Text that does not parse as JSON shows that the list was not cached in plain form;
            // the next line shows that it deciphers to the fetched one.
            EXPECT_FALSE(parseJson(stored).has_value());
            EXPECT_NE(cipher_trim::json(home().cipher().decryptBase64(stored)).indexOf("2000007"), -1);
        } else {
            EXPECT_EQ(ids(), (QStringList{"2000001", "2000002"}));
        }
    }
}

TEST_F(StoresTest, ADownloadReadsPlainOrEnciphered) {
    const Json list = Json::array({remoteJson("2000001"), remoteJson("2000002", 12)});
    struct Case {
        const char* what;
        std::string file;
        QStringList ids;
    } cases[] = {
        {"plain", dumpCompact(list), {"2000001", "2000002"}},
        {"enciphered", sealedBytes(list), {"2000001", "2000002"}},
        {"not readable", "\x01\x02garbage", {}},
    };
    // Raised before each use, so the cases run at versions 2, 3 and 4 and each download is newer
    // than the last good one. The unreadable file comes at 4, and the version stays at 3.
    std::int64_t v = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so that the ids can come only from the download. In the unreadable case the list
        // stays empty, which is the expected {}.
        remotes().remotes.clear();
        server->setRemotes(kHome, ++v, c.file);
        ASSERT_TRUE(check());
        EXPECT_EQ(ids(), c.ids);
    }
    // The unreadable download changed nothing: the version is the last good one.
    EXPECT_EQ(remotes().version, v - 1);
}

TEST_F(StoresTest, TheScheduledCheckRunsOnlyWithRemoteItemsAndNotForGuests) {
    settings.set("stores.remotesCheckDelayMs", 0);
    server->setRemotes(kHome, 1, sealedBytes(Json::array({remoteJson("2000001")})));
    // No universal remote item: no check.
    remotes().loadRemotes();
    // Long enough for a check with no delay to show up at the server if one had been scheduled.
    QTest::qWait(300);
    EXPECT_EQ(versionChecks(), 0u);
    // A guest: no check either.
    addRemoteItem();
    // The item is there now, so the guest flag alone is what stops the check.
    test::engine().auth().user()->guest = true;
    remotes().loadRemotes();
    QTest::qWait(300);
    EXPECT_EQ(versionChecks(), 0u);
    EXPECT_TRUE(remotes().remotes.empty());
    // The user with a remote item: the check runs once and fetches the list.
    test::engine().auth().user()->guest = false;
    remotes().loadRemotes();
    // Nothing was cached in this test, so a list that is no longer empty must have come from the
    // server.
    ASSERT_TRUE(waitFor([&] { return !remotes().remotes.empty(); }));
    EXPECT_EQ(versionChecks(), 1u);
    EXPECT_EQ(ids(), QStringList{"2000001"});
}

// ---- remotes: save and delete ----

TEST_F(StoresTest, SaveReplacesInPlaceOrAppendsAndDeleteUploadsTheRest) {
    cache(sealed(dumpCompactQ(Json::array({remoteJson("2000001"), remoteJson("2000002"), remoteJson("2000003")}))), 1);
    // Version 1 on both sides means that nothing is fetched over the three cached remotes,
    // although the server's list is empty. What it holds later therefore came from the uploads,
    // which carry the whole list.
    server->setRemotes(kHome, 1, sealedBytes(Json::array()));
    remotes().loadRemotes();
    int redraws = 0;
    home().onRemotesChanged = [&] { ++redraws; };

    // A new object with a known id, so the store must find the entry to replace by its id and not
    // by the pointer.
    auto edited = URRemote::fromJson(remoteJson("2000002"));
    edited->name = QStringLiteral("تلویزیون اتاق");
    ASSERT_EQ(save(edited), true);
    // The version check after each upload brings the cache up to the server.
    ASSERT_TRUE(waitFor([&] { return remotes().version == 2; }));
    EXPECT_EQ(ids(), (QStringList{"2000001", "2000002", "2000003"}));
    EXPECT_EQ(remotes().remotes[1]->name, QStringLiteral("تلویزیون اتاق"));
    EXPECT_EQ(serverList()[1]["name"], "تلویزیون اتاق");
    EXPECT_TRUE(snacked(texts::remoteSaved));
    EXPECT_GE(redraws, 1);

    auto unnamed = std::make_shared<URRemote>(&mahal::test::engine().session(), kHome, 301);
    // With no id to match, the save must give one and add the remote at the end. The id is written
    // into the caller's own object, which is read again below.
    unnamed->id.clear();
    ASSERT_EQ(save(unnamed), true);
    // The server's version goes up by one with each upload, from 1 to 2 to 3. Waiting for 3 lets
    // the check after this upload finish before the delete begins.
    ASSERT_TRUE(waitFor([&] { return remotes().version == 3; }));
    EXPECT_EQ(unnamed->id.size(), 7);
    EXPECT_EQ(ids().last(), unnamed->id);
    EXPECT_EQ(serverList().size(), 4u);

    std::optional<bool> ok;
    // One id is in the list and one is not; the unknown one is passed over and does not fail the
    // delete. Four remotes become three.
    remotes().deleteRemotes({URRemote::fromJson(remoteJson("2000001")), URRemote::fromJson(remoteJson("9999999"))},
                            [&](bool v) { ok = v; });
    ASSERT_TRUE(waitFor([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_EQ(ids(), (QStringList{"2000002", "2000003", unnamed->id}));
    EXPECT_EQ(serverList().size(), 3u);
    EXPECT_TRUE(snacked(texts::remoteChangesSaved));

    // Deleting what is not there still uploads the list as it is.
    const std::size_t before = uploads();
    // Without this the wait below would end at once on the answer of the first delete.
    ok.reset();
    remotes().deleteRemotes({URRemote::fromJson(remoteJson("9999999"))}, [&](bool v) { ok = v; });
    ASSERT_TRUE(waitFor([&] { return ok.has_value(); }));
    EXPECT_EQ(uploads(), before + 1);
    EXPECT_EQ(serverList().size(), 3u);
}

// A guest, by a guest login or by role, changes no remote at the store,
// whatever screen asks: no change here, no upload, false, a log line.
TEST_F(StoresTest, AGuestSavesAndDeletesNoRemote) {
    cache(sealed(dumpCompactQ(Json::array({remoteJson("2000001"), remoteJson("2000002")}))), 1);
    server->setRemotes(kHome, 1, sealedBytes(Json::array()));
    remotes().loadRemotes();
    User& u = *test::engine().auth().user();
    struct Case {
        const char* who;
        bool login;
        const char* role;
    };
    // Each case sets only one of the two marks, so either must be enough by itself to refuse the
    // change.
    for (const Case& c : {Case{"a guest login", true, "user"}, Case{"the guest role", false, "guest"}}) {
        SCOPED_TRACE(c.who);
        u.guest = c.login;
        u.role = QString::fromLatin1(c.role);
        // A new capture for each case, so that the log line of the first cannot satisfy the check
        // of the second.
        LogCapture log;
        const std::size_t before = uploads();
        auto edited = URRemote::fromJson(remoteJson("2000002"));
        edited->name = QStringLiteral("renamed");
        EXPECT_EQ(save(edited), false);
        EXPECT_EQ(save(std::make_shared<URRemote>(&mahal::test::engine().session(), kHome, 301)), false);
        std::optional<bool> ok;
        remotes().deleteRemotes({URRemote::fromJson(remoteJson("2000001"))}, [&](bool v) { ok = v; });
        ASSERT_TRUE(waitFor([&] { return ok.has_value(); }));
        // A refused delete still calls back, with false, so a screen that waits for the answer is
        // not left waiting.
        EXPECT_FALSE(*ok);
        EXPECT_EQ(ids(), (QStringList{"2000001", "2000002"}));
        // The edited remote is an object of its own; this checks that its name did not get into
        // the one in the store.
        EXPECT_NE(remotes().remotes[1]->name, QStringLiteral("renamed"));
        EXPECT_EQ(uploads(), before);
        EXPECT_TRUE(log.contains(QStringLiteral("a guest changes no remote"))) << log.joined().toStdString();
    }
    u.guest = false;
    u.role = QStringLiteral("user");
    // The same store accepts a save as soon as both marks are gone, so the refusals above came
    // from the guest state and nothing else.
    EXPECT_EQ(save(URRemote::fromJson(remoteJson("2000003"))), true);
}

TEST_F(StoresTest, TheSavedMessagesAreThePersianTextsInEveryLanguage) {
    cache(sealed(dumpCompactQ(Json::array({remoteJson("2000001"), remoteJson("2000002")}))), 1);
    server->setRemotes(kHome, 1, sealedBytes(Json::array()));
    remotes().loadRemotes();
    // The current language is shared by the whole program, and an ASSERT leaves the test at once.
    // The destructor puts Persian back on that path too, so later tests are not affected.
    struct Restore {
        ~Restore() { AppLocalizations::setCurrent(Language::Fa); }
    } restore;
    for (Language language : {Language::Fa, Language::En, Language::Ar}) {
        SCOPED_TRACE(int(language));
        AppLocalizations::setCurrent(language);
        snacks.clear();
        ASSERT_EQ(save(URRemote::fromJson(remoteJson("2000001"))), true);
        std::optional<bool> ok;
        // The id is not in the list, so the list stays the same for the next language, yet the
        // delete uploads and shows its message.
        remotes().deleteRemotes({URRemote::fromJson(remoteJson("9999999"))}, [&](bool v) { ok = v; });
        ASSERT_TRUE(waitFor([&] { return ok.has_value(); }));
        QStringList shown;
        for (const auto& m : snacks) shown << m.text;
        // Compared as a complete list: one message for the save, then one for the delete, and none
        // from the version checks that follow the uploads.
        EXPECT_EQ(shown, (QStringList{QStringLiteral("ریموت با موفقیت ذخیره شد"),
                                      QStringLiteral("تغییرات با موفقیت ذخیره شد")}));
    }
}

TEST_F(StoresTest, AFailedUploadLeavesCacheAndServerAsTheyWereAndSaysSo) {
    // Kept in a variable because the cache is later compared with exactly this text, which shows
    // that it was not written again.
    const QString stored = sealed(dumpCompactQ(Json::array({remoteJson("2000001")})));
    cache(stored, 1);
    server->setRemotes(kHome, 1, sealedBytes(Json::array({remoteJson("2000001")})));
    remotes().loadRemotes();
    for (int status : {500, 422}) {
        SCOPED_TRACE(status);
        snacks.clear();
        server->setReply("/api/remotes/uploadRemotes", status, "{}");
        // A new remote each time round, since the one from the first failure is still in the list
        // in memory.
        auto added = std::make_shared<URRemote>(&mahal::test::engine().session(), kHome, 301, QStringLiteral("کولر"), 12);
        EXPECT_EQ(save(added), false);
        EXPECT_TRUE(snacked(texts::remotesUploadFailed));
        EXPECT_FALSE(snacked(texts::remoteSaved));
        EXPECT_NE(remotes().findRemote(added->id), nullptr);  // kept in memory
        EXPECT_EQ(test::engine().store().readString(store_keys::remotes(kHome)), stored);
        EXPECT_EQ(serverList().size(), 1u);
        // The version stays with the list it belongs to. Only memory has moved ahead; cache,
        // server and version number still agree with each other.
        EXPECT_EQ(remotes().version, 1);
    }
}

// ---- display settings ----

TEST_F(StoresTest, ColourAndPictureFormsAsStored) {
    // A local copy was read, so changes go up at once.
    ASSERT_TRUE(test::engine().store().writeString(store_keys::settings(kHome), QStringLiteral("{}")));
    ASSERT_TRUE(setting().readLocal());
    server->setStoredFile(kHome, "Settings", {"2020-01-01_00-00-00.data", "{}"});
    setting().addRegionColor(11, 0xFFFF0000u);
    // 0xFFFF0000 is 4294901760, which does not fit a signed 32-bit number, so it must be held and
    // written as unsigned.
    EXPECT_EQ(setting().regionColors.at("11"), 4294901760u);
    EXPECT_EQ(setting().toJson()["regionColors"]["11"], 4294901760LL);
    Region r;
    // The number 11 of the region is looked up as the text key "11".
    r.id = 11;
    const auto c = r.color(home());
    ASSERT_TRUE(c.has_value());
    // The highest byte is alpha, then red, green and blue: FF FF 00 00 gives 255, 255, 0, 0.
    EXPECT_EQ((std::array{c->alpha, c->red, c->green, c->blue}), (std::array{255, 255, 0, 0}));

    // A stored colour may be the signed form of the same 32 bits: -65536 + 4294967296 =
    // 4294901760, again 0xFFFF0000. The largest value is 4294967295, so 4294967296 is refused, as
    // are texts and fractions.
    struct Case {
        const char* what;
        Json colours;
        std::optional<std::uint32_t> red;  // none: the read fails and nothing changes
    } cases[] = {
        {"unsigned", {{"11", 4294901760LL}}, 0xFFFF0000u},
        {"its signed form", {{"11", -65536}}, 0xFFFF0000u},
        {"half-transparent blue", {{"11", 0x800000FF}}, 0x800000FFu},
        {"a text", {{"11", "red"}}, std::nullopt},
        {"a real", {{"11", 1.5}}, std::nullopt},
        {"too large", {{"11", 4294967296LL}}, std::nullopt},
        {"not an object", Json::array({1}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A mark that no case uses: a good read must replace it, and a failed one must leave it
        // standing.
        setting().regionColors = {{"11", 0x01020304u}};
        const Json j = {{"itemViews", {{"42", 3}}}, {"regionColors", c.colours}, {"version", "2024-03-01 10:20:30.000"}};
        if (c.red) {
            setting().readJson(j);
            EXPECT_EQ(setting().regionColors.at("11"), *c.red);
            EXPECT_EQ(setting().itemViews.at("42"), 3);
        } else {
            EXPECT_THROW(setting().readJson(j), JsonTypeError);
            EXPECT_EQ(setting().regionColors.at("11"), 0x01020304u);
        }
    }

    // A picture for item 42: stored under "42", written here and uploaded.
    setting().addItemView(42, ItemViews::tv);
    EXPECT_EQ(setting().itemViews.at("42"), static_cast<std::int64_t>(ItemViews::tv));
    const Json local = test::engine().store().readJson(store_keys::settings(kHome));
    EXPECT_EQ(local["itemViews"]["42"], static_cast<int>(ItemViews::tv));
    // The upload runs on after the call, so the server's content is polled. The quotes in the
    // searched text keep a 42 inside the version's time stamp from matching.
    ASSERT_TRUE(waitFor([&] { return server->storedFile(kHome, "Settings")->content.find("\"42\"") != std::string::npos; }));
    const auto up = server->requestsTo("/api/building/apiStorage/saveFile");
    ASSERT_FALSE(up.empty());
    EXPECT_EQ(up.back().queryValue("folder_name"), "Settings");
    EXPECT_EQ(up.back().queryValue("history_file_count"), "1");
    EXPECT_EQ(up.back().queryValue("building_id"), "101");
    setting().removeItemView(42);
    // Removing erases the entry, so the key is gone from the uploaded file as well and is not left
    // there with an empty value.
    EXPECT_EQ(setting().itemViews.count("42"), 0u);
    ASSERT_TRUE(waitFor([&] { return server->storedFile(kHome, "Settings")->content.find("\"42\"") == std::string::npos; }));
}

TEST_F(StoresTest, TimeStampsOfVersionsAndFileNames) {
    // Built without a time zone, so Qt takes it as local time; file names and versions are
    // expected to be read the same way.
    const QDateTime stamp(QDate(2024, 3, 1), QTime(10, 20, 30));
    // An underscore, a blank or a T may stand between date and time, the ending may be absent, and
    // three more digits are milliseconds. Month 13 gives no stamp; it does not roll over into the
    // next year.
    struct Case {
        QString name;
        std::optional<QDateTime> stamp;
    } names[] = {
        {"2024-03-01_10-20-30.data", stamp},
        {"2024-03-01 10-20-30.data", stamp},
        {"2024-03-01T10-20-30", stamp},
        {"2024-03-01_10-20-30.123.data", QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 123))},
        {"2024-13-01_10-20-30.data", std::nullopt},
        {"settings.data", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(BuildingSetting::stampFromFileName(c.name), c.stamp);
    }
    // Each part is filled up with zeros, so 42 ms becomes .042 and not .42, which would read back
    // as another time.
    EXPECT_EQ(BuildingSetting::versionText(QDateTime(QDate(2024, 3, 1), QTime(9, 5, 7, 42))), "2024-03-01 09:05:07.042");
    // The fraction may be absent or longer than three digits: .123456 is read as 123 ms. One
    // character that is no digit makes the whole version unreadable.
    struct Version {
        QString text;
        std::optional<QDateTime> at;
    } versions[] = {
        {"2024-03-01 10:20:30.000", stamp},
        {"2024-03-01 10:20:30.123456", QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 123))},
        {"2024-03-01 10:20:30", stamp},
        {"2024-03-01 10:20:30.12x", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& v : versions) {
        SCOPED_TRACE(v.text.toStdString());
        EXPECT_EQ(BuildingSetting::parseVersion(v.text), v.at);
    }
}

TEST_F(StoresTest, TheNewestCopyWins) {
    const std::string file =
        R"({"itemViews":{"42":2},"regionColors":{"11":4294901760},"version":"2024-03-01 10:20:30.000"})";
    server->setStoredFile(kHome, "Settings", {"2024-03-01_10-20-30.data", file});
    // Only a later time on the server wins: a local copy one second older is replaced, one from
    // the same second is kept.
    struct Case {
        const char* what;
        std::optional<QDateTime> local;
        bool downloads;
    } cases[] = {
        {"no local copy", std::nullopt, true},
        {"an older local copy", QDateTime(QDate(2024, 3, 1), QTime(10, 20, 29)), true},
        {"the same time", QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)), false},
        {"a newer local copy", QDateTime(QDate(2024, 3, 2), QTime(8, 0)), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The local copy colours region 12 and the file region 11, so the map at the end shows
        // which of the two won.
        Json local = {{"itemViews", Json::object()}, {"regionColors", {{"12", 1}}}};
        // No local time is stored as JSON null; it reads back as no version, and then the server's
        // file is taken.
        local["version"] = c.local ? Json(toStd(BuildingSetting::versionText(*c.local))) : Json();
        // Written anew for each case, because a download leaves a copy stamped with the present
        // time, which would win over the file in all later cases.
        ASSERT_TRUE(test::engine().store().writeString(store_keys::settings(kHome), dumpCompactQ(local)));
        int changed = 0;
        // Set again on each turn, since the function refers to the counter of this turn only.
        setting().onChanged = [&] { ++changed; };
        ASSERT_TRUE(setting().readLocal());
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(setting().version, c.local);
        const std::size_t before = server->requestsTo("/api/building/apiStorage/downloadFile").size();
        bool done = false;
        setting().checkVersion([&] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(server->requestsTo("/api/building/apiStorage/downloadFile").size() - before, c.downloads ? 1u : 0u);
        if (c.downloads) {
            EXPECT_EQ(changed, 2);
            // The whole map is compared: region 12 is gone, so the newer copy replaces the local
            // settings and is not merged with them.
            EXPECT_EQ(setting().regionColors, (std::map<QString, std::uint32_t>{{"11", 0xFFFF0000u}}));
            EXPECT_EQ(setting().itemViews.at("42"), 2);
            // Written here only, stamped now, so it counts as newer than the file.
            const Json stored = test::engine().store().readJson(store_keys::settings(kHome));
            EXPECT_EQ(stored["regionColors"]["11"], 4294901760LL);
            EXPECT_GT(*setting().version, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
        } else {
            EXPECT_EQ(setting().regionColors, (std::map<QString, std::uint32_t>{{"12", 1u}}));
        }
    }
    // Taking over the server's copy must not send it back, or each program that fetches it would
    // put a new file on the server.
    EXPECT_TRUE(server->requestsTo("/api/building/apiStorage/saveFile").empty());
}

TEST_F(StoresTest, OnlyAnOkListingDownloads) {
    server->setStoredFile(kHome, "Settings", {"2024-03-01_10-20-30.data", R"({"regionColors":{"11":5}})"});
    const std::string path = "/api/building/apiStorage/getFilesInDirectory";
    // Only the exact text "ok" counts. The status is 200 in every case, so the body alone decides.
    struct Case {
        const char* what;
        std::string reply;
        bool downloads;
    } cases[] = {
        {"ok", R"({"ok":"ok","files":["2024-03-01_10-20-30.data"]})", true},
        {"no ok", R"({"files":["2024-03-01_10-20-30.data"]})", false},
        {"OK in capitals", R"({"ok":"OK","files":["2024-03-01_10-20-30.data"]})", false},
        {"ok as true", R"({"ok":true,"files":["2024-03-01_10-20-30.data"]})", false},
        {"no file name", R"({"ok":"ok","files":[]})", false},
        {"a name without a time", R"({"ok":"ok","files":["settings.data"]})", false},
        {"not JSON", "<html>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a version the file would win whenever the listing is accepted. If the version
        // from the first case stayed, the others would skip the download for that reason and the
        // test would prove nothing.
        setting().version.reset();
        setting().regionColors.clear();
        server->setReply(path, 200, c.reply);
        const std::size_t before = server->requestsTo("/api/building/apiStorage/downloadFile").size();
        bool done = false;
        setting().checkVersion([&] { done = true; });
        // The callback comes for a refused listing as well, so a caller may wait for it whatever
        // the server sends.
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_EQ(server->requestsTo("/api/building/apiStorage/downloadFile").size() - before, c.downloads ? 1u : 0u);
        EXPECT_EQ(setting().regionColors.count("11"), c.downloads ? 1u : 0u);
        const auto asked = server->requestsTo(path).back();
        EXPECT_EQ(asked.queryValue("folder_name"), "Settings");
        EXPECT_EQ(asked.queryValue("building_id"), "101");
    }
}

TEST_F(StoresTest, ADamagedLocalCopyIsToldAndChangesWaitForTheServersCopy) {
    const std::string file =
        R"({"itemViews":{"42":2},"regionColors":{"11":4294901760},"version":"2024-03-01 10:20:30.000"})";
    server->setStoredFile(kHome, "Settings", {"2024-03-01_10-20-30.data", file});
    // Valid JSON cut off inside a key, as a write that was not finished would leave it.
    ASSERT_TRUE(test::engine().store().writeString(store_keys::settings(kHome), QStringLiteral("{\"itemViews\":{\"4")));
    EXPECT_FALSE(setting().readLocal());
    EXPECT_TRUE(snacked(texts::settingsCacheUnreadable));
    // Until a copy has been read, from here or from the server, a change may not be uploaded: the
    // file would hold that one change and lose the rest.
    EXPECT_FALSE(setting().loaded());
    // A colour chosen now is kept here; nothing goes over the server's copy.
    setting().addRegionColor(12, 0xFF00FF00u);
    // Time for an upload to arrive if the change had wrongly been sent.
    QTest::qWait(100);
    EXPECT_TRUE(server->requestsTo("/api/building/apiStorage/saveFile").empty());
    EXPECT_EQ(server->storedFile(kHome, "Settings")->content, file);
    // The server's copy arrives and the colour goes on it, then up.
    bool done = false;
    setting().checkVersion([&] { done = true; });
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_TRUE(setting().loaded());
    // Region 11 comes from the server and region 12 from the change made while waiting. In
    // TheNewestCopyWins a local colour is dropped, but that one was merely read and not chosen
    // since.
    EXPECT_EQ(setting().regionColors, (std::map<QString, std::uint32_t>{{"11", 0xFFFF0000u}, {"12", 0xFF00FF00u}}));
    EXPECT_EQ(setting().itemViews.at("42"), 2);
    ASSERT_TRUE(waitFor([&] { return !server->requestsTo("/api/building/apiStorage/saveFile").empty(); }));
    const auto up = parseJson(server->storedFile(kHome, "Settings")->content);
    ASSERT_TRUE(up.has_value());
    EXPECT_EQ((*up)["regionColors"]["11"], 4294901760LL);
    // 0xFF00FF00 as an unsigned number; it shows that the upload holds the merged settings and not
    // just the server's part.
    EXPECT_EQ((*up)["regionColors"]["12"], 4278255360LL);
}

TEST_F(StoresTest, LoadSettingsReadsLocallyThenChecksTheServer) {
    settings.set("stores.settingsReadDelayMs", 0);
    // Later than the read at 0 ms, so the local version is known when the server's file is
    // compared with it.
    settings.set("stores.settingsCheckDelayMs", 50);
    // The version lies in 2030 and the file's name says 2024, so the local copy is the newer one
    // and must stay.
    ASSERT_TRUE(test::engine().store().writeString(
        store_keys::settings(kHome),
        QStringLiteral(R"({"itemViews":{},"regionColors":{"13":7},"version":"2030-01-01 00:00:00.000"})")));
    server->setStoredFile(kHome, "Settings", {"2024-03-01_10-20-30.data", R"({"regionColors":{"11":5}})"});
    int changed = 0;
    setting().onChanged = [&] { ++changed; };
    setting().loadSettings();
    ASSERT_TRUE(waitFor([&] { return !server->requestsTo("/api/building/apiStorage/getFilesInDirectory").empty(); }));
    // The listing has been asked for by now; this leaves time for a download to follow, so that
    // its absence below means something.
    QTest::qWait(100);
    // One change, from the local read. A check that finds nothing newer does not report another,
    // which would redraw the screens for no reason.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(setting().regionColors, (std::map<QString, std::uint32_t>{{"13", 7u}}));
    EXPECT_TRUE(server->requestsTo("/api/building/apiStorage/downloadFile").empty());
}

}  // namespace
