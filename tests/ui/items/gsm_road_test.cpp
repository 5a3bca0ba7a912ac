// The GSM module against the board peer, on the local road and through the
// broker: the information request comes back with the signal and the
// operator, a USSD code with the module's answer in UCS-2 hex shown in the
// open dialog, and the SIM setting as the board keeps it.
#include "ui/items/items_on_both_roads.h"

#include "model/items/security/gsm.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/items/security/gsm_dialog.h"
#include "support/wait.h"
#include "support/world.h"

#include <QLabel>
#include <QTest>

namespace mahal::test {
namespace {

class GsmOnBothRoads : public ItemsOnBothRoads {
protected:
    void SetUp() override {
        ItemsOnBothRoads::SetUp();
        if (HasFatalFailure()) return;
        gsm = add<Gsm>(ItemTypes::GSM_Module, 2951, QStringLiteral("SIM"));
        ASSERT_TRUE(gsm);
        peerA->logic()->setItemState(
            2951, Json{{"id", 2951}, {"signal", 23}, {"operator", "Operator A"}, {"simState", 1}, {"enableInternet", 1}});
    }
    std::shared_ptr<Gsm> gsm;
};

TEST_P(GsmOnBothRoads, TheBoardAnswersInformationCodesAndTheSimSetting) {
    logIn();
    DialogHost host({1024, 700}, Language::En);
    auto* dialog = host.open<GsmDialog>(host.app->context(), gsm);
    gsm->onClick(nullptr);
    ASSERT_TRUE(waitFor([&] { return gsm->signal == 23; }));
    EXPECT_EQ(dialog->operatorLabel()->text(), QStringLiteral("Operator A"));
    EXPECT_EQ(dialog->signalBars()->signal(), 23);

    dialog->controller().sendUssd(QStringLiteral("*140*11#"), 1);
    ASSERT_TRUE(waitFor([&] { return !gsm->result.isEmpty(); }));
    EXPECT_EQ(gsm->result, QStringLiteral("موجودی: ۱۲۰۰۰ ریال"));
    EXPECT_EQ(dialog->resultLabel()->text(), gsm->result);
    gsm->sendUssd(QStringLiteral("*1#"), 0);
    ASSERT_TRUE(waitFor([&] { return gsm->result == QStringLiteral("کد نامعتبر است"); }));

    gsm->sendConfig(false);
    ASSERT_TRUE(waitFor([&] { return !gsm->enableInternet; }));
    EXPECT_EQ(peerA->logic()->itemState(2951)->at("enableInternet"), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, GsmOnBothRoads, ::testing::Values(Road::Local, Road::Broker), roadName);

}  // namespace
}  // namespace mahal::test
