// The support ticket's controller against the account-server peer: the
// requests it sends, the bubbles and date badges it lays out page by page,
// answers with and without a ticket, a failed answer, the size limit and an
// attachment that goes up as a form and comes back byte for byte.
#include "account_fixture.h"

#include "core/clock.h"
#include "core/files/file_manager.h"
#include "model/building.h"
#include "model/server_message.h"
#include "services/user_messages.h"
#include "services/ticket_conversation.h"

#include <QDir>
#include <QFile>
#include <QUrlQuery>

using namespace mahal;
using namespace mahal::test;
using OJson = nlohmann::ordered_json;

namespace {

// Badge texts for messages of the current day and of the day before, as the clock gives it. An
// older day shows its Jalali date instead.
const QString kToday = QStringLiteral("امروز");
const QString kYesterday = QStringLiteral("دیروز");

// Runs a conversation controller against the test server, with a logged-in user who has building
// 12. What would reach the screen or the desktop is caught in members instead: snackbars in
// snacks, opened addresses in opened, and saved files in a temporary folder.
class TicketTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        logInDirectly();
        User* u = test::engine().auth().user();
        u->buildings.push_back(std::make_unique<Building>(QStringLiteral("خانه"), 12));
        // Raised beforehand, so that a test can see the flag fall when the conversation is loaded.
        u->buildings.back()->hasNewTicket = true;
        // The sink captures this fixture, while the message service belongs to the engine.
        // TearDown() therefore has to take it out again.
        test::engine().messages().setSnackbarSink([this](const QString& t, const QString& m) {
            snacks.push_back({t, m});
            return true;
        });
        ASSERT_TRUE(downloads.isValid());
        controller.downloadsFolder = downloads.path();
        // Records the address instead of handing it to the desktop.
        controller.openUrl = [this](const QUrl& u) { opened << u; };
    }
    void TearDown() override {
        // Done first, so no message can reach the snacks of a fixture that is going away.
        test::engine().messages().setSnackbarSink({});
        AccountFixture::TearDown();
    }
    // The building added in SetUp() is the last one of the user, whatever the login brought along.
    Building& building() { return *test::engine().auth().user()->buildings.back(); }

    // A ticket 55 of the user 501 and its messages, newest first.
    void serveTicket(std::vector<OJson> messages) {
        // authUserId tells the client which user it is on the support server. Messages with the
        // same user_id, 501, are its own; the tests use 9 for the support side.
        server->tickets = {{"authUserId", 501},
                           {"tickets", {{"data", OJson::array({{{"id", 55}, {"user_id", 501}, {"qz_building_id", 12},
                                                                {"title", "12_خانه"}, {"updated_at", "2026-12-16 09:00:00"},
                                                                {"can_send_sms", 1}}})}}}};
        server->ticketMessages = std::move(messages);
    }
    // The time is written in UTC, as the server sends it, so the controller has to turn it back
    // into local time for display.
    static OJson message(std::int64_t id, std::int64_t user, const QDateTime& at, const std::string& text) {
        return {{"id", id},           {"ticket_id", 55},
                {"user_id", user},    {"message", text},
                {"user_name", user == 501 ? "کاربر" : "پشتیبانی"},
                {"created_at", at.toUTC().toString(Qt::ISODate).toStdString()},
                {"files", OJson::array()}};
    }
    // Three things must hold: a ticket is there, no page is being fetched, and the ticket's own
    // loading flag is down. Waiting for the ticket alone could end before its messages are laid
    // out.
    bool loaded() {
        return waitFor([&] { return controller.ticket() && !controller.isLoading() && !controller.ticket()->loading; });
    }
    // The list bottom up: a bubble as its text, a badge as "[date]".
    QStringList bottomUp() const {
        QStringList out;
        // Bottom up, a day's badge comes after the bubbles of that day, because it stands above
        // them on the screen.
        for (const TicketEntry& e : controller.messageWidgets())
            out << (e.kind == TicketEntry::Kind::DateBadge ? u'[' + e.text + u']' : e.text);
        return out;
    }
    QString writeFile(const QString& name, qint64 size, char fill = 'x') {
        QFile f(files.filePath(name));
        // An EXPECT and not an ASSERT, because GoogleTest's fatal checks can be used only in
        // functions that return void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(size, fill);
        // Breaks up the uniform fill with values that depend on the position: byte 997 becomes
        // 244, byte 1994 becomes 237. A block that is lost or moved then shows in a byte
        // comparison.
        for (qint64 i = 0; i < size; i += 997) bytes[i] = char(i % 251);
        f.write(bytes);
        // The file object closes as the function returns, which writes out its buffer, so the
        // caller gets the path of a complete file.
        return f.fileName();
    }

    // Holds the time at noon, so messages some minutes old still fall on the same day, at whatever
    // hour the tests run. It is declared before the controller, so the time is already fixed when
    // that is built.
    ClockGuard clock{QDateTime(QDate(2026, 12, 16), QTime(12, 0))};
    QTemporaryDir downloads, files;
    TicketConversationPageController controller{test::engine().auth(), test::engine().mainService(),
                                                test::engine().messages()};
    std::vector<ShownMessage> snacks;
    QList<QUrl> opened;
};

