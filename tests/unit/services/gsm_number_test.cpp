// The GSM module's number against the account-server peer: the request
// carries the item id and the number; on "ok" the item and the stored user
// hold it and the server's next synchronisation returns it; a refused
// number (the server answers "error") changes nothing here.
#include "unit/services/account_fixture.h"

#include "model/building.h"
#include "model/items/security/gsm.h"
#include "model/user.h"
#include "services/gsm_number.h"
#include "support/world.h"

using namespace mahal;
using namespace mahal::test;

namespace {

class GsmNumber : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        server->syncUser["itemTypes"].push_back(
            Json{{"id", 20}, {"name", "GSM"}, {"persian_name", "g"}, {"dt", 20}, {"ot", 20}, {"log", 0}});
        server->syncUser["buildings"][0]["items"].push_back(Json{{"id", 58}, {"building_id", 11}, {"region_id", 41},
                                                                 {"item_type_id", 20}, {"device_id", 21}, {"on", 0},
                                                                 {"name", "SIM"}, {"options", {{"mobile", "0912"}}}});
        logInDirectly();
        ASSERT_TRUE(sync());
    }
    std::shared_ptr<Gsm> gsm() const {
        for (const auto& i : test::engine().auth().user()->findBuilding(11)->items)
            if (i && i->id == 58) return std::dynamic_pointer_cast<Gsm>(i);
        return nullptr;
    }
    std::optional<bool> save(const QString& mobile) {
        std::optional<bool> done;
        gsm_number::save(accountClient(), 11, 58, mobile, [&](bool ok) { done = ok; });
        waitFor([&] { return done.has_value(); });
        return done;
    }
};

TEST_F(GsmNumber, KeptOnOkAndInTheNextSynchronisation) {
    ASSERT_NE(gsm(), nullptr);
    EXPECT_EQ(gsm()->mobile, QStringLiteral("0912"));
    EXPECT_EQ(save(QStringLiteral("09351234567")), true);
    const auto requests = server->requestsTo("/api/building/items/gsm/update");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].queryValue("id"), "58");
    EXPECT_EQ(requests[0].queryValue("mobile"), "09351234567");
    EXPECT_EQ(gsm()->mobile, QStringLiteral("09351234567"));
    ASSERT_TRUE(sync());
    EXPECT_EQ(gsm()->mobile, QStringLiteral("09351234567")) << "the server's record holds it";

    EXPECT_EQ(save(QStringLiteral("not a number")), false);
    EXPECT_EQ(gsm()->mobile, QStringLiteral("09351234567"));
    EXPECT_EQ(save(QString()), true) << "deleted";
    EXPECT_EQ(gsm()->mobile, QString());
}

}  // namespace
