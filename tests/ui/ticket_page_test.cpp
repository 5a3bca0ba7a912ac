// The ticket conversation page driven with real keys and clicks: the
// bubbles' sides and colours, the name line, links that open only on the web
// and mail schemes, the attach button with its size limit, the chips, the
// empty answer, and the staff notification that opens the web tickets.
#include "support/world.h"
#include "../unit/services/account_fixture.h"
#include "core/l10n/localization.h"
#include "model/building.h"
#include "services/user_messages.h"
#include "services/ticket_conversation.h"
#include "support/fake_login.h"
#include "support/loopback.h"
#include "support/state_guards.h"
#include "ui/pages/ticket_conversation_page.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/shell/staff_notices.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/row_list.h"
#include "ui/widgets/ticket_bubble.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProgressBar>
#include <QVariantAnimation>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "comm/mqtt/mqtt_server.h"
#include "ui/shell/desktop_notifier.h"
#include "support/wait.h"

using namespace mahal;
using namespace mahal::test;

namespace {

// Keeps the members in their written order. A text that is no JSON makes parse() throw, which ends
// the calling test as failed.
nlohmann::ordered_json OJsonOf(const std::string& text) { return nlohmann::ordered_json::parse(text); }

// Shows the page over a controller that the fixture owns, filled by hand with two messages, so the
// tests need no server. Notices end up in snacks as "title|message" and opened links in opened,
// where the tests read them instead of watching a snackbar or a browser.
class TicketPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        useLoopbackAddresses(settings);
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        o.openUrl = [this](const QUrl& u) { opened << u; };
        app = std::make_unique<MyApp>(o);
        // Set before the page is made, as the tests compare Persian texts.
        app->applyLanguage(Language::Fa);
        app->resize(1024, 700);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        // The sink holds this fixture while the engine outlives it, so TearDown() has to take it
        // out again.
        test::engine().messages().setSnackbarSink([this](const QString& t, const QString& m) {
            snacks << t + u'|' + m;
            return true;
        });
        // Messages go in newest first: this one ends up at the bottom, and the one added after it
        // becomes bubbles()[0].
        controller.addPageOfConversation(QStringLiteral("پاسخ پشتیبانی www.example.com و support@example.com"),
                                         QDateTime::currentDateTime(), false, QStringLiteral("پشتیبانی"));
        controller.addPageOfConversation(QStringLiteral("my own message"), QDateTime::currentDateTime(), true,
                                         QStringLiteral("کاربر"), false, true);
        page = new TicketConversationPage(app->context(), &controller);
        app->router().push(TicketConversationPage::kName, page);
        QTest::qWait(20);
    }
    // The sink is removed first because it captures the fixture. The window has to be destroyed
    // here and not left to the members: the controller is declared after app, so it would be
    // destroyed before it, while the page still points to it.
    void TearDown() override {
        test::engine().messages().setSnackbarSink({});
        app.reset();
    }

    // The first member, so it is destroyed last, after the window and the controller.
    SettingsGuard settings;
    FakeLogin login;
    std::unique_ptr<MyApp> app;
    TicketConversationPageController controller{test::engine().auth(), test::engine().mainService(),
                                                test::engine().messages()};
    TicketConversationPage* page = nullptr;
    QStringList snacks;
    QList<QUrl> opened;
};

TEST_F(TicketPageTest, OwnMessagesSitRightInGreenOthersLeftInSlateWithTheirName) {
    const auto bubbles = page->bubbles();
    ASSERT_EQ(bubbles.size(), 2);
    // Top to bottom: the older message (the user's own), then the newest.
    TicketBubble* mine = bubbles[0];
    TicketBubble* other = bubbles[1];
    EXPECT_FALSE(other->mine());
    EXPECT_TRUE(mine->mine());
    EXPECT_EQ(mine->color(), QColor(0x38, 0x7C, 0x44));
    EXPECT_EQ(other->color(), QColor(0x37, 0x47, 0x4F));
    // Only the other side's messages carry a name line; the user's own have no label at all.
    EXPECT_EQ(mine->nameLabel(), nullptr);
    ASSERT_NE(other->nameLabel(), nullptr);
    EXPECT_EQ(other->nameLabel()->text(), QStringLiteral("پشتیبانی"));
    const int middle = page->width() / 2;
    // Each body is checked by its outer edge only, the right edge of the user's own and the left
    // edge of the other, so a long text may cross the middle.
    EXPECT_GT(mine->body()->mapTo(page, QPoint(mine->body()->width(), 0)).x(), middle);
    EXPECT_LT(other->body()->mapTo(page, QPoint(0, 0)).x(), middle);
    // The date badge above them.
    EXPECT_EQ(page->shownEntries().value(0)->objectName(), QStringLiteral("ticketDateBadge"));
}

