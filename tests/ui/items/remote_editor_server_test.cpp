// The remote editor against the account-server peer: a brand remote sends
// its "frame_id", gets the frame's buttons and the default layout at once
// (codes by tag names in the server's order, a key whose code cannot be
// read keeps its own), a failed fetch says so with a retry; the stored
// list as the peer receives it, deciphered and read key by key; and the
// store's messages on 200, 403 and 422; and a remote saved elsewhere
// shown by the open list once the refresh has brought the new version.
#include "core/cipher.h"
#include "core/l10n/texts_account.h"
#include "core/l10n/texts_stores.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "peers/account_server.h"
#include "services/auth.h"
#include "services/building_store_services.h"
#include "services/http_client.h"
#include "services/user_messages.h"
#include "support/account_settings.h"
#include "support/family_world.h"
#include "support/state_guards.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/universal_remote/remote_cells.h"
#include "ui/items/universal_remote/universal_remote_dialog.h"
#include "ui/items/universal_remote/ur_remote_edit_dialog.h"
#include "ui/items/universal_remote/ur_remote_view.h"
#include "support/wait.h"
#include "support/world.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

// Each test talks over the loopback to an account server of its own, as a logged-in user with one
// building and one transmitter, item 61. The snackbar sink and the showMessage signal both write
// to one list as "title|text", so a test compares whole strings, and a message that came by both
// ways would count twice.
class RemoteEditorServer : public ::testing::Test, public FamilyWorld {
protected:
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        server->account.mobile = "09123456789";
        ASSERT_TRUE(server->start());
        // A connection kept from a server of an earlier test may be to this port.
        HttpClient::manager().clearConnectionCache();
        test::useAccountServer(settings, *server);
        logIn(familyUser(Json::parse(R"([{"id": 24, "name": "IR", "persian_name": "i", "dt": 1, "ot": 24, "log": 0}])"),
                         Json::parse(R"([{"id": 61, "item_type_id": 24, "region_id": 11}])")));
        // The user holds the sealed token, while the server checks the plain one: the first test
        // finds server->account.token itself in the Authorization header.
        user().token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        mahal::test::engine().auth().mobile = user().mobile;
        Session& session = mahal::test::engine().session();
        mahal::test::engine().auth().ensureServices();
        // Read only after ensureServices, so that TearDown puts back the stores as they stood once
        // the services were set up.
        previous = session.roads().stores;
        host = std::make_unique<DialogHost>(QSize(1024, 700), Language::En);
        mahal::test::engine().messages().setSnackbarSink([this](const QString& title, const QString& text) {
            messages.push_back(title + "|" + text);
            return true;
        });
        // The listener is the connection's context object: the lambda captures this, and the
        // connection ends when the fixture's listener is destroyed.
        QObject::connect(mahal::test::parts().messages, &UserMessages::showMessage, &listener,
                         [this](const QString& title, const QString& text) { messages.push_back(title + "|" + text); });
    }
    void TearDown() override {
        // The dialogs go first, while the building and the item they were given still exist and
        // the server still runs. The sink is emptied next because it captures this fixture.
        host.reset();
        mahal::test::engine().messages().setSnackbarSink({});
        mahal::test::engine().session().roads().stores = previous;
        logOut();
        server->stop();
    }
    // The editor shares the remote with the test, so the tests read what the editor filled in
    // straight from r->rows. The item goes in as a plain pointer and the building by reference, so
    // both must outlive the dialog.
    URRemoteEditDialog* edit(const std::shared_ptr<URRemote>& r) {
        return host->open<URRemoteEditDialog>(test::engine().accountClient(), r, item<UniversalRemote>(61).get(), *building);
    }
    // A remote with a frame but no rows: the rows the tests find later come from the editor.
    std::shared_ptr<URRemote> brandRemote(std::int64_t frame) {
        auto r = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, QStringLiteral("Brand TV"), 11);
        r->frameId = frame;
        r->brand = QStringLiteral("Acme");
        r->frameName = QStringLiteral("F1");
        return r;
    }
    // Finds a key by row, group within the row and tag, the first match winning. A wrong index
    // throws from at() and a missing tag throws here, so the test fails instead of reading a wrong
    // key. The reference points into r and holds only until its rows or keys change.
    const URKey& key(const URRemote& r, std::size_t row, std::size_t group, URKeyType kind) {
        for (const URKey& k : r.rows.at(row).layouts.at(group).keys)
            if (k.tag == kind) return k;
        throw std::runtime_error("no such key");
    }

    QTemporaryDir certDir;
    SettingsGuard settings;
    std::unique_ptr<AccountServer> server;
    // Not owned, only kept to be put back.
    BuildingStoreServer* previous = nullptr;
    std::unique_ptr<DialogHost> host;
    QObject listener;
    std::vector<QString> messages;
};

