// The library's cards with real mouse and key events: the width rules by
// window width, the second card's capped height and its deafness without
// onPressed, the first card's lines (the title elided, no subtitle line
// without a subtitle, both bars in placeholder form), taps and long presses
// (a right click, the context-menu key, a held press), the shimmer running
// only while a placeholder shows, the Follow button's states and its guest
// form, and the carousel stepping on the program's clock and wrapping.
#include "core/clock.h"
#include "model/user.h"
#include "support/model_support.h"
#include "support/state_guards.h"
#include "support/world.h"
#include "ui/music/music_cards.h"
#include "ui/music/music_carousel.h"
#include "ui/context/shell_context.h"
#include "ui/widgets/busy_indicator.h"

#include <QApplication>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace mahal::test {
namespace {

// Builds the library's cards, Follow button and carousel straight from their parameters, with no
// page around them, and reads back sizes, texts and callback results. The fixture's tests show a
// widget first and then send it events, and the card callbacks write to the fixture's pressed and
// longPresses. The placeholders take their shimmer from the test shell, so one left visible would
// keep it running for later checks. The carousel is driven by a guarded clock and explicit tick()
// calls instead of real waiting.
TEST(MusicCardWidths, FollowTheWindowAroundTheWideScreenLimit) {
    struct Row {
        int window, first, second, second350, third;
    };
    // window: first card, default second card, second card of 350, third card.
    const Row rows[] = {
        {90, 90, 90, 90, 90},       {100, 100, 100, 100, 100}, {101, 100, 101, 101, 101},
        {300, 100, 300, 300, 300},  {320, 100, 320, 320, 320}, {321, 100, 320, 321, 320},
        {767, 100, 320, 350, 320},  {768, 150, 400, 350, 400}, {1000, 150, 400, 350, 400},
        {1300, 150, 400, 350, 400}, {2000, 150, 400, 350, 400},
    };
    // Each width is the smaller of the window and a cap. The first card's cap is 100 below a
    // window of 768 and 150 from there on; the third card and the default second card have 320 and
    // then 400. So a window of 90 gives 90 throughout, and 101 gives 100 for the first card but
    // 101 for the others. A given width of 350 is itself the cap: a window of 321 gives 321 where
    // the default gives 320.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.window);
        EXPECT_EQ(music_cards::firstCardWidth(r.window), r.first);
        EXPECT_EQ(music_cards::secondCardWidth(r.window), r.second);
        EXPECT_EQ(music_cards::secondCardWidth(r.window, 350), r.second350);
        EXPECT_EQ(music_cards::thirdCardWidth(r.window), r.third);
    }
    // The cards take those widths.
    MusicFirstCardWidget first({.title = QStringLiteral("a"), .windowWidth = 1000});
    MusicSecondCardWidget second({.title = QStringLiteral("a"), .windowWidth = 1000});
    MusicSecondCardWidget given({.title = QStringLiteral("a"), .cardWidth = 350, .windowWidth = 1000});
    // The window wins over the given width: 350 asked in a window of 300 gives 300.
    MusicSecondCardWidget narrow({.title = QStringLiteral("a"), .cardWidth = 350, .windowWidth = 300});
    MusicThirdCardWidget third({.title = QStringLiteral("a"), .windowWidth = 500});
    EXPECT_EQ(first.width(), 150);
    EXPECT_EQ(second.width(), 400);
    EXPECT_EQ(given.width(), 350);
    EXPECT_EQ(narrow.width(), 300);
    EXPECT_EQ(third.width(), 320);
    EXPECT_EQ(third.height(), 80);
    // 500 is asked and 300 kept, in the widget's real height as well as in the cardHeight() it
    // reports.
    MusicSecondCardWidget tall({.title = QStringLiteral("a"), .cardHeight = 500});
    EXPECT_EQ(tall.height(), 300);
    EXPECT_EQ(tall.cardHeight(), 300);
}