TEST_F(TicketPageTest, LinksAreRedAndOnlyWebAndMailOpen) {
    const QString html = TicketBubble::linkified(QStringLiteral("see https://a.example/x, www.b.example <b>x</b> c@d.ir"),
                                                 ThemeManager::orDefault(nullptr).ticketLink);
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://a.example/x\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"http://www.b.example\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"mailto:c@d.ir\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;")));
    EXPECT_TRUE(html.contains(ThemeManager::css(ThemeManager::orDefault(nullptr).ticketLink)));
    QLabel* text = page->bubbles()[0]->textLabel();
    // The signal is sent by hand with addresses that linkified() would not produce from this
    // message, so it is the check at the time of opening that is tested. Four go in, and only http
    // and mailto reach opened.
    Q_EMIT text->linkActivated(QStringLiteral("http://www.example.com"));
    Q_EMIT text->linkActivated(QStringLiteral("mailto:support@example.com"));
    Q_EMIT text->linkActivated(QStringLiteral("file:///etc/passwd"));
    Q_EMIT text->linkActivated(QStringLiteral("javascript:alert(1)"));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("http"));
    EXPECT_EQ(opened[1].scheme(), QStringLiteral("mailto"));
}

// A hostile conversation: a 2 MB word, 100,000 lines, 20,000 addresses
// among 3,000 messages. What the page lays out stays bounded: bubbles only
// for what is in sight, wherever the list is scrolled and after it has been
// scrolled through whole, each message shortened with its whole text a press
// away, and an attachment's state shown in its own bubble without making the
// list again.
TEST_F(TicketPageTest, AHugeConversationIsLaidOutAWindowAtATimeEachMessageBounded) {
    const QString word(2 * 1024 * 1024, u'x');
    QString lines, addresses;
    for (int i = 0; i < 100000; ++i) lines += QStringLiteral("خط\n");
    for (int i = 0; i < 20000; ++i) addresses += QStringLiteral("a%1@b.ir ").arg(i);
    auto file = std::make_shared<TicketConversationFile>();
    file->id = 5;
    file->ticket_conversation_id = 7001;
    file->title = QStringLiteral("photo.jpg");
    file->address = QStringLiteral("tickets/7001/photo.jpg");
    const QDateTime when = QDateTime::currentDateTime();
    // Added newest first, so 0 lies nearest the lower end and 2999 at the top. The first three are
    // the huge ones, and number 3 alone has a file.
    for (int i = 0; i < 3000; ++i) {
        const QString text = i == 0 ? word : i == 1 ? lines : i == 2 ? addresses : QStringLiteral("پیام %1").arg(i);
        std::vector<std::shared_ptr<TicketConversationFile>> files;
        if (i == 3) files.push_back(file);
        controller.addPageOfConversation(text, when, i % 2 == 0, QStringLiteral("پشتیبانی"), false, i == 2999, files);
    }
    page->refresh();
    QTest::qWait(20);
    // A generous bound: what matters is that it stays far below the 3,000 messages and does not
    // grow with them.
    constexpr int kMadeAtMost = 60;  // a 700-pixel window shows a dozen or so
    const auto shown = page->bubbles();
    ASSERT_LE(shown.size(), kMadeAtMost);
    ASSERT_GE(shown.size(), 3);
    // Asks for the bubbles on each call, since scrolling makes and drops them. It looks for a part
    // of the text, so the fragment for message 5 would fit message 50 too; reach() comes from the
    // newest end, where the low numbers are met first.
    auto bubbleWith = [&](const QString& fragment) -> TicketBubble* {
        for (TicketBubble* b : page->bubbles())
            if (b->textLabel()->text().contains(fragment)) return b;
        return nullptr;
    };
    QScrollBar* bar = page->messageList()->verticalScrollBar();
    // Up from the newest end, half a view at a time, until it is made.
    auto reach = [&](const QString& fragment) -> TicketBubble* {
        bar->setValue(bar->maximum());
        // Half a view per step, so consecutive views overlap and no message is jumped over. The
        // loop also ends at the top if the text is never found.
        while (!bubbleWith(fragment) && bar->value() > bar->minimum())
            bar->setValue(bar->value() - bar->pageStep() / 2);
        if (TicketBubble* b = bubbleWith(fragment)) page->messageList()->ensureWidgetVisible(b);
        // Looked up again because bringing the bubble into view scrolls the list, which may change
        // the bubbles that are made.
        return bubbleWith(fragment);
    };
    TicketBubble* big = bubbleWith(QStringLiteral("xxxxxxxx"));
    ASSERT_NE(big, nullptr);
    // The label holds marked-up text, longer than the characters it shows. The factor 4 leaves
    // room for that and is still tiny beside a word of 2,097,152 characters.
    EXPECT_LT(big->textLabel()->text().size(), 4 * TicketBubble::kShownChars);
    ASSERT_NE(big->showWholeButton(), nullptr);
    EXPECT_EQ(big->showWholeButton()->text(), QStringLiteral("نمایش کامل پیام"));
    // The button may lie outside the view in a tall bubble, and the click should fall on a part
    // that is in sight.
    page->messageList()->ensureWidgetVisible(big->showWholeButton());
    QTest::qWait(20);
    QPushButton* wholeButton = big->showWholeButton();
    QTest::mouseClick(wholeButton, Qt::LeftButton, {}, wholeButton->rect().center());
    auto* whole = qobject_cast<QPlainTextEdit*>(big->wholeView());
    ASSERT_NE(whole, nullptr) << wholeButton->width() << "x" << wholeButton->height() << " visible "
                              << wholeButton->isVisible() << " enabled " << wholeButton->isEnabled();
    // The whole word, in pieces the view can lay out one by one.
    EXPECT_EQ(whole->toPlainText().remove(u'\n'), word);
    EXPECT_TRUE(whole->isReadOnly());
    // Its row grows to hold the view, and only its row is measured again.
    EXPECT_TRUE(waitFor([&] { return big->height() > whole->height(); }))
        << big->height() << " for a view of " << whole->height();

    TicketBubble* manyLines = reach(QStringLiteral("خط"));
    ASSERT_NE(manyLines, nullptr);
    // Each shown line is a paragraph of its own, so counting "<p " counts lines. One more than the
    // limit is allowed, against 100,000 in the message.
    EXPECT_LE(manyLines->textLabel()->text().count(QStringLiteral("<p ")), TicketBubble::kShownLines + 1);
    EXPECT_NE(manyLines->showWholeButton(), nullptr);
    TicketBubble* links = reach(QStringLiteral("a1@b.ir"));
    ASSERT_NE(links, nullptr);
    // The message has 20,000 addresses, and the shortened text may turn only this many into links.
    EXPECT_LE(links->textLabel()->text().count(QStringLiteral("<a href")), TicketBubble::kMaxLinks);
    // A short message has no such button.
    ASSERT_NE(reach(QStringLiteral("پیام 5")), nullptr);
    EXPECT_EQ(bubbleWith(QStringLiteral("پیام 5"))->showWholeButton(), nullptr);

    // The attachment's press shows its busy mark in place: the bubbles are
    // the same ones.
    ASSERT_NE(reach(QStringLiteral("پیام 3")), nullptr);
    // A QPointer becomes null when its bubble is deleted, so it shows whether the press made the
    // list again.
    QPointer<TicketBubble> first = page->bubbles().front();
    TicketBubble* withFile = nullptr;
    // Only message 3 was given a file, so whichever bubble has an attachment button is the one
    // meant.
    for (TicketBubble* b : page->bubbles())
        if (!b->attachmentButtons().isEmpty()) withFile = b;
    ASSERT_NE(withFile, nullptr);
    QTest::mouseClick(withFile->attachmentButtons().front(), Qt::LeftButton);
    // The controller shares this file object with the test, so the flag it sets on the press can
    // be read here directly.
    EXPECT_TRUE(file->downloading);
    // Asked relative to the bubble, so the answer doesn't depend on whether the bubble itself is
    // in sight.
    EXPECT_TRUE(withFile->attachmentButtons().front()->findChild<QWidget*>(QStringLiteral("attachmentBusy"))->isVisibleTo(withFile));
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(page->bubbles().front(), first.data());

    // Scrolled through to the top a page at a time: the bubbles stay as
    // few, the oldest message is made at the top, the newest is gone.
    int steps = 0;
    // The count of 2,000 steps ends the loop if the bar stops moving. The bound on the entries is
    // checked at each step, not only at the end.
    while (bar->value() > bar->minimum() && steps++ < 2000) {
        QTest::keyClick(bar, Qt::Key_PageUp);
        ASSERT_LE(page->shownEntries().size(), kMadeAtMost) << "at " << bar->value();
    }
    QTest::keyClick(bar, Qt::Key_Home);
    ASSERT_TRUE(waitFor([&] { return bubbleWith(QStringLiteral("پیام 2999")) != nullptr; }));
    // Dropping what is out of sight is the other half of the bound: the big message is far below
    // now and must have no bubble.
    EXPECT_EQ(bubbleWith(QStringLiteral("xxxxxxxx")), nullptr);
    EXPECT_LE(page->shownEntries().size(), kMadeAtMost);
    // A redraw of the whole page makes none of them again.
    QPointer<QWidget> top = page->shownEntries().front();
    page->refresh();
    app->repaint();
    QTest::qWait(20);
    EXPECT_FALSE(top.isNull());
    EXPECT_EQ(page->shownEntries().front(), top.data());
    // And back at the newest end, the newest message is in sight.
    QTest::keyClick(bar, Qt::Key_End);
    ASSERT_TRUE(waitFor([&] { return bubbleWith(QStringLiteral("xxxxxxxx")) != nullptr; }));
    TicketBubble* newest = bubbleWith(QStringLiteral("xxxxxxxx"));
    // Being made is not the same as being in sight, so the bubble's place is worked out in the
    // viewport's coordinates. An overlap is enough, since the bubble may be taller than the view.
    const QRect inView(newest->mapTo(page->messageList()->viewport(), QPoint(0, 0)), newest->size());
    EXPECT_TRUE(page->messageList()->viewport()->rect().intersects(inView));
}

