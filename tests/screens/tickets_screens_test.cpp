// Renders of the ticket conversation in Persian, English and Arabic at the
// desktop and the phone window: a conversation of two days with long
// messages in mixed directions, links and attachments (one downloading),
// picked files with the upload under way, and a building without a ticket.
#include "support/loopback.h"
#include "support/screen_renders.h"
#include "ui/widgets/row_list.h"
#include "ui/widgets/ticket_bubble.h"

#include <QScrollArea>
#include <QScrollBar>
#include "support/state_guards.h"

#include "model/building.h"
#include "services/ticket_conversation.h"
#include "ui/pages/ticket_conversation_page.h"
#include "support/wait.h"
#include "support/world.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

using namespace mahal;
using namespace mahal::test;

namespace {

// Renders the ticket page from a controller that is filled by hand, with the network pointed at
// loopback. Each window pass makes a controller of its own, so messages and picked files do not
// pile up from one pass to the next. The usual order is fill, then open, then save, so that the
// page is built over a finished conversation; the last test opens the page first, to catch it
// while it waits.
class TicketScreens : public ScreenRenders {
protected:
    void SetUp() override { useLoopbackAddresses(settings); }
    SettingsGuard settings;

    // The conversation, laid out as the controller does from a page, of a
    // building whose ticket the peer-less loopback leaves at id 0.
    static void fill(TicketConversationPageController& c) {
        // The ticket arrives some time after setBuilding, so it is waited for before the messages
        // are put in.
        c.setBuilding(Building(QStringLiteral("خانه"), 12));
        ASSERT_TRUE(waitFor([&] { return c.ticket().has_value(); }));
        // Read once, so that the distances between the messages are exact. For a run at 15:00 they
        // are dated 14:55 and 14:45 today, and 15:00 and 14:50 yesterday.
        const QDateTime now = QDateTime::currentDateTime();
        auto file = [](std::int64_t id, const QString& title, bool downloading = false) {
            auto f = std::make_shared<TicketConversationFile>();
            f->id = id;
            f->ticket_conversation_id = id;
            f->title = title;
            // The id is filled in before the title is appended, so a percent sign in a title is
            // not taken for a place marker. File 3 gives "tickets/3/photo.jpg".
            f->address = QStringLiteral("tickets/%1/").arg(id) + title;
            f->downloading = downloading;
            return f;
        };
        // The messages go in from the newest to the oldest; keep to that order when adding one.
        c.addPageOfConversation(
            QStringLiteral("ممنون، مشکل حل شد. The dimmer in the kitchen works again after the firmware update "
                           "to version 10.0.9 — خیلی سریع بود!"),
            now.addSecs(-300), true, QStringLiteral("رضا رضایی"));
        c.addPageOfConversation(
            QStringLiteral("سلام، لطفا فایل پیوست را بررسی کنید و راهنمای نصب را از https://help.corvello.example/install "
                           "بخوانید. If anything is unclear, write to support@corvello.example or call us.\n"
                           "با تشکر، تیم پشتیبانی"),
            now.addSecs(-900), false, QStringLiteral("پشتیبانی Corvello"), false, false,
            {file(1, QStringLiteral("راهنمای نصب.pdf")), file(2, QStringLiteral("firmware-10.0.9.bin"), true)});
        c.addPageOfConversation(QStringLiteral("Hello, the kitchen dimmer does not answer since yesterday evening. "
                                               "چراغ آشپزخانه از دیشب روشن نمی شود."),
                                now.addDays(-1), true, QStringLiteral("رضا رضایی"), false, false,
                                {file(3, QStringLiteral("photo.jpg"))});
        c.addPageOfConversation(QStringLiteral("مرحبا، كيف يمكننا مساعدتك؟"), now.addDays(-1).addSecs(-600), false,
                                QStringLiteral("الدعم"), false, true);
    }
    void open(TicketConversationPageController& c) {
        // The page gets a pointer to the caller's controller, which is a local of the window
        // callback, so the page must not be used after that callback ends.
        app->router().push(TicketConversationPage::kName, new TicketConversationPage(app->context(), &c));
        settle();
    }
};

TEST_F(TicketScreens, Conversation) {
    forEachWindow({}, [&] {
        TicketConversationPageController c{test::engine().auth(), test::engine().mainService(),
                                           test::engine().messages()};
        fill(c);
        open(c);
        save("tickets", "conversation");
    });
}

TEST_F(TicketScreens, ALongMessageShortenedAndOpenedWhole) {
    forEachWindow({}, [&] {
        TicketConversationPageController c{test::engine().auth(), test::engine().mainService(),
                                           test::engine().messages()};
        fill(c);
        QString text;
        // Eighty numbered lines make the message long enough to be shortened, and the numbers let
        // a viewer see where the text is cut.
        for (int i = 1; i <= 80; ++i)
            text += inLanguage("سطر %1 از گزارش دستگاه", "Line %1 of the board's report", "السطر %1 من تقرير الجهاز")
                        .arg(i) + u'\n';
        c.addPageOfConversation(text, QDateTime::currentDateTime(), false, QStringLiteral("پشتیبانی Corvello"), true);
        open(c);
        auto* page = qobject_cast<TicketConversationPage*>(app->router().currentPage());
        ASSERT_NE(page, nullptr);
        // The long message is the latest, so the list is scrolled to its end to bring it into the
        // picture.
        page->messageList()->verticalScrollBar()->setValue(page->messageList()->verticalScrollBar()->maximum());
        settle();
        save("tickets", "long_shortened");
        // Looks for the bubble by its button, which marks a shortened message; if several had one,
        // the last would be taken.
        TicketBubble* longOne = nullptr;
        for (TicketBubble* b : page->bubbles())
            if (b->showWholeButton()) longOne = b;
        ASSERT_NE(longOne, nullptr);
        QTest::mouseClick(longOne->showWholeButton(), Qt::LeftButton);
        settle();
        // The opened message makes the list longer, so the old maximum is no longer the end. It is
        // read again, after settle has let the new layout take effect.
        page->messageList()->verticalScrollBar()->setValue(page->messageList()->verticalScrollBar()->maximum());
        settle();
        save("tickets", "long_whole");
    });
}

TEST_F(TicketScreens, AnswerWithFilesBeingSent) {
    // Lives outside the window loop, so the picked files stay on disk through all the passes and
    // are removed when the test ends.
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("نقشه طبقه اول.pdf"));
    const QString b = dir.filePath(QStringLiteral("log.txt"));
    for (const QString& p : {a, b}) {
        // The file is closed when f leaves the scope at the end of each turn, so both are written
        // out before a controller picks them.
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    forEachWindow({}, [&] {
        TicketConversationPageController c{test::engine().auth(), test::engine().mainService(),
                                           test::engine().messages()};
        fill(c);
        // Files and text are set before the page opens, so it starts with the answer already
        // filled in. One name is Persian with spaces and the other Latin, to show both directions.
        c.addPickedFiles({a, b});
        c.answerText = inLanguage("لطفا نقشه را ببینید", "Please look at the plan", "يرجى إلقاء نظرة على المخطط");
        open(c);
        save("tickets", "answer");
    });
}

TEST_F(TicketScreens, WaitingAndWithoutATicket) {
    forEachWindow({}, [&] {
        TicketConversationPageController c{test::engine().auth(), test::engine().mainService(),
                                           test::engine().messages()};
        // No building is set yet, so the page has no ticket to show and is saved in its waiting
        // state.
        open(c);
        save("tickets", "waiting");
        // Nothing answers on loopback: the building has no ticket yet.
        c.setBuilding(Building(QStringLiteral("ویلا"), 13));
        // The optional gets a value even without a ticket, one with id 0; that value is what moves
        // the page on from waiting.
        ASSERT_TRUE(waitFor([&] { return c.ticket().has_value(); }));
        save("tickets", "none");
    });
}

}  // namespace
