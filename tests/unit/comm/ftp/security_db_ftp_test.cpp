// The alarm panel in the board database as it is uploaded to a board peer
// over loopback: its options in their order with each panel user's
// password in plain text ("pass", as boards expect); a panel user who is no
// building user left out; a panel without an admin stopping the upload
// before anything is sent. The options are never logged.
#include "model/building_services.h"
#include "core/json.h"
#include "ftp_udp_fixture.h"

#include "model/board_db/board_db.h"
#include "model/items/family_registry.h"
#include "model/items/security/security.h"
#include "support/log_capture.h"
#include "support/security_world.h"
#include "support/world.h"

using namespace mahal;
using namespace mahal::test;

namespace {

class PanelDatabaseUpload : public FtpOverUdp {
protected:
    // A panel on the main board: building user 901 (its admin, "2468") and
    // a panel user 902 the building does not have.
    void addPanel(bool admin) {
        auto person = std::make_unique<User>();
        person->id = 901;
        person->mobile = QStringLiteral("09127770901");
        home->users.push_back(std::move(person));
        const QString pass = enciphered(QStringLiteral("09127770901"), QStringLiteral("2468"));
        Item generic;
        generic.id = 950;
        generic.building_id = home->id;
        generic.device_id = main->id;
        generic.storedName = QStringLiteral("Alarm");
        generic.item_type_id = 119;  // ot 19 in the record's item types
        generic.options = std::make_shared<Json>(Json{
            {"sensors", Json::array({Json{{"sensor_id", 999999}, {"status", 1}}})},
            {"users", Json::array({Json{{"user_id", 901}, {"is_admin", admin ? 1 : 0}, {"password", toStd(pass)}, {"call", 1}},
                                   Json{{"user_id", 902}, {"is_admin", 0}, {"password", toStd(pass)}, {"call", 0}}})},
            {"contacts", Json::array({Json{{"id", 5}, {"call", 1}, {"mobile", "09121111111"}, {"name", "Guard"}}})}});
        home->items.push_back(test::engine().families().make(ItemTypes::Security, generic));
    }
    void quietServices() {
        auto& am = test::engine().services().authenticationManagement;
        am.services().forceDbUpdate = [] { return false; };
        am.services().forceDbUpdateDone = [] {};
        am.services().schedule = [](int, std::function<void()> fn) { fn(); };
    }
};

TEST_F(PanelDatabaseUpload, ThePanelReachesTheBoardWithItsPasswordsInPlainText) {
    addPanel(true);
    quietServices();
    LogCapture log;
    auto& am = test::engine().services().authenticationManagement;
    std::vector<QString> uploaded;
    QObject scope;
    QObject::connect(&am, &AuthenticationManagement::databaseUploaded, &scope,
                     [&](const QString& uid) { uploaded.push_back(uid); });
    am.checkVersion(11, *main);
    ASSERT_TRUE(runUntil([&] { return !uploaded.empty(); }, 10));
    QByteArray bytes = ftpMain->board().files["/0:/db.json"];
    ASSERT_FALSE(bytes.isEmpty());
    bytes.chop(1);  // the closing zero byte
    const Json db = Json::parse(bytes.toStdString());
    const Json* panel = nullptr;
    for (const Json& i : db["items"])
        if (i.value("id", Json()) == 950) panel = &i;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(dumpCompact((*panel)["options"]),
              R"({"sensors":[{"id":999999,"port":0}],"users":[{"id":901,"mobile":"09127770901","call":1,"pass":"2468"}],)"
              R"("numbers":[{"id":5,"mobile":"09121111111","call":1}],"admin":901})");
    EXPECT_TRUE(log.contains(QStringLiteral("panel user 902 left out")));
    EXPECT_FALSE(log.contains(QStringLiteral("2468")));
}

TEST_F(PanelDatabaseUpload, APanelWithoutAnAdminSendsNothing) {
    addPanel(false);
    quietServices();
    LogCapture log;
    test::engine().services().authenticationManagement.checkVersion(11, *main);
    for (int i = 0; i < 5; ++i) ASSERT_FALSE(runUntil([&] { return ftpMain->board().startsSeen > 0; }, 1));
    EXPECT_EQ(ftpMain->board().files.count("/0:/db.json"), 0u);
    EXPECT_FALSE(main->dbUploaded);
    EXPECT_TRUE(log.contains(QStringLiteral("security panel 950 (Alarm)"))) << log.joined().toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("2468")));
}

}  // namespace