TEST_F(TicketPageTest, AttachTakesFilesUnderTheLimitAndAChipRemovesOnlyItsFile) {
    QTemporaryDir dir;
    // resize() sets the length without writing contents, so a file at the size limit costs no time
    // to make.
    auto make = [&](const QString& name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.resize(size);
        return f.fileName();
    };
    // The limit is exclusive: one byte less is taken, exactly kMaxFileBytes is refused. Two of the
    // three files remain, and the refused one gives a single notice with its name as title.
    const QStringList picked{make(QStringLiteral("a.pdf"), TicketConversationPageController::kMaxFileBytes - 1),
                             make(QStringLiteral("big.iso"), TicketConversationPageController::kMaxFileBytes),
                             make(QStringLiteral("c.txt"), 5)};
    // Replaces the file dialog. The lambda refers to the local list, so that has to live until the
    // last press that uses it.
    app->context().openers.filePicker = [&](QWidget*) { return picked; };
    QTest::mouseClick(page->attachButton(), Qt::LeftButton);
    ASSERT_EQ(controller.pickedFiles.size(), 2u);
    EXPECT_EQ(snacks, QStringList{QStringLiteral("big.iso|حداکثر حجم فایل قابل آپلود 8 مگابایت است")});
    EXPECT_TRUE(page->filesStrip()->isVisibleTo(page));
    auto removes = page->filesStrip()->findChildren<QPushButton*>(QStringLiteral("removeFile"));
    ASSERT_EQ(removes.size(), 2);
    // The first button belongs to a.pdf; c.txt staying shows that a chip removes its own file and
    // not the last or all of them.
    QTest::mouseClick(removes[0], Qt::LeftButton);
    ASSERT_EQ(controller.pickedFiles.size(), 1u);
    EXPECT_EQ(controller.pickedFiles[0].name, QStringLiteral("c.txt"));
    // An empty list is what a cancelled dialog gives; it must not clear the files picked before.
    app->context().openers.filePicker = [](QWidget*) { return QStringList(); };  // cancelled
    QTest::mouseClick(page->attachButton(), Qt::LeftButton);
    EXPECT_EQ(controller.pickedFiles.size(), 1u);
}