TEST_F(TicketTest, LoadsTheBuildingsTicketAndLaysOutTodayAndYesterdayFromTheBottomUp) {
    // The fixed noon of the fixture. The t messages lie one to three minutes before it, y2 exactly
    // one day before and y1 a minute earlier still.
    const QDateTime now = Clock::now();
    serveTicket({message(5, 501, now.addSecs(-60), "t3"), message(4, 9, now.addSecs(-120), "t2"),
                 message(3, 501, now.addSecs(-180), "t1"), message(2, 9, now.addDays(-1), "y2"),
                 message(1, 9, now.addDays(-1).addSecs(-60), "y1")});
    controller.setBuilding(building());
    ASSERT_TRUE(loaded());

    const auto index = server->requestsTo("/api/tickets/index");
    // One call to setBuilding() asks for the building's ticket once, and that answer then leads to
    // a single page of messages.
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(OJson::parse(index[0].body), (OJson{{"qz_building_id", 12}, {"page", 1}}));
    EXPECT_EQ(index[0].header("Authorization"), "Bearer " + server->account.token);
    const auto pages = server->requestsTo("/api/tickets/getConversation");
    ASSERT_EQ(pages.size(), 1u);
    // The ticket's id is sent twice, in the path and as a query value.
    EXPECT_EQ(pages[0].path, "/api/tickets/getConversation/55");
    EXPECT_EQ(pages[0].queryValue("ticket_id"), "55");
    EXPECT_EQ(pages[0].queryValue("page"), "1");

    // Taken from authUserId in the answer to the index request.
    EXPECT_EQ(test::engine().auth().user()->crmId, 501);
    // Today's badge comes after t1, the oldest message of the day, and yesterday's closes the list
    // above y1.
    EXPECT_EQ(bottomUp(), (QStringList{"t3", "t2", "t1", u'[' + kToday + u']', "y2", "y1", u'[' + kYesterday + u']'}));
    const auto& e = controller.messageWidgets();
    EXPECT_TRUE(e[0].mine);
    EXPECT_FALSE(e[1].mine);
    EXPECT_EQ(e[1].senderName, QStringLiteral("پشتیبانی"));
    // Shows the way there and back: the time was sent as UTC and appears in local time, here
    // 11:59:00.
    EXPECT_EQ(e[0].timeText, now.addSecs(-60).toString(QStringLiteral("HH:mm:ss")));
    EXPECT_FALSE(building().hasNewTicket);
    // Only the messages count here; the two badges exist in the widget list alone.
    EXPECT_EQ(controller.ticket()->conversations.size(), 5u);
}