class MusicCardsTest : public ::testing::Test {
protected:
    // A failed ASSERT in a helper ends only the helper, so a window that never shows is recorded
    // as a failure while the calling test goes on.
    void show(QWidget& w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Ids in the order the cards reported them, which tells both the card tapped and the number of
    // taps.
    std::vector<std::int64_t> pressed;
    int longPresses = 0;
};

TEST_F(MusicCardsTest, ACardIsOneButtonForTapsAndLongPresses) {
    MusicFirstCardWidget card({.id = 42,
                               .title = QStringLiteral("باران شب"),
                               .subTitle = QStringLiteral("Blue Band"),
                               .onPressed = [this](std::int64_t id) { pressed.push_back(id); },
                               .onLongPress = [this] { ++longPresses; }});
    show(card);
    QTest::mouseClick(&card, Qt::LeftButton, {}, card.rect().center());
    EXPECT_EQ(pressed, std::vector<std::int64_t>{42});
    // A right click and the context-menu key are long presses, not taps.
    QTest::mouseClick(&card, Qt::RightButton, {}, card.rect().center());
    card.setFocus();
    QTest::keyClick(&card, Qt::Key_Menu);
    // One from the right click and one from the menu key. Neither added a tap, or pressed would
    // hold more than 2 entries after the Space below.
    EXPECT_EQ(longPresses, 2);
    // Space on the focused card taps it.
    QTest::keyClick(&card, Qt::Key_Space);
    EXPECT_EQ(pressed.size(), 2u);
    // A held press is a long press and no tap.
    QTest::mousePress(&card, Qt::LeftButton, {}, card.rect().center());
    // Called directly in place of waiting out the hold; no release is sent.
    card.longPress();
    EXPECT_EQ(longPresses, 3);

    // A placeholder does nothing.
    MusicFirstCardWidget placeholder(
        {.id = 1, .onPressed = [this](std::int64_t id) { pressed.push_back(id); }, .shimmer = test::shell().shimmer});
    show(placeholder);
    QTest::mouseClick(&placeholder, Qt::LeftButton, {}, placeholder.rect().center());
    // Still the two taps of the first card. This covers the held press above as well as the
    // placeholder, which has an onPressed and yet does not call it.
    EXPECT_EQ(pressed.size(), 2u);
}

TEST_F(MusicCardsTest, TheSecondCardWithoutAPressIgnoresTapsAndLongPresses) {
    QWidget holder;
    holder.resize(500, 200);
    int holderPresses = 0;
    // Counts presses on the object it watches and returns false, so the object still gets them. It
    // writes through a pointer to holderPresses, which is declared earlier and so outlives it.
    struct Counter : QObject {
        int* n;
        explicit Counter(int* n) : n(n) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++*n;
            return false;
        }
    } counter(&holderPresses);
    holder.installEventFilter(&counter);
    // onLongPress is given and onPressed is not: the missing onPressed alone must turn off taps,
    // long presses and focus.
    auto* header = new MusicSecondCardWidget({.id = 3, .title = QStringLiteral("Album 3"),
                                              .onLongPress = [this](std::int64_t) { ++longPresses; }},
                                             &holder);
    auto* row = new MusicSecondCardWidget({.id = 4, .title = QStringLiteral("Song"),
                                           .onPressed = [this](std::int64_t id) { pressed.push_back(id); }},
                                          &holder);
    // Children without a layout start at the holder's top left, so the row is moved away from the
    // header.
    row->move(0, 100);
    show(holder);
    EXPECT_FALSE(header->reacts());
    EXPECT_EQ(header->focusPolicy(), Qt::NoFocus);
    // These clicks are sent to the holder, so the point comes from geometry(), which is in the
    // holder's coordinates. The row's clicks below are sent to the row and use rect().
    QTest::mouseClick(&holder, Qt::LeftButton, {}, header->geometry().center());
    QTest::mouseClick(&holder, Qt::RightButton, {}, header->geometry().center());
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(longPresses, 0);
    EXPECT_EQ(holderPresses, 2) << "the presses went through to what is under the card";
    // With onPressed and no onLongPress: a tap works, a long press does nothing.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QTest::mouseClick(row, Qt::RightButton, {}, row->rect().center());
    EXPECT_EQ(pressed, std::vector<std::int64_t>{4});
    EXPECT_EQ(longPresses, 0);
}

TEST_F(MusicCardsTest, TheFirstCardsLinesAreElidedAndItsSecondLineOnlyWhenGiven) {
    const QString longTitle = QStringLiteral("River Night Glass Stone Wind Fire Moon Rain Sun Blue River Night Glass "
                                             "Stone Wind Fire Moon Rain Sun Blue 2999");
    MusicFirstCardWidget card({.title = longTitle, .windowWidth = 500});
    EXPECT_EQ(card.titleLines().size(), MusicFirstCardWidget::kTitleLines);
    // U+2026 is the ellipsis character, so the cut shows at the end of the last line.
    EXPECT_TRUE(card.titleLines().last().endsWith(QChar(0x2026))) << card.titleLines().last().toStdString();
    EXPECT_FALSE(card.showsSubTitle());
    // Markup is text.
    MusicFirstCardWidget markup({.title = QStringLiteral("<b>x</b>"), .subTitle = QString()});
    EXPECT_EQ(markup.titleLines(), QStringList{QStringLiteral("<b>x</b>")});
    // A null QString passed as the subtitle still counts as given and keeps the second line; the
    // card above left the field out and has none.
    EXPECT_TRUE(markup.showsSubTitle());
    MusicFirstCardWidget placeholder({.shimmer = test::shell().shimmer});
    EXPECT_TRUE(placeholder.showsSubTitle());
}

