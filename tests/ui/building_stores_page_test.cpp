// The building page's first opening of a building against the account-server
// peer: it loads the building's remotes and display settings, asks the
// server for each once, redraws when they arrive (the region in its chosen
// colour), asks nothing again on a later opening, and an answer that comes
// back after the page has closed reaches no page.
#include "building_page_support.h"

#include "core/cipher.h"
#include "model/building_setting.h"
#include "model/items/universal_remote/ur_remote.h"
#include "peers/account_server.h"
#include "services/building_store_services.h"
#include "support/account_settings.h"
#include "support/model_support.h"
#include "ui/pages/building_page.h"
#include "ui/pages/region_view.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

using namespace mahal;
using namespace mahal::test;

namespace {

Json storedRemote(const char* id, std::int64_t region) {
    return Json{{"id", id},          {"itemId", 301},  {"viewType", 1},   {"typeName", ""},   {"brand", ""},
                {"brandId", 0},      {"frameId", 0},   {"frameName", ""}, {"name", "تلویزیون"}, {"regionId", region},
                {"buildingId", 101}, {"freq", 38000},  {"version", 0},    {"learn", false},   {"loaded", false},
                {"hasFooter", false}, {"rows", Json::array()}};
}

class BuildingStoresPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certDir.isValid());
        server = std::make_unique<AccountServer>(certDir.path().toStdString());
        ASSERT_TRUE(server->start());
        useAccountServer(w.settings, *server);
        w.settings.set("stores.remotesCheckDelayMs", 100);
        w.settings.set("stores.settingsReadDelayMs", 50);
        w.settings.set("stores.settingsCheckDelayMs", 100);
        BuildingPage::setBackgroundIO(std::make_shared<FixedPlan>(QSize(2000, 1000)));
        test::engine().auth().ensureServices();

        user = fixtureHome();
        user->token = QString::fromStdString(AccountServer::sealToken(server->account.token, server->account.mobile));
        Building& b = home();
        addItem(b, ItemTypes::UniversalIRRemote, 301, 11, QStringLiteral("فرستنده"));
        const QByteArray list = QByteArray::fromStdString(
            dumpCompact(Json::array({storedRemote("2000001", 11), storedRemote("2000002", 12)})));
        server->setRemotes(101, 3, b.cipher().encrypt(list).toStdString());
        server->setStoredFile(101, "Settings",
                              {"2024-03-01_10-20-30.data",
                               R"({"itemViews":{},"regionColors":{"11":4294901760},"version":"2024-03-01 10:20:30.000"})"});
    }
    void TearDown() override {
        w.app.reset();
        BuildingPage::setBackgroundIO(nullptr);
        server->stop();
        test::parts().auth->setUser(nullptr);
    }

    Building& home() const { return *user->buildings[0]; }
    BuildingPage* page() const { return qobject_cast<BuildingPage*>(w.app->router().currentPage()); }
    void open() {
        test::parts().auth->setUser(user);
        test::parts().auth->mobile = user->mobile;
        test::parts().auth->selectedBuildingId = 101;
        w.open({480, 800}, Language::Fa, QStringLiteral("/building"));
        ASSERT_TRUE(w.exposed);
        ASSERT_NE(page(), nullptr);
    }
    std::size_t asked(const char* path) const { return server->requestsTo(path).size(); }
    bool arrived() const { return !home().remotes->remotes.empty() && home().setting->regionColors.count("11"); }

    QTemporaryDir certDir;
    DashboardWindow w;
    RecordingSender sender;
    std::unique_ptr<AccountServer> server;
    std::shared_ptr<User> user;
};

TEST_F(BuildingStoresPage, TheFirstOpeningLoadsBothStoresAndRedrawsWhenTheyArrive) {
    ASSERT_TRUE(home().localDataPending);
    open();
    EXPECT_FALSE(home().localDataPending);
    const int builds = page()->builds();
    ASSERT_FALSE(page()->regionTiles().isEmpty());
    QImage before = page()->regionTiles()[0]->grab().toImage();

    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    DashboardWindow::settle();
    EXPECT_EQ(asked("/api/remotes/getRemotesVersion"), 1u);
    EXPECT_EQ(asked("/api/remotes/downloadRemotes"), 1u);
    EXPECT_EQ(asked("/api/building/apiStorage/getFilesInDirectory"), 1u);
    EXPECT_EQ(asked("/api/building/apiStorage/downloadFile"), 1u);
    // Nothing went up: there was nothing to repair and nothing changed here.
    EXPECT_EQ(asked("/api/remotes/uploadRemotes"), 0u);
    EXPECT_EQ(asked("/api/building/apiStorage/saveFile"), 0u);
    ASSERT_EQ(home().remotes->remotes.size(), 2u);
    EXPECT_EQ(home().remotes->version, 3);

    // Redrawn with what arrived: the living room in its chosen red.
    EXPECT_GT(page()->builds(), builds);
    EXPECT_EQ(regionColor(*home().regions[0], home(), Qt::black), QColor::fromRgba(0xFFFF0000u));
    QImage after = page()->regionTiles()[0]->grab().toImage();
    EXPECT_NE(before, after);

    // A later opening asks nothing again.
    w.app->router().offAllNamed(QStringLiteral("/dashboard"));
    DashboardWindow::settle();
    w.app->router().offAllNamed(QStringLiteral("/building"));
    DashboardWindow::settle();
    ASSERT_NE(page(), nullptr);
    QTest::qWait(400);
    EXPECT_EQ(asked("/api/remotes/getRemotesVersion"), 1u);
    EXPECT_EQ(asked("/api/building/apiStorage/getFilesInDirectory"), 1u);
    // The stores now redraw the page that is open.
    const int now = page()->builds();
    home().setting->onChanged();
    EXPECT_EQ(page()->builds(), now + 1);
}

TEST_F(BuildingStoresPage, AnswersAfterThePageHasClosedReachNoPage) {
    open();
    QPointer<BuildingPage> first = page();
    // Gone before anything came back.
    w.app->router().offAllNamed(QStringLiteral("/dashboard"));
    DashboardWindow::settle();
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    ASSERT_TRUE(waitFor([&] { return arrived(); }));
    DashboardWindow::settle();
    // The callbacks ran into nothing; the stores hold what arrived.
    home().onRemotesChanged();
    home().setting->onChanged();
    EXPECT_EQ(home().remotes->remotes.size(), 2u);
    EXPECT_FALSE(home().localDataPending);
}

}  // namespace