TEST_F(RemoteEditorServer, ABrandRemoteGetsTheFramesButtonsAndTheDefaultLayout) {
    auto r = brandRemote(301);
    URRemoteEditDialog* editor = edit(r);
    // True before any event is processed, so opening the editor is what starts the fetch. Exactly
    // one request is expected from it.
    EXPECT_TRUE(editor->loading());
    ASSERT_TRUE(waitFor([&] { return !editor->loading(); }));
    const auto asked = server->requestsTo("/api/remotes/getButtons");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].queryValue("frame_id"), "301");
    EXPECT_EQ(asked[0].header("Authorization"), "Bearer " + server->account.token);
    DialogHost::settle();
    ASSERT_NE(editor->brandLabel(), nullptr);
    EXPECT_EQ(editor->brandLabel()->text(), "Acme - F1");

    ASSERT_EQ(r->rows.size(), 2u);
    EXPECT_EQ(r->rows[0].align, RowAlign::start);
    ASSERT_EQ(r->rows[0].layouts.size(), 1u);
    EXPECT_EQ(r->rows[0].layouts[0].kind, URLayouts::Power);
    EXPECT_EQ(r->rows[1].align, RowAlign::center);
    std::vector<URLayouts> second;
    for (const URLayout& l : r->rows[1].layouts) second.push_back(l.kind);
    EXPECT_EQ(second, (std::vector<URLayouts>{URLayouts::Volume, URLayouts::Navigator, URLayouts::Page}));
    using K = URKeyType;
    // The indexes follow the layout checked above: (0, 0) is Power, (1, 0) Volume, (1, 1)
    // Navigator and (1, 2) Page.
    EXPECT_EQ(key(*r, 0, 0, K::Power).data, (std::vector<std::int64_t>{9000, 4500, 560, 1690}));
    EXPECT_EQ(key(*r, 0, 0, K::Power).v, 0) << "the learn version stays";
    EXPECT_EQ(key(*r, 1, 0, K::VolumeUp).data, (std::vector<std::int64_t>{9000, 4500, 560, 560}));
    EXPECT_EQ(key(*r, 1, 1, K::Up).data, (std::vector<std::int64_t>{100, 200})) << "the server's first match";
    EXPECT_TRUE(key(*r, 1, 1, K::Left).data.empty()) << "no button of its name";
    EXPECT_EQ(key(*r, 1, 1, K::OK).data, (std::vector<std::int64_t>{300, 400}));
    EXPECT_EQ(key(*r, 1, 2, K::PageUp).data, (std::vector<std::int64_t>{8000, 4000, 560}));
    EXPECT_EQ(key(*r, 1, 2, K::PageDown).data, (std::vector<std::int64_t>{8000, 4000, 1690}));

    // A group added later is filled too; a code that is no list of integers
    // leaves its key as it was.
    URLayout mute = URLayout::fromType(URLayouts::Mute);
    // 42 is a marker: if the frame's Mute code were taken after all, or the key emptied, the check
    // below would no longer find it.
    mute.keys[0].data = {42};
    editor->addLayout(r->rows[0], mute);
    EXPECT_EQ(r->rows[0].layouts.back().keys[0].data, (std::vector<std::int64_t>{42}));
    // Row 0 now holds Power, Mute and this second Power, so back() is the new group. It is checked
    // with no wait: the codes must come from the buttons already fetched.
    URLayout power = URLayout::fromType(URLayouts::Power);
    editor->addLayout(r->rows[0], power);
    EXPECT_EQ(r->rows[0].layouts.back().keys[0].data, (std::vector<std::int64_t>{9000, 4500, 560, 1690}));
}

