// The library's lazy card list with real scrolls and key events: cards are
// made near the view only and dropped far out of it, in the places a flow of
// made cards gives them; a card scrolled back shows its record again; the
// focused card stays; Tab walks the list in its order; a flow in no scroll
// area makes all; a clear drops every card.
#include "ui/music/music_card_flow.h"
#include "ui/music/music_cards.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace mahal {
namespace {

constexpr int kCards = 3000;

MusicFirstCardWidget* songCard(int i) {
    return new MusicFirstCardWidget({.id = i,
                                     .title = QStringLiteral("باران شب %1").arg(i),
                                     .subTitle = QStringLiteral("Blue Band %1").arg(i % 40),
                                     .onPressed = [](std::int64_t) {},
                                     .windowWidth = 1024});
}

// A window with a scroll area and the flow in its body, as the library's tabs hold it.
struct Window {
    QWidget top;
    QScrollArea* scroll;
    MusicCardFlow* flow;
    explicit Window(bool lazy, int cards = kCards) {
        top.resize(1024, 700);
        auto* col = new QVBoxLayout(&top);
        col->setContentsMargins(0, 0, 0, 0);
        scroll = new QScrollArea(&top);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* body = new QWidget(scroll);
        scroll->setWidget(body);
        auto* inner = new QVBoxLayout(body);
        flow = new MusicCardFlow(body);
        inner->addWidget(flow);
        inner->addStretch(1);
        col->addWidget(scroll);
        for (int i = 0; i < cards; ++i) {
            if (lazy)
                flow->addCard([i] { return songCard(i); });
            else
                flow->addCard(songCard(i));
        }
        top.show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QScrollBar* bar() const { return scroll->verticalScrollBar(); }
    int id(int index) const {
        auto* c = qobject_cast<MusicCard*>(flow->card(index));
        return c ? int(c->id()) : -1;
    }
};

TEST(MusicCardFlowTest, MakesTheCardsNearTheViewWhereMadeCardsLieAndDropsTheFarOnes) {
    Window lazy(true);
    Window made(false, 200);
    EXPECT_EQ(lazy.flow->count(), kCards);
    const int shown = int(lazy.flow->cards().size());
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 200) << "a screen and the one under it, not the list";
    EXPECT_NE(lazy.flow->card(0), nullptr);
    EXPECT_EQ(lazy.flow->card(kCards - 1), nullptr);
    // The same places as a flow of made cards; the same scroll range ahead.
    for (int i = 0; i < 200; ++i)
        if (QWidget* c = lazy.flow->card(i)) {
            EXPECT_EQ(c->geometry(), made.flow->card(i)->geometry()) << i;
        }
    const QRect last = lazy.flow->cardRect(kCards - 1);
    EXPECT_GT(lazy.bar()->maximum(), last.top() - 700);

    // The middle: its cards made, the top's dropped.
    const int middle = kCards / 2;
    lazy.bar()->setValue(lazy.flow->cardRect(middle).top());
    Window::settle();
    EXPECT_EQ(lazy.id(middle), middle);
    EXPECT_EQ(lazy.flow->card(0), nullptr);
    EXPECT_LT(int(lazy.flow->cards().size()), 2 * shown + 20);
    EXPECT_EQ(lazy.flow->card(middle)->geometry(), lazy.flow->cardRect(middle));

    // Back at the top: the first card again, its own record.
    lazy.bar()->setValue(0);
    Window::settle();
    auto* first = qobject_cast<MusicCard*>(lazy.flow->card(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id(), 0);
    EXPECT_EQ(first->title(), QStringLiteral("باران شب 0"));
    EXPECT_EQ(lazy.flow->card(middle), nullptr);

    // showCard scrolls to a card and makes it.
    QWidget* far = lazy.flow->showCard(kCards - 1);
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(far->visibleRegion().boundingRect().isValid()) << "in sight";
    EXPECT_EQ(lazy.id(kCards - 1), kCards - 1);
    EXPECT_EQ(lazy.flow->showCard(kCards), nullptr);
    EXPECT_EQ(lazy.flow->showCard(-1), nullptr);
}

TEST(MusicCardFlowTest, TheFocusedCardStaysAndTabWalksTheListInItsOrder) {
    Window w(true);
    QApplication::setActiveWindow(&w.top);
    QWidget* card = w.flow->card(5);
    ASSERT_NE(card, nullptr);
    card->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(card->hasFocus());
    w.bar()->setValue(w.bar()->maximum());
    Window::settle();
    EXPECT_EQ(w.flow->card(5), card) << "the keyboard's card is kept";
    EXPECT_EQ(w.flow->card(6), nullptr);
    // Tab from it: the next card of the list, made again for it.
    w.bar()->setValue(0);
    Window::settle();
    ASSERT_NE(w.flow->card(6), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.flow->card(6));
    // Down the list by Tab, past the cards made at first: each next one is
    // made in time, and the view follows.
    for (int i = 7; i < 120; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w.flow->card(i)) << i;
    }
    EXPECT_GT(w.bar()->value(), 0);
    EXPECT_EQ(w.flow->card(0), nullptr);
    // Back up by Shift+Tab across cards made out of order.
    for (int i = 118; i >= 100; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), w.flow->card(i)) << i;
    }
}

TEST(MusicCardFlowTest, OutsideAScrollAreaAllAreMadeAndAClearDropsThem) {
    QWidget top;
    top.resize(800, 600);
    auto* flow = new MusicCardFlow(&top);
    flow->resize(800, 600);
    for (int i = 0; i < 50; ++i) flow->addCard([i] { return songCard(i); });
    top.show();
    Window::settle();
    EXPECT_EQ(flow->cards().size(), 50);
    QPointer<QWidget> one = flow->card(10);
    flow->showPlaceholders(3, [](QWidget* p) { return new MusicFirstCardWidget({.windowWidth = 800}, p); });
    EXPECT_EQ(flow->count(), 0);
    EXPECT_TRUE(flow->cards().isEmpty());
    EXPECT_EQ(flow->placeholders().size(), 3);
    Window::settle();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(one.isNull());
    // A maker that makes nothing leaves an empty place, and no crash.
    flow->addCard([] { return static_cast<QWidget*>(nullptr); });
    flow->addCard(MusicCardFlow::Maker{});
    EXPECT_FALSE(flow->showsPlaceholders());
    EXPECT_EQ(flow->count(), 1);
    EXPECT_EQ(flow->card(0), nullptr);
    flow->clear();
    EXPECT_EQ(flow->count(), 0);
}

}  // namespace
}  // namespace mahal