TEST_F(TicketPageTest, TypingFillsTheAnswerAndAnEmptyOneIsRefused) {
    // Without a ticket read yet nothing can be sent.
    EXPECT_FALSE(page->sendButton()->isEnabled());
    controller.setBuilding(Building(QStringLiteral("خانه"), 12));  // no server: the ticket comes back empty
    // The ticket exists even when the request fails: it is then an empty one, and having it is
    // what enables the send button.
    ASSERT_TRUE(waitFor([&] { return controller.ticket().has_value(); }));
    EXPECT_TRUE(page->sendButton()->isEnabled());
    EXPECT_EQ(page->transferBar()->isVisibleTo(page), false);
    // Nothing was typed and no file picked. The button is enabled all the same, so the refusal
    // comes from the press and shows as a notice.
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    EXPECT_EQ(snacks, QStringList{QStringLiteral("توجه|متن پاسخ به تیکت الزامی است")});
    page->answerField()->setFocus();
    QTest::keyClicks(page->answerField(), QStringLiteral("salam"));
    // Each key press goes through to the controller, which holds the text that is sent.
    EXPECT_EQ(controller.answerText, QStringLiteral("salam"));
}

TEST_F(TicketPageTest, TheRefreshTurnsOncePerPress) {
    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    EXPECT_EQ(page->refreshTurn()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(page->refreshTurn()->duration(), 1500);
    // A loop count of 1 ends the turn by itself after 1.5 seconds, whenever the answer arrives.
    EXPECT_EQ(page->refreshTurn()->loopCount(), 1);
}

// Against the account-server peer: a real file picked with the attach
// button, sent with the send button as a form while the page shows the
// upload, then fetched back with its bubble's button while it shows the
// download, byte for byte.
class TicketPageRoad : public AccountFixture {
protected:
    // The base class comes first, as it provides the server and the login. The building 12 and the
    // ticket are in place before the window starts, so the page finds both when it is opened.
    void SetUp() override {
        AccountFixture::SetUp();
        logInDirectly();
        test::parts().auth->user()->buildings.push_back(std::make_unique<Building>(QStringLiteral("خانه"), 12));
        // One ticket, number 55, whose user_id 501 equals authUserId: it belongs to the user who
        // asks.
        server->tickets = {{"authUserId", 501},
                           {"tickets", {{"data", nlohmann::ordered_json::array({{{"id", 55}, {"user_id", 501},
                                                                                 {"updated_at", "2026-12-16 09:00:00"},
                                                                                 {"can_send_sms", 0}}})}}}};
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        o.openUrl = [this](const QUrl& u) { opened << u; };
        app = std::make_unique<MyApp>(o);
        app->start();
        app->resize(480, 800);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    // The window goes before the base class takes down the account side that its pages use.
    void TearDown() override {
        app.reset();
        AccountFixture::TearDown();
    }
    FakeLogin login;
    std::unique_ptr<MyApp> app;
    QList<QUrl> opened;
};

TEST_F(TicketPageRoad, AFileGoesUpAndComesBackWithProgressShown) {
    openTicketConversation(app->context(), *test::parts().auth->user()->buildings.back());
    auto* page = qobject_cast<TicketConversationPage*>(app->router().currentPage());
    ASSERT_NE(page, nullptr);
    // Here the page works with the engine's own controller, not with one that the test made.
    auto* controller = app->context().engine.tickets;
    // Sending needs a ticket that has been read, so the test waits for the one the peer holds.
    ASSERT_TRUE(waitFor([&] { return controller->ticket() && controller->ticket()->id == 55; }));
    QTemporaryDir dir, downloads;
    // A second folder, so the file read back at the end can't be the picked one.
    controller->downloadsFolder = downloads.path();
    QFile f(dir.filePath(QStringLiteral("report.bin")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 5 MiB is large enough for progress to be reported on the way and still under the 8 megabytes
    // that the page's notice names as the limit.
    QByteArray bytes(5 * 1024 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919) % 256);
    f.write(bytes);
    // Closed before it is picked, so all bytes are written out when the upload reads them.
    f.close();
    app->context().openers.filePicker = [&](QWidget*) { return QStringList{f.fileName()}; };
    QTest::mouseClick(page->attachButton(), Qt::LeftButton);
    page->answerField()->setFocus();
    QTest::keyClicks(page->answerField(), QStringLiteral("the report"));
    bool uploadShown = false, downloadShown = false;
    QObject::connect(controller, &TicketConversationPageController::changed, page, [&] {
        // A transfer counts only while its bar is on show. The same bar serves both ways, so an
        // active upload marks the first flag and anything else the second.
        if (!page->transferBar()->isVisibleTo(page)) return;
        (controller->uploadProgress().active ? uploadShown : downloadShown) = true;
    });
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    // Disabled as soon as it is pressed, before the answer, so a second press can't send the same
    // text twice.
    EXPECT_FALSE(page->sendButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !controller->sending(); }));
    EXPECT_TRUE(uploadShown);
    EXPECT_TRUE(page->sendButton()->isEnabled());
    // After a send that went through, the field and the strip of files are both empty again.
    EXPECT_TRUE(page->answerField()->toPlainText().isEmpty());
    EXPECT_FALSE(page->filesStrip()->isVisibleTo(page));
    const auto sent = server->requestsTo("/api/tickets/answer");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].parts.size(), 1u);
    // The peer keeps the parts of the form, so the contents are compared as they arrived.
    EXPECT_EQ(sent[0].parts[0].content, bytes.toStdString());

    QTest::qWait(20);
    const auto bubbles = page->bubbles();
    ASSERT_FALSE(bubbles.isEmpty());
    // The newest message is at the bottom, so the answer just sent is the last bubble.
    TicketBubble* mine = bubbles.last();
    ASSERT_EQ(mine->attachmentButtons().size(), 1);
    QTest::mouseClick(mine->attachmentButtons()[0], Qt::LeftButton);
    // Both conditions are needed: no active download is also true before one has begun, and the
    // finished file being opened marks the end.
    ASSERT_TRUE(waitFor([&] { return !controller->downloadProgress().active && !opened.isEmpty(); }));
    EXPECT_TRUE(downloadShown);
    QFile back(QDir(downloads.path()).filePath(QStringLiteral("report.bin")));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), bytes);
}

