// A guest asks to come into one of the admin's buildings: the server's
// request arrives over a real broker, the admin is asked in the name dialog
// on the window (real keys and clicks), and the answer reaches the
// account-server peer as its JSON body; a dialog closed without an answer,
// and a request for a building that is not the admin's, send nothing.
#include "support/world.h"
#include "unit/services/account_fixture.h"

#include "app/broker_road.h"
#include "comm/communication_manager.h"
#include "comm/mqtt/mqtt_client.h"
#include "services/auth_login_port.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/shell/guest_admissions.h"
#include "ui/shell/my_app.h"
#include "ui/widgets/fit_text.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace {

const std::string kConfirmPath = "/api/building/guest/adminConfirmation";

class GuestAdmission : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        ASSERT_TRUE(broker.start()) << broker.error().toStdString();
        useBroker(broker);
        server->setReply(kConfirmPath, 200, "{}");

        logInDirectly();
        ASSERT_TRUE(sync());  // the admin's buildings 11 and 12
        test::engine().broker().install([this] { return std::optional<Json>(brokerSettingsFor(broker)); });
        test::engine().broker().prepareMqtt();

        MyApp::Options o;
        o.engine = test::parts();
        o.login = &port;
        app = std::make_unique<MyApp>(o);
        app->resize(800, 700);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        askGuestAdmissions(road().server(), app.get());
        ASSERT_TRUE(waitFor([&] {
            return road().server().anyConnected() &&
                   road().server().topics().contains(QStringLiteral("server/building/11"));
        }));

        manager = std::make_unique<MqttClient>(QStringLiteral("account server"));
        manager->setOptions(clientOptionsFor(broker));
        ASSERT_TRUE(manager->connectToBroker());
        ASSERT_TRUE(waitFor([&] { return manager->isConnected(); }));
    }
    void TearDown() override {
        if (manager) manager->disconnectFromBroker();
        manager.reset();
        road().server().stopListening();
        test::engine().communication().setMqttRoad(nullptr);
        app.reset();
        AccountFixture::TearDown();
    }
    static BrokerRoad& road() { return test::engine().broker(); }

    void ask(const QString& topic, const Json& value) {
        const Json command = {{"command", 20}, {"value", dumpCompact(value)}};
        manager->publish(topic, QByteArray::fromStdString(dumpCompact(command)), 0);
    }
    RenameDialog* asked() const { return qobject_cast<RenameDialog*>(app->dialogs().top()); }
    // Published until the program's subscription has it and the dialog is up.
    RenameDialog* askUntilShown(const Json& value) {
        QElapsedTimer since;
        since.start();
        ask(QStringLiteral("server/building/11"), value);
        waitFor([&] {
            if (!asked() && since.elapsed() > 300) {
                ask(QStringLiteral("server/building/11"), value);
                since.restart();
            }
            return asked() != nullptr;
        });
        QTest::qWait(100);  // a repeat that was already on its way
        return asked();
    }
    std::size_t answers() const { return server->requestsTo(kConfirmPath).size(); }

    MosquittoBroker broker;
    AuthLoginPort port{test::engine().auth()};
    std::unique_ptr<MyApp> app;
    std::unique_ptr<MqttClient> manager;
};

TEST_F(GuestAdmission, TheAdminIsAskedAndTheAnswerGoesToTheServerAsTyped) {
    const Json value = {{"name", "Ali"}, {"guestName", "مهمان ۱"}, {"id", Json{{"guest", 901}}}};
    RenameDialog* dialog = askUntilShown(value);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(app->dialogs().depth(), 1);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("آیا اجازه دسترسی به Aliمی دهید؟"));
    EXPECT_EQ(dialog->nameController()->text(), QStringLiteral("مهمان ۱"));
    // No minimum length: even an emptied name may be confirmed.
    dialog->nameController()->setFocus();
    QTest::keyClick(dialog->nameController(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dialog->nameController(), Qt::Key_Backspace);
    EXPECT_TRUE(dialog->confirmButton()->isEnabled());
    QTest::keyClicks(dialog->nameController(), QStringLiteral("Sara "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return answers() == 1; }));
    EXPECT_EQ(app->dialogs().depth(), 0);
    const auto sent = server->requestsTo(kConfirmPath)[0];
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.rawQuery, "");
    EXPECT_EQ(sent.body, R"({"building_id":"11","id":{"guest":901},"name":"Sara "})");
    EXPECT_EQ(sent.header("Authorization").value_or(""), "Bearer " + server->account.token);
}

TEST_F(GuestAdmission, ClosingTheDialogOrAnotherBuildingSendsNothing) {
    // Another user's building: no dialog, even once the broker has long delivered it.
    ask(QStringLiteral("server/building/99"), Json{{"name", "Ali"}, {"guestName", "x"}, {"id", 1}});
    RenameDialog* dialog = askUntilShown(Json{{"name", "Reza"}, {"guestName", "Guest"}, {"id", 7}});
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(app->dialogs().depth(), 1) << "the other building's request opened a dialog";
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("آیا اجازه دسترسی به Rezaمی دهید؟"));
    QTest::keyClick(dialog->nameController(), Qt::Key_Escape);
    EXPECT_EQ(app->dialogs().depth(), 0);
    // A second request, closed from outside the dialog.
    dialog = askUntilShown(Json{{"name", "Reza"}, {"guestName", "Guest"}, {"id", 8}});
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));  // outside the frame
    EXPECT_EQ(app->dialogs().depth(), 0);
    QTest::qWait(500);
    EXPECT_EQ(answers(), 0u);
}

}  // namespace