TEST_F(TicketTest, LoadsPageAfterPageWhileTheListStandsAtItsEndAndStopsWhenTheUserScrolledAway) {
    const QDateTime now = Clock::now();
    std::vector<OJson> messages;
    // Ids run from 100 down to 76, one minute apart, so the oldest is from 11:36 and all 25 belong
    // to today.
    for (int i = 0; i < 25; ++i) messages.push_back(message(100 - i, 9, now.addSecs(-60 * i), "m" + std::to_string(i)));
    server->ticketPageSize = 10;
    serveTicket(messages);
    controller.setBuilding(building());
    // With 10 to a page the 25 messages make pages of 10, 10 and 5. The controller fetches them
    // one after the other without any scrolling from the test.
    ASSERT_TRUE(waitFor([&] { return controller.currentPage() == 3 && !controller.isLoading(); }));
    EXPECT_EQ(server->requestsTo("/api/tickets/getConversation").size(), 3u);
    const QStringList list = bottomUp();
    EXPECT_EQ(list.size(), 26);  // 25 bubbles and today's one badge on top
    EXPECT_EQ(list.first(), "m0");
    EXPECT_EQ(list.last(), u'[' + kToday + u']');

    // Reopening reloads page 1 and rebuilds; with the list scrolled away the
    // next pages wait for the scroll.
    bool atEnd = false;
    // From here on the controller asks the test where the list stands. The answer is no, which
    // holds back the automatic fetching.
    controller.listAtEnd = [&] { return atEnd; };
    controller.setBuilding(building());
    // Three requests came from the first opening, so the fourth is page 1 of the reopening.
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/tickets/getConversation").size() == 4u; }));
    ASSERT_TRUE(loaded());
    // Ten bubbles and no badge yet: the badge belongs above the oldest message of the day, and the
    // next page may hold more of the same day.
    EXPECT_EQ(controller.messageWidgets().size(), 10u);
    // The scroll fetches one page. atEnd is still false, so page 3 does not follow by itself, and
    // the list stops at 20.
    controller.listScrolled(true, true);
    ASSERT_TRUE(waitFor([&] { return controller.currentPage() == 2 && !controller.isLoading(); }));
    EXPECT_EQ(controller.messageWidgets().size(), 20u);
}

TEST_F(TicketTest, ASingleMessageGetsOneBadgeAndAnotherBuildingStartsEmpty) {
    serveTicket({message(1, 9, Clock::now().addDays(-3), "only")});
    controller.setBuilding(building());
    ASSERT_TRUE(loaded());
    ASSERT_EQ(bottomUp().size(), 2);
    EXPECT_EQ(bottomUp()[0], "only");
    // Three days back is neither today nor yesterday, so the badge carries the written date.
    EXPECT_EQ(bottomUp()[1], u'[' + PublicFunction::jalaliDateHandller(Clock::now().addDays(-3)) + u']');

    Building other(QStringLiteral("ویلا"), 13);
    server->tickets = nullptr;
    controller.setBuilding(other);
    // Checked without waiting: the old building's messages have to be gone as soon as
    // setBuilding() returns, not when the answer arrives.
    EXPECT_TRUE(controller.messageWidgets().empty());
    ASSERT_TRUE(waitFor([&] { return controller.ticket().has_value(); }));
    // Id 0 stands for a building that has no ticket on the server yet.
    EXPECT_EQ(controller.ticket()->id, 0);
}

TEST_F(TicketTest, AnEmptyAnswerSendsNothing) {
    serveTicket({message(1, 9, Clock::now(), "hi")});
    controller.setBuilding(building());
    ASSERT_TRUE(loaded());
    controller.ticketAnswer();
    // Gives a request time to arrive, so the empty request list below means that none was sent.
    settle();
    ASSERT_EQ(snacks.size(), 1u);
    EXPECT_EQ(snacks[0].title, QStringLiteral("توجه"));
    EXPECT_EQ(snacks[0].text, QStringLiteral("متن پاسخ به تیکت الزامی است"));
    EXPECT_FALSE(controller.sending());
    EXPECT_TRUE(server->requestsTo("/api/tickets/answer").empty());
}