TEST_F(MusicCardsTest, TheShimmerRunsWhileAPlaceholderShows) {
    MusicShimmer& shimmer = *test::shell().shimmer;
    EXPECT_FALSE(shimmer.running());
    {
        MusicSpecialCardWidget placeholder({.shimmer = test::shell().shimmer});
        show(placeholder);
        EXPECT_TRUE(shimmer.running());
        // The band moves with the animation's value.
        shimmer.animation()->setCurrentTime(MusicShimmer::kPeriodMs / 2);
        // Half of kPeriodMs gives a phase of 0.5; the tolerance leaves room for the animation
        // running on between the two lines.
        EXPECT_NEAR(shimmer.phase(), 0.5, 0.05);
        // Hiding and showing the same widget stops and restarts the shimmer, so it follows
        // visibility and not the placeholder's lifetime.
        placeholder.hide();
        EXPECT_FALSE(shimmer.running());
        placeholder.show();
        EXPECT_TRUE(shimmer.running());
    }
    EXPECT_FALSE(shimmer.running()) << "a placeholder that went stopped it";
    MusicSpecialCardWidget card({.title = QStringLiteral("x")});
    show(card);
    EXPECT_FALSE(shimmer.running());
}

TEST_F(MusicCardsTest, TheFollowButtonShowsItsStatesAndIsDisabledForAGuest) {
    int presses = 0;
    MusicFollowingButtonWidget b(test::parts().session, false, false, [&] { ++presses; });
    show(b);
    EXPECT_EQ(b.width(), 150);
    EXPECT_EQ(b.text(), QStringLiteral("دنبال کردن"));
    EXPECT_TRUE(b.showsAdd());
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    // The first argument is the busy state and the second the following mark: (true, true) shows
    // the spinner with the followed text, (false, true) the check.
    b.setState(true, true);
    EXPECT_TRUE(b.spinner()->isVisible());
    EXPECT_FALSE(b.showsCheck());
    EXPECT_FALSE(b.showsAdd());
    EXPECT_EQ(b.text(), QStringLiteral("دنبال می کنید")) << "the text follows the mark while busy";
    b.setState(false, true);
    EXPECT_FALSE(b.spinner()->isVisible());
    EXPECT_TRUE(b.showsCheck());

    auto guest = std::make_shared<User>();
    guest->role = QStringLiteral("guest");
    LoggedIn in(guest);
    MusicFollowingButtonWidget g(test::parts().session, false, false, [&] { ++presses; });
    show(g);
    EXPECT_FALSE(g.isEnabled());
    QTest::mouseClick(&g, Qt::LeftButton);
    // Both buttons count into the same variable, so this is still the one press on b.
    EXPECT_EQ(presses, 1);
}

TEST(MusicCarouselTest, StepsEveryFourSecondsWithASlideAndWraps) {
    // Time stands still except for advance(), so each tick() sees an exact elapsed time.
    ClockGuard clock(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000));
    MusicCarousel c;
    c.resize(1000, MusicCarousel::kHeight);
    QList<QWidget*> pages;
    for (int i = 0; i < 3; ++i) pages << new MusicSpecialCardWidget({.id = i, .title = QString::number(i)});
    c.setPages(pages);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    EXPECT_EQ(c.height(), 200);
    EXPECT_NEAR(QRectF(c.pageRect(0)).center().x(), 500, 1);
    // Page 0 is centred at 500, half of the width of 1000, and page 1 waits one page width to its
    // right.
    EXPECT_EQ(c.pageRect(1).center().x() - c.pageRect(0).center().x(), MusicCarousel::kPageWidth);
    EXPECT_NEAR(QRectF(c.pageRect(2)).center().x(), 500 - MusicCarousel::kPageWidth, 1) << "the last page waits before the first";

    // A page rests for 4000 ms: at 3999 nothing moves, and one more millisecond starts the slide.
    clock.advance(3999);
    c.tick();
    EXPECT_FALSE(c.sliding());
    clock.advance(1);
    c.tick();
    EXPECT_TRUE(c.sliding());
    // The slide takes 800 ms. After 400 the fraction is 0.5 and page 1 is still half a page width
    // right of the centre; after the next 400 it is centred and current.
    clock.advance(400);
    c.tick();
    EXPECT_NEAR(c.slideFraction(), 0.5, 0.01);
    EXPECT_NEAR(c.pageRect(1).center().x(), 500 + MusicCarousel::kPageWidth / 2, 2);
    clock.advance(400);
    c.tick();
    EXPECT_FALSE(c.sliding());
    EXPECT_EQ(c.currentPage(), 1);
    EXPECT_NEAR(QRectF(c.pageRect(1)).center().x(), 500, 1);
    // Two more steps wrap to the first page.
    for (int step = 0; step < 2; ++step) {
        // Each round needs two ticks, one to start the slide and one to end it. The current page
        // goes from 1 to 2 and then to 0.
        clock.advance(4000);
        c.tick();
        clock.advance(800);
        c.tick();
    }
    EXPECT_EQ(c.currentPage(), 0);
    EXPECT_TRUE(c.timer().isActive());

    // One page (the placeholder) stands still.
    c.setPages({new MusicSpecialCardWidget({.shimmer = test::shell().shimmer})});
    // 10000 ms is more than two steps' worth, so the page does not stand still merely for lack of
    // time.
    clock.advance(10000);
    c.tick();
    EXPECT_FALSE(c.sliding());
    EXPECT_FALSE(c.timer().isActive());
}

}  // namespace
}  // namespace mahal::test
