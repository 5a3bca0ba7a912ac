// The Bluetooth access request: opened for a board's key request through
// the service manager, one at a time and none within 5 s of the last (on
// the test clock); the code field's digit limit; the exact answers sent to
// the board; and the request ended however the dialog ends.
#include "ui/dialogs/dialog_host.h"
#include "support/world.h"

#include "model/building.h"
#include "model/knx_device.h"
#include "model/reply_routes.h"
#include "model/user.h"
#include "protocol/command.h"
#include "services/service_manager.h"
#include "support/model_support.h"
#include "support/state_guards.h"
#include "ui/dialogs/bluetooth_request_dialog.h"
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace mahal;
using test::DialogHost;
using test::typeText;

namespace {

std::shared_ptr<User> userWithPlayer() {
    Json j = Json::parse(R"({"id": 12, "mobile": "09120000012",
      "itemTypes": [{"id": 12, "name": "mp", "persian_name": "mp", "dt": 12, "ot": 12, "log": 0}],
      "buildings": [{"id": 5, "user_id": 12, "device_id": 7,
        "devices": [{"id": 7, "uid": "M7", "address": 4353}],
        "items": [{"id": 70, "name": "پخش استخر", "building_id": 5, "device_id": 7, "item_type_id": 12}]}]})");
    return std::shared_ptr<User>(User::fromJson(j, mahal::test::engine().families()).release());
}

ReceivedCommand frame(CommandTypes t) {
    const auto pair = groupIDcommandID(t);
    QByteArray bytes;
    bytes.append(char(0)).append(char(pair[0])).append(char(pair[1]));
    return ReceivedCommand(bytes);
}

class BluetoothRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::engine().services();  // its route is in the table from here on
        board = login.user().buildings[0]->findDevice(7);
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(host.exposed);
    }
    // The board asks; returns the dialog that opened, if any.
    BluetoothRequestDialog* request(const char* body = R"({"name":"Sara","id":70,"port":2})") {
        const int before = host.stack().depth();
        test::engine().replyRoutes().route(*board, frame(CommandTypes::COMM_AUDIO_BT_KEY_REQUEST),
                                      QString::fromUtf8(body));
        DialogHost::settle();
        if (host.stack().depth() == before) return nullptr;
        return qobject_cast<BluetoothRequestDialog*>(host.stack().top());
    }
    static void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    std::vector<std::string> answers() const {
        std::vector<std::string> out;
        for (const auto& s : sender.ofType(CommandTypes::COMM_AUDIO_BT_KEY_RESPONSE)) out.push_back(s.json.dump());
        return out;
    }

    // The service manager lives for the whole process: each test starts an
    // hour after the last, well past any quiet time an earlier one left.
    static QDateTime startTime() {
        static int tests = 0;
        return QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC).addSecs(3600 * ++tests);
    }
    test::ClockGuard clock{startTime()};
    test::LoggedIn login{userWithPlayer()};
    test::RecordingSender sender;
    DialogHost host{{1024, 700}};
    KnxDevice* board = nullptr;
};

TEST_F(BluetoothRequestTest, ShowsWhoAsksForWhichPlayer) {
    BluetoothRequestDialog* d = request();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->surface()->size(), QSize(350, 300));
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("دسترسی به بلوتوث"));
    EXPECT_EQ(d->messageLabel()->text(),
              QStringLiteral("اگر دسترسی کاربر Sara به بلوتوث پخش استخر را تایید می کنید، کد ارسال شده برای کاربر را "
                             "در کادر زیر وارد نمایید"));
    EXPECT_EQ(d->grantButton()->text(), QStringLiteral("تایید"));
    EXPECT_EQ(d->refuseButton()->text(), QStringLiteral("انصراف"));
    EXPECT_TRUE(d->codeField()->hasFocus());
    // The grant button at the start edge (the right in Persian), refuse at the end.
    EXPECT_GT(d->grantButton()->geometry().left(), d->refuseButton()->geometry().left());
}