TEST_F(TicketTest, AnAnswerWithoutATicketOpensOneAndTheControllerTakesItsId) {
    server->tickets = {{"authUserId", 501}, {"tickets", {{"data", OJson::array()}}}};  // none yet
    controller.setBuilding(building());
    ASSERT_TRUE(waitFor([&] { return controller.ticket().has_value(); }));
    EXPECT_EQ(controller.ticket()->id, 0);
    // With id 0 there is no conversation to fetch, so the controller stops after the index
    // request.
    EXPECT_TRUE(server->requestsTo("/api/tickets/getConversation").empty());
    controller.answerText = QStringLiteral("سلام، کلید آشپزخانه کار نمی کند");
    controller.ticketAnswer();
    // The flag rises within the call itself, so a view can block a second press at once.
    EXPECT_TRUE(controller.sending());
    ASSERT_TRUE(waitFor([&] { return !controller.sending(); }));
    const auto sent = server->requestsTo("/api/tickets/answer");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].path, "/api/tickets/answer");
    EXPECT_EQ(sent[0].queryValue("qz_building_id"), "12");
    // The title is made from the building's id, an underscore and its name.
    EXPECT_EQ(sent[0].queryValue("title"), "12_خانه");
    EXPECT_EQ(sent[0].queryValue("message"), "سلام، کلید آشپزخانه کار نمی کند");
    // Neither the path nor the query names a ticket. That is how the server knows it has to open
    // one.
    EXPECT_FALSE(sent[0].queryValue("ticket_id").has_value());
    // The id comes from the server's answer and replaces the 0, so that later answers go to the
    // same ticket.
    EXPECT_EQ(controller.ticket()->id, 900);
    EXPECT_TRUE(controller.answerText.isEmpty());
    ASSERT_EQ(bottomUp().size(), 2);
    // The first message of a fresh ticket stands under a badge with the word for "new" instead of
    // a date.
    EXPECT_EQ(bottomUp()[1], QStringLiteral("[جدید]"));
    EXPECT_TRUE(controller.messageWidgets()[0].mine);

    // The next answer goes to the ticket it opened.
    controller.answerText = QStringLiteral("again");
    controller.ticketAnswer();
    ASSERT_TRUE(waitFor([&] { return !controller.sending(); }));
    const auto second = server->requestsTo("/api/tickets/answer");
    // The search goes by the start of the path, so it finds the first answer without an id and the
    // second one with 900.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].path, "/api/tickets/answer/900");
    EXPECT_EQ(second[1].queryValue("ticket_id"), "900");
}

TEST_F(TicketTest, AFailedSendKeepsTheTextAndTheFilesAndMaySendAgain) {
    serveTicket({message(1, 9, Clock::now(), "hi")});
    controller.setBuilding(building());
    ASSERT_TRUE(loaded());
    controller.answerText = QStringLiteral("with a file");
    controller.addPickedFiles({writeFile(QStringLiteral("plan.pdf"), 3000)});
    // Makes the server refuse this one path; loading the ticket has already succeeded.
    server->setReply("/api/tickets/answer/55", 500, "{}");
    controller.ticketAnswer();
    ASSERT_TRUE(waitFor([&] { return !controller.sending(); }));
    EXPECT_EQ(controller.answerText, QStringLiteral("with a file"));
    EXPECT_EQ(controller.pickedFiles.size(), 1u);
    ASSERT_FALSE(snacks.empty());
    EXPECT_EQ(snacks.back().title, QStringLiteral("ارسال نشد"));
    // A file gone since it was picked fails the same way.
    server->clearReplies();
    // The server would accept the answer again, so only the missing file can make this attempt
    // fail.
    QFile::remove(controller.pickedFiles[0].path);
    controller.ticketAnswer();
    ASSERT_TRUE(waitFor([&] { return !controller.sending(); }));
    EXPECT_EQ(controller.answerText, QStringLiteral("with a file"));
    // Still the one refused request: the second attempt ended before anything was sent.
    EXPECT_EQ(server->requestsTo("/api/tickets/answer").size(), 1u);
}

TEST_F(TicketTest, FilesOfEightMebibytesOrMoreAreRefused) {
    // The limit itself is already too much: one byte less is taken, exactly kMaxFileBytes is
    // refused.
    const QString under = writeFile(QStringLiteral("under.bin"), TicketConversationPageController::kMaxFileBytes - 1);
    const QString at = writeFile(QStringLiteral("at.bin"), TicketConversationPageController::kMaxFileBytes);
    // Each file is judged on its own, so the refused one does not take the other with it. The
    // message carries the refused file's name as its title.
    controller.addPickedFiles({under, at});
    ASSERT_EQ(controller.pickedFiles.size(), 1u);
    EXPECT_EQ(controller.pickedFiles[0].name, QStringLiteral("under.bin"));
    ASSERT_EQ(snacks.size(), 1u);
    EXPECT_EQ(snacks[0].title, QStringLiteral("at.bin"));
    EXPECT_EQ(snacks[0].text, QStringLiteral("حداکثر حجم فایل قابل آپلود 8 مگابایت است"));
    controller.addPickedFiles({writeFile(QStringLiteral("b.txt"), 10)});
    // Removes by position; b.txt moves up from index 1 to 0.
    controller.removePickedFile(0);
    ASSERT_EQ(controller.pickedFiles.size(), 1u);
    EXPECT_EQ(controller.pickedFiles[0].name, QStringLiteral("b.txt"));
}