TEST_F(TicketPageRoad, TheBuildingPagesTicketsButtonOpensTheConversationAndBackReturns) {
    test::parts().auth->selectedBuildingId = 12;
    // The flag is set so that its clearing can be seen: reading the conversation has to take it
    // away from the building.
    test::parts().auth->user()->buildings.back()->hasNewTicket = true;
    app->router().offAllNamed(QStringLiteral("/building"));
    QTest::qWait(20);
    auto* tickets = app->router().currentPage()->findChild<QPushButton*>(QStringLiteral("ticketsButton"));
    ASSERT_NE(tickets, nullptr);
    QTest::mouseClick(tickets, Qt::LeftButton);
    auto* page = qobject_cast<TicketConversationPage*>(app->router().currentPage());
    ASSERT_NE(page, nullptr);
    // The conversation is asked for after the list of tickets, so once it has arrived the index
    // request is there to be read too.
    ASSERT_TRUE(waitFor([&] { return server->requestsTo("/api/tickets/getConversation").size() == 1u; }));
    EXPECT_EQ(OJsonOf(server->requestsTo("/api/tickets/index")[0].body)["qz_building_id"], 12);
    ASSERT_TRUE(waitFor([&] { return !test::parts().auth->user()->buildings.back()->hasNewTicket; }));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    // Back leads to the page the button was on, since the conversation was put on top of it and
    // did not replace it.
    EXPECT_EQ(app->router().currentRoute(), QStringLiteral("/building"));
}