TEST_F(RemoteEditorServer, AFailedFetchSaysSoAndRetriesWithTheRemoteAsItWas) {
    auto r = brandRemote(302);
    URRemoteEditDialog* editor = edit(r);
    ASSERT_TRUE(waitFor([&] { return editor->failed(); }));
    DialogHost::settle();
    ASSERT_NE(editor->failureLabel(), nullptr);
    EXPECT_EQ(editor->failureLabel()->text(), "The remote's buttons could not be fetched");
    // The failure must leave no half-built layout behind, since the retry fills the same remote.
    EXPECT_TRUE(r->rows.empty());
    EXPECT_FALSE(editor->loading());

    // The peer has buttons for frame 302 only from here on, so the first fetch fails and the retry
    // succeeds. The text "1,2" is to arrive as the integers {1, 2}.
    server->irFrameButtons[302] = nlohmann::ordered_json::array({{{"name", "Power"}, {"data", "1,2"}}});
    QTest::mouseClick(editor->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(editor->loading());
    ASSERT_TRUE(waitFor([&] { return !editor->loading(); }));
    EXPECT_FALSE(editor->failed());
    // Two rows from a single button: the default layout is laid out whole, whatever the server
    // sends.
    ASSERT_EQ(r->rows.size(), 2u);
    EXPECT_EQ(key(*r, 0, 0, URKeyType::Power).data, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(RemoteEditorServer, TheStoredListReachesThePeerAndTheStoreSaysHowItWent) {
    // No frame is set on this remote, so its rows are built by hand. The two keys differ in codes
    // and in learn version, so keys that were swapped or mixed up would show.
    auto r = std::make_shared<URRemote>(&mahal::test::engine().session(), building->id, 61, QStringLiteral("تلویزیون"), 11);
    r->rows.push_back(URRow{});
    r->rows[0].layouts.push_back(URLayout::fromType(URLayouts::OnOff));
    r->rows[0].layouts[0].keys[0].data = {1, 2, 3};
    r->rows[0].layouts[0].keys[0].v = 2;
    r->rows[0].layouts[0].keys[1].data = {4, 5};
    URRemoteEditDialog* editor = edit(r);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return server->remotesOf(building->id).has_value(); }));
    // A copy by value, kept so that its version can be compared after the refused uploads.
    const auto copy = *server->remotesOf(building->id);
    QByteArray plain = building->cipher().decryptBytes(QByteArray::fromStdString(copy.file));
    // For example, "[{...}]" followed by padding is cut just after its last bracket. With no
    // bracket at all lastIndexOf gives -1, the text becomes empty and the parse below throws.
    plain.truncate(plain.lastIndexOf(']') + 1);  // the padding after the list
    const Json list = Json::parse(plain.toStdString());
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 1u);
    auto back = URRemote::fromJson(list[0]);
    EXPECT_EQ(back->id, r->id);
    EXPECT_EQ(back->name, "تلویزیون");
    ASSERT_EQ(back->rows.size(), 1u);
    const auto& keys = back->rows[0].layouts[0].keys;
    ASSERT_EQ(keys.size(), 2u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const URKey& sent = r->rows[0].layouts[0].keys[i];
        EXPECT_EQ(keys[i].id, sent.id);
        EXPECT_EQ(keys[i].tag, sent.tag);
        EXPECT_EQ(keys[i].v, sent.v);
        EXPECT_EQ(keys[i].data, sent.data);
    }
    // Nothing stands before the bar because this message has an empty title.
    const QString saved = "|" + AppLocalizations::current().text(texts::remoteSaved);
    ASSERT_TRUE(waitFor([&] { return std::count(messages.begin(), messages.end(), saved) == 1; }));

    struct Refused {
        int status;
        const Tr& text;
    };
    // Both refusals carry the same title and differ in their text, so the text alone tells a 403
    // from a 422.
    for (const Refused& c : {Refused{403, texts::apiUploadForbidden}, Refused{422, texts::apiUploadFailed}}) {
        SCOPED_TRACE(c.status);
        // Cleared each round, so that neither the earlier success nor the last round's refusal can
        // satisfy the checks below.
        messages.clear();
        server->setReply("/api/remotes/uploadRemotes", c.status, R"({"errors":{}})");
        // Saved through the store directly, without the editor, as only the store's answer matters
        // here.
        building->remotes->saveRemote(r);
        const QString expected = AppLocalizations::current().text(texts::apiUploadWarningTitle) + "|" +
                                 AppLocalizations::current().text(c.text);
        ASSERT_TRUE(waitFor([&] { return std::count(messages.begin(), messages.end(), expected) >= 1; }))
            << (messages.empty() ? QString() : messages.back()).toStdString();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), saved), 0);
        // The version is still the one from the successful save, so a refused upload replaced
        // nothing.
        EXPECT_EQ(server->remotesOf(building->id)->version, copy.version) << "the server's copy stays";
    }
    server->clearReplies();
}

TEST_F(RemoteEditorServer, ARemoteSavedElsewhereShowsInTheOpenListAfterTheRefresh) {
    auto* list = host->open<UniversalRemoteDialog>(host->app->context(), *building);
    // The opening's own check must be over before the peer gets a new copy. Otherwise that check
    // could bring version 4 and the refresh button would prove nothing.
    ASSERT_TRUE(waitFor([&] { return building->remotes->listKnown(); })) << "the opening's check";
    EXPECT_EQ(list->cells()->count(), 0);
    // Another device stores a remote: the server's copy is at version 4.
    URRemote other(&mahal::test::engine().session(), building->id, 61, QStringLiteral("Bedroom TV"), 11);
    // Built as the peer would hold a real upload: a JSON array, even for one remote, enciphered
    // with the building's cipher.
    const QByteArray file = building->cipher().encrypt(
        QByteArray::fromStdString(dumpCompact(Json::array({other.toJson()}))));
    server->setRemotes(building->id, 4, file.toStdString());
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return building->remotes->version == 4; }));
    // The store is already at version 4 while the dialog still shows its old, empty list: the
    // arrival of the file does not rebuild the cells.
    EXPECT_EQ(list->cells()->count(), 0) << "shown at the timer's next tick";
    // Called by hand so the test need not wait for the timer. The tick takes up the new version,
    // and dialogVersion then matches the store's 4.
    list->tick();
    DialogHost::settle();
    ASSERT_EQ(list->cells()->count(), 1);
    EXPECT_EQ(list->cells()->name(0), "Bedroom TV");
    EXPECT_EQ(list->dialogVersion(), 4);
}

}  // namespace
}  // namespace mahal::test