TEST_F(BluetoothRequestTest, TheFieldKeepsALeadingRunOfSixDigits) {
    struct {
        const char* typed;
        const char* kept;
    } pasted[] = {{"1234567", "123456"}, {"a12", ""}, {"12a3", "12"}, {"۱۲۳", "123"}, {"٠٩8", "098"}, {"", ""}};
    for (const auto& c : pasted)
        EXPECT_EQ(BluetoothRequestDialog::filterCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept));
    // Typed key by key, each keystroke is filtered in turn.
    struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"1234567", "123456"}, {"a", ""}, {"a12", "12"}, {"12a3", "123"}, {"۱۲۳", "123"}, {"٠٩8", "098"}};
    for (const auto& c : cases) {
        BluetoothRequestDialog* d = request();
        ASSERT_NE(d, nullptr) << c.typed;
        typeText(d->codeField(), QString::fromUtf8(c.typed));
        EXPECT_EQ(d->codeField()->text(), QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(d->grantButton()->isEnabled(), *c.kept != 0) << c.typed;  // no number, no grant
        d->dismiss();
        clock.advance(5001);
    }
    EXPECT_TRUE(answers().empty());  // dismissing sends nothing
}

TEST_F(BluetoothRequestTest, GrantSendsTheCodeAsANumberAndRefuseSendsZero) {
    BluetoothRequestDialog* d = request();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->codeField(), QStringLiteral("004321"));
    tap(d->grantButton());
    EXPECT_FALSE(d->isOpen());
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_EQ(answers()[0], R"({"code":4321,"accept":1,"port":2,"r":-1,"tick":0,"user":12})");
    EXPECT_EQ(sender.sent.back().board, board);

    clock.advance(5001);
    d = request(R"({"name":"Ali","id":70,"port":3})");
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->codeField(), QStringLiteral("98765"));
    tap(d->refuseButton());  // whatever the field holds
    ASSERT_EQ(answers().size(), 2u);
    EXPECT_EQ(answers()[1], R"({"code":0,"accept":0,"port":3,"r":-1,"tick":0,"user":12})");

    // Enter in the field grants too; the close button sends nothing.
    clock.advance(5001);
    d = request();
    ASSERT_NE(d, nullptr);
    QTest::keyClicks(d->codeField(), QStringLiteral("77"));
    QTest::keyClick(d->codeField(), Qt::Key_Return);
    ASSERT_EQ(answers().size(), 3u);
    EXPECT_EQ(answers()[2], R"({"code":77,"accept":1,"port":2,"r":-1,"tick":0,"user":12})");
    clock.advance(5001);
    d = request();
    ASSERT_NE(d, nullptr);
    tap(d->closeButton());
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(answers().size(), 3u);
}

TEST_F(BluetoothRequestTest, OneRequestAtATimeAndNoneWithinFiveSecondsOfTheLast) {
    BluetoothRequestDialog* d = request();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(request(), nullptr);  // while it is open
    EXPECT_EQ(host.stack().depth(), 1);
    tap(d->refuseButton());
    EXPECT_EQ(request(), nullptr);  // just answered
    clock.advance(4999);
    EXPECT_EQ(request(), nullptr);
    clock.advance(2);
    d = request();
    ASSERT_NE(d, nullptr);
    // Ended by a tap outside it: the guard is released all the same.
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5));
    DialogHost::settle();
    EXPECT_FALSE(d->isOpen());
    clock.advance(5001);
    EXPECT_NE(request(), nullptr);
}

TEST_F(BluetoothRequestTest, ARequestForAnUnknownPlayerNamesItsIdAndABadBodyOpensNothing) {
    BluetoothRequestDialog* d = request(R"({"name":"Sara","id":999,"port":2})");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->messageLabel()->text().contains(QStringLiteral("999")));
    d->dismiss();
    clock.advance(5001);
    EXPECT_EQ(request("not json"), nullptr);
    // ... and does not hold the next one back longer than the quiet time.
    clock.advance(5001);
    EXPECT_NE(request(), nullptr);
}

}  // namespace