TEST_F(TicketTest, AnAttachmentGoesUpAsAFormAndComesBackByteForByteIntoTheDownloadsFolder) {
    serveTicket({message(1, 9, Clock::now(), "hi")});
    controller.setBuilding(building());
    ASSERT_TRUE(loaded());
    // 3,145,745 bytes, below the size limit but large enough to be sent in several steps. The
    // Persian name tests its encoding on the way up and on the way back.
    const QString path = writeFile(QStringLiteral("گزارش.bin"), 3 * 1024 * 1024 + 17, 'q');
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    controller.answerText = QStringLiteral("see the file");
    controller.addPickedFiles({path});
    int uploadTicks = 0, downloadTicks = 0;
    QObject::connect(&controller, &TicketConversationPageController::changed, &context, [&] {
        // Counts only changes in the middle of a transfer, with some bytes already done, so the
        // mere start of one does not pass as progress.
        if (controller.uploadProgress().active && controller.uploadProgress().done > 0) ++uploadTicks;
        if (controller.downloadProgress().active && controller.downloadProgress().done > 0) ++downloadTicks;
    });
    controller.ticketAnswer();
    ASSERT_TRUE(waitFor([&] { return !controller.sending(); }));
    const auto sent = server->requestsTo("/api/tickets/answer");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].parts.size(), 1u);
    // The form field carries the file's index in brackets.
    EXPECT_EQ(sent[0].parts[0].name, "files[0]");
    EXPECT_EQ(sent[0].parts[0].filename, "گزارش.bin");
    EXPECT_EQ(sent[0].parts[0].content, bytes.toStdString());
    EXPECT_GT(uploadTicks, 0);
    EXPECT_TRUE(controller.pickedFiles.empty());

    const TicketEntry& mine = controller.messageWidgets().front();
    ASSERT_EQ(mine.files.size(), 1u);
    // A shared pointer of its own, which keeps the record alive even if the list of entries is
    // built anew during the download.
    auto file = mine.files[0];
    EXPECT_EQ(file->address, QStringLiteral("tickets/7001/گزارش.bin"));
    controller.downloadAttachment(file);
    // The flag is up as soon as the call returns. The second call sees it and does nothing, so the
    // server counts a single download.
    EXPECT_TRUE(file->downloading);
    controller.downloadAttachment(file);  // ignored while it runs
    ASSERT_TRUE(waitFor([&] { return !file->downloading; }));
    EXPECT_GT(downloadTicks, 0);
    EXPECT_EQ(server->requestsTo("/api/tickets/download").size(), 1u);
    // Saved under the address's own name, inside the folder.
    QFile back(QDir(downloads.path()).filePath(QStringLiteral("گزارش.bin")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), bytes);
    EXPECT_EQ(snacks.back().text, QStringLiteral("فایل با موفقیت دانلود شد"));
    ASSERT_EQ(opened.size(), 1);
    // It is the folder that is opened, not the downloaded file.
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(downloads.path()));
}

TEST_F(TicketTest, AServerGivenAddressNeverLeavesTheDownloadsFolder) {
    serveTicket({message(1, 9, Clock::now(), "hi")});
    server->ticketFiles["../../evil.sh"] = "#!/bin/sh\n";
    server->ticketFiles["/"] = "nothing";
    controller.setBuilding(building());
    ASSERT_TRUE(loaded());
    struct Case {
        QString address, title, savedAs;
    };
    // The name comes from the last part of the address: "../../evil.sh" gives "evil.sh". The
    // address "/" has no last part, so the title is used.
    const Case cases[] = {{"../../evil.sh", "t", "evil.sh"}, {"/", "notes.txt", "notes.txt"}};
    for (const Case& c : cases) {
        // The records are made by hand, since downloadAttachment() needs only the record and not a
        // message in the list.
        auto f = std::make_shared<TicketConversationFile>();
        f->ticket_conversation_id = 1;
        f->address = c.address;
        f->title = c.title;
        controller.downloadAttachment(f);
        ASSERT_TRUE(waitFor([&] { return !f->downloading; })) << c.address.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(downloads.path()).filePath(c.savedAs))) << c.address.toStdString();
    }
    EXPECT_EQ(QDir(downloads.path()).entryList(QDir::Files).size(), 2);
    QDir up(downloads.path());
    up.cdUp();
    EXPECT_FALSE(QFile::exists(up.filePath(QStringLiteral("evil.sh"))));
}