// A stand-in for the desktop's notification service on a private session bus.
class NotificationService : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Notify carries the title as its fourth argument, the body as the fifth and the actions as
    // the sixth, hence at least six. Returning false tells Qt that the call was not handled here.
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override {
        if (m.member() != QLatin1String("Notify") || m.arguments().size() < 6) return false;
        const QList<QVariant> a = m.arguments();
        shown << a[3].toString() + u'|' + a[4].toString();
        actions = a[5].toStringList();
        // The reply is the notification's id, an unsigned number by the protocol. The click sent
        // later has to name the same 42 to be matched.
        c.send(m.createReply(QVariant::fromValue(uint(42))));
        return true;
    }
    QStringList shown;
    QStringList actions;
};

TEST(StaffNotification, ShowsOverDBusAndAClickOpensTheWebTickets) {
    QProcess daemon;
    // --nofork keeps the daemon as this process's child, so kill() reaches it, and --print-address
    // writes the address that is read below.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    QDBusConnection standIn = QDBusConnection::connectToBus(address, QStringLiteral("standIn"));
    ASSERT_TRUE(standIn.isConnected());
    NotificationService service;
    // The object is registered before the name, so whoever finds the service can already call it.
    ASSERT_TRUE(standIn.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &service));
    ASSERT_TRUE(standIn.registerService(QStringLiteral("org.freedesktop.Notifications")));

    SettingsGuard settings;
    settings.set("tickets.siteAddress", "https://crm.example.test/");
    MQTTServer server(settings.settings());
    // Made after the service has its name on the bus, so setUp() finds it there and takes the
    // D-Bus way.
    DesktopNotifier notifier(address);
    notifier.setUp(QStringLiteral("Corvello"));
    ASSERT_EQ(notifier.backend(), DesktopNotifier::Backend::FreedesktopDBus);
    QList<QUrl> opened;
    showStaffNotifications(server, notifier, settings.settings(), [&](const QUrl& u) { opened << u; });
    MqttDelivery m;
    m.topic = QStringLiteral("notifications");
    m.payload = R"({"from":"A","title":"B","message":"C"})";
    m.serial = 1;
    server.handleMessages(m);
    ASSERT_TRUE(waitFor([&] { return !service.shown.isEmpty(); }));
    // Sender A goes into the title; title B and message C become the body, joined by a line break.
    EXPECT_EQ(service.shown[0], QStringLiteral("پیام جدید از طرف A|B\nC"));
    // "default" is the action a desktop reports when the notification itself is clicked; without
    // it in the list a click would have nothing to name.
    EXPECT_EQ(service.actions.value(0), QStringLiteral("default"));
    QTest::qWait(50);  // the id comes back to the notifier
    QDBusMessage click = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                    QStringLiteral("org.freedesktop.Notifications"),
                                                    QStringLiteral("ActionInvoked"));
    click << uint(42) << QStringLiteral("default");
    standIn.send(click);
    ASSERT_TRUE(waitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://crm.example.test/Identity/Tickets/all")));
    // The name and the connection are given up while the bus still runs; the daemon is ended last
    // and waited for, so no running process is left to the QProcess destructor.
    standIn.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    QDBusConnection::disconnectFromBus(QStringLiteral("standIn"));
    daemon.kill();
    daemon.waitForFinished();
}

}  // namespace