// The broker road hands the engine's conversation the notices.
TEST_F(TicketTest, ATicketNoticeForTheOpenTicketReadsItAgain) {
    // The engine's own controller, not the fixture's, because the broker passes its notices to
    // that one.
    TicketConversationPageController& shown = test::engine().tickets();
    serveTicket({message(1, 9, Clock::now(), "hi")});
    shown.setBuilding(building());
    ASSERT_TRUE(waitFor([&] { return shown.ticket() && !shown.isLoading() && !shown.ticket()->loading; }));
    // Only the server knows of this message, so it can appear in the list only through a new
    // request.
    server->ticketMessages.insert(server->ticketMessages.begin(), message(2, 9, Clock::now(), "new"));
    const auto& notice = test::engine().broker().server().onTicketMessage;
    ASSERT_TRUE(notice);
    // Ticket 54 is not the open one. The request count stays at 1, the page read on opening.
    notice(QStringLiteral("server/user/7"), QStringLiteral(R"({"user_id":9,"ticket_id":54})"));
    settle();
    EXPECT_EQ(server->requestsTo("/api/tickets/getConversation").size(), 1u);
    notice(QStringLiteral("server/user/7"), QStringLiteral(R"({"user_id":9,"ticket_id":55})"));
    ASSERT_TRUE(waitFor([&] {
        return !shown.messageWidgets().empty() && shown.messageWidgets().front().text == QLatin1String("new");
    }));
}

TEST(TicketRecords, ReadAndWriteTheServersKeys) {
    // The lookup table for the codes in a ticket. Status 3 finds the entry with id 3 and takes its
    // name; section 4 finds none and stays empty.
    std::vector<CrmInfo> crm{CrmInfo(Json{{"id", 3}, {"table_field_id", 1}, {"name", "باز"}, {"value", "open"}})};
    const Ticket t = Ticket::fromJson(Json::parse(R"({"id":5,"user_id":6,"title":"x","enum_status":3,
        "enum_section":4,"updated_at":"2026-12-16 09:00:00","can_send_sms":1})"), crm);
    EXPECT_EQ(t.status, QStringLiteral("باز"));
    EXPECT_TRUE(t.section.isEmpty());
    EXPECT_TRUE(t.can_send_sms);
    // The written form is not the one read: updated_at is written as date_time, the status as its
    // text, the number 1 as true, and fields that were absent as 0 or an empty text.
    EXPECT_EQ(t.toJson().dump(), R"({"id":5,"user_id":6,"building_id":0,"building_name":"","user_name":"","mobile":"","title":"x","status":"باز","section":"","date_time":"2026-12-16 09:00:00","can_send_sms":true})");
    // A date that does not read and a missing title end in an exception, not in a half-filled
    // ticket.
    EXPECT_THROW(Ticket::fromJson(Json::parse(R"({"id":5,"user_id":6,"updated_at":"x"})"), crm), std::exception);
    const TicketConversation c = TicketConversation::fromJson(Json::parse(
        R"({"id":1,"ticket_id":2,"user_id":3,"message":"m","created_at":"2026-12-16 10:00:00",
            "files":[null,{"id":4,"ticket_conversation_id":1,"title":"a","address":"b/a"}]})"));
    ASSERT_EQ(c.files.size(), 2u);
    // A null in the list becomes a null pointer and keeps its place, so code that goes through the
    // files must check each one.
    EXPECT_EQ(c.files[0], nullptr);
    EXPECT_EQ(c.files[1]->address, QStringLiteral("b/a"));
    // A null entry is accepted, but the "files" key itself has to be there.
    EXPECT_THROW(TicketConversation::fromJson(Json::parse(R"({"id":1,"ticket_id":2,"user_id":3,"message":"m",
        "created_at":"2026-12-16 10:00:00"})")), std::exception);
}

}  // namespace
