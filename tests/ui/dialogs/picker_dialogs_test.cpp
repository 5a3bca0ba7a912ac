// The picker dialogs: the list picker, the number wheel picker and the
// slider picker, their sizes over window sizes, their steps, and how they
// answer.
#include "ui/dialogs/dialog_host.h"

#include "ui/dialogs/number_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/number_wheel.h"
#include "ui/widgets/step_slider.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <optional>
#include <set>

using namespace mahal;
using test::DialogHost;

namespace {

using Picker = PickerDialog<NameValue>;

// The alarm cut-off choices, as the alarm panel offers them.
std::vector<NameValue> cutOffs() {
    // Value 0 stands for never, and the six minute counts follow, so the list has seven elements
    // and index 4 is {5, "5 Minute"}. The tests below rely on both the count and the positions, so
    // a change here has to be carried over to them.
    std::vector<NameValue> v{{0, QStringLiteral("Alarm never off")}};
    for (int n : {1, 2, 3, 5, 10, 15}) v.push_back({n, QStringLiteral("%1 Minute").arg(n)});
    return v;
}
// The picker takes the text of an element from a function like this one, which leaves the element
// type free: a picker over plain ints further down passes a lambda instead.
QString nameOf(const NameValue& v) { return v.name; }

// Turns the mouse wheel over the middle of a widget. The delta is in Qt's eighths of a degree, so
// 120 is one notch of a common wheel, and a negative delta turns towards the user, which scrolls
// down.
void roll(QWidget* w, int delta) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // The pixel delta stays null, so the receiver has to work from the angle delta alone.
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    // sendEvent delivers before it returns, so the caller can check the new state on its next
    // line.
    QApplication::sendEvent(w, &e);
}

// The numbers match half the window's width held to 300, and four fifths of its height held to
// 500: a window of 1000 by 500 would give 500 by 400, and the width is cut to 300.
TEST(PickerDialogTest, SizeOverWindowSizes) {
    struct {
        QSize window;
        QSize dialog;
    } cases[] = {{{400, 800}, {200, 500}}, {{1920, 1080}, {300, 500}}, {{1000, 500}, {300, 400}}};
    for (const auto& c : cases) {
        // The size is checked twice, as the static calculation and on the opened dialog, so that a
        // dialog which lays itself out differently from its own formula fails.
        EXPECT_EQ(PickerDialogBase::dialogSize(c.window), c.dialog);
        DialogHost host(c.window);
        auto* d = host.open<Picker>(QStringLiteral("t"), cutOffs(), nameOf, nullptr);
        EXPECT_EQ(d->surface()->size(), c.dialog) << c.window.width();
    }
}

TEST(PickerDialogTest, OneButtonPerElementInOrderAndThePressedOneAnswers) {
    DialogHost host({1920, 1080});
    std::optional<NameValue> got;
    // A depth that the callback can't have read. If it is still -1 at the end the callback never
    // ran; 0 shows that it ran and that the dialog had left the stack by then.
    int depthThen = -1;
    auto* d = host.open<Picker>(QStringLiteral("Alarm off after"), cutOffs(), nameOf, [&](const NameValue& v) {
        got = v;
        depthThen = host.stack().depth();
    });
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Alarm off after"));
    EXPECT_TRUE(d->closeButton()->isVisible());
    const QList<QPushButton*> choices = d->choices();
    // An ASSERT, because the fixed indices below would run past the end of a shorter list.
    ASSERT_EQ(choices.size(), 7);
    EXPECT_EQ(choices[0]->text(), QStringLiteral("Alarm never off"));
    EXPECT_EQ(choices[4]->text(), QStringLiteral("5 Minute"));
    // Strictly growing y positions prove that the buttons stand one below the other in list order,
    // which the order of the returned list alone would not.
    for (int i = 1; i < choices.size(); ++i) EXPECT_LT(choices[i - 1]->y(), choices[i]->y());
    const ThemeManager& t = host.app->theme();
    EXPECT_EQ(choices[0]->styleSheet(), t.simpleButtonStyle.styleSheet());
    QTest::mouseClick(choices[4], Qt::LeftButton);
    // Stops the test here when nothing answered, since the next line dereferences the optional.
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (NameValue{5, QStringLiteral("5 Minute")}));
    EXPECT_EQ(depthThen, 0);
}

// Both ways out, the close button and a tap at the dialog's corner beside its surface, share one
// counter, so a single check for zero covers them.
TEST(PickerDialogTest, ClosingWithoutAChoiceAnswersNothing) {
    DialogHost host({1000, 700});
    int calls = 0;
    auto* d = host.open<Picker>(QStringLiteral("t"), cutOffs(), nameOf, [&](const NameValue&) { ++calls; });
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    // The pointer is replaced by the new dialog, so the closed one is not touched again.
    d = host.open<Picker>(QStringLiteral("t"), cutOffs(), nameOf, [&](const NameValue&) { ++calls; });
    test::clickAt(d, {2, 2});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(host.stack().depth(), 0);
}

TEST(PickerDialogTest, EmptyListAndALongOneThatScrollsWithFiveToOneButtons) {
    DialogHost host({1920, 1080});
    // An empty list is valid input: the dialog opens with its title and its usual size, just
    // without buttons.
    auto* empty = host.open<Picker>(QStringLiteral("Nothing"), std::vector<NameValue>{}, nameOf, nullptr);
    EXPECT_TRUE(empty->choices().isEmpty());
    EXPECT_EQ(empty->titleLabel()->text(), QStringLiteral("Nothing"));
    EXPECT_EQ(empty->surface()->size(), QSize(300, 500));
    // Takes the empty picker off the stack, so that the long one is the only dialog open when it
    // gets its events.
    host.stack().closeAll();
    std::vector<int> many(30);
    // Each element equals its index, so the last of the thirty must answer 29.
    for (int i = 0; i < 30; ++i) many[std::size_t(i)] = i;
    std::optional<int> got;
    auto* d = host.open<PickerDialog<int>>(
        QStringLiteral("Many"), many, [](const int& v) { return QStringLiteral("Player %1").arg(v); },
        [&](const int& v) { got = v; });
    auto* scroll = d->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // A maximum above 0 means that the content is higher than the viewport, so there is something
    // to scroll.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    for (QPushButton* b : d->choices()) {
        // The tolerance of 5 on the width lets the height be off by one pixel through rounding: a
        // button 250 wide passes with a height of 49, 50 or 51.
        EXPECT_NEAR(b->width(), 5 * b->height(), 5) << b->text().toStdString();
        // The ratio alone would also accept tiny buttons, such as 50 by 10.
        EXPECT_GT(b->height(), 20);
    }
    // The last one, scrolled to by the wheel, answers too.
    for (int i = 0; i < 40; ++i) roll(scroll->viewport(), -120);
    QPushButton* last = d->choices().last();
    // QTest sends a click straight to the widget, even when it is scrolled out of sight. The
    // button's centre is therefore mapped into the viewport first, to prove that a user could
    // reach it.
    const QPoint inView = last->mapTo(scroll->viewport(), QPoint(last->width() / 2, last->height() / 2));
    ASSERT_TRUE(scroll->viewport()->rect().contains(inView));
    QTest::mouseClick(last, Qt::LeftButton);
    // An empty optional never equals a number, so this fails as well when no answer came.
    EXPECT_EQ(got, 29);
}

TEST(PickerDialogTest, ALabelTooLongOrTooTallForItsButtonIsScaledDown) {
    // On a wide window the buttons have room for the full size; on a narrow
    // one they are low too, and every label shrinks to their height.
    struct {
        QSize window;
        bool shortFull;
    } cases[] = {{{1920, 1080}, true}, {{400, 800}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width());
        DialogHost host(c.window);
        auto* d = host.open<Picker>(
            QStringLiteral("t"),
            std::vector<NameValue>{{1, QStringLiteral("On")},
                                   {2, QStringLiteral("A label far too long for the button it is on")}},
            nameOf, nullptr);
        auto* shortOne = qobject_cast<FitButton*>(d->choices()[0]);
        auto* longOne = qobject_cast<FitButton*>(d->choices()[1]);
        // The choices come back as plain push buttons; the casts must succeed before the shown
        // size and text can be read.
        ASSERT_TRUE(shortOne && longOne);
        // Compares two truth values, so the wide window demands the full size for "On" and the
        // narrow one demands any other size.
        EXPECT_EQ(shortOne->shownPixelSize() == ThemeManager::metrics.choicePx, c.shortFull);
        EXPECT_LT(longOne->shownPixelSize(), ThemeManager::metrics.choicePx);
        // The padding lies on both sides of the text, hence it is taken off twice below.
        const int padding = host.app->theme().simpleButtonStyle.padding;
        // Shrunk to fit, but never below the theme's smallest text: what
        // still does not fit is cut.
        for (FitButton* b : {shortOne, longOne}) {
            const QFontMetrics fm(b->font());
            EXPECT_GE(b->shownPixelSize(), ThemeManager::metrics.smallestTextPx);
            // Measures the text as shown, which can be shorter than the label once it has been
            // cut.
            EXPECT_LE(fm.horizontalAdvance(b->shownText()), b->width() - 2 * padding);
            // The height is checked only above the smallest size. At that size shrinking has
            // stopped, and cutting characters off makes a line narrower but not lower.
            if (b->shownPixelSize() > ThemeManager::metrics.smallestTextPx) {
                EXPECT_LE(fm.height(), b->height() - 2 * padding);
            }
        }
    }
}

// The sizes match four fifths of each window side, held to 350 by 250: a 300 by 300 window gives
// 240 by 240.
TEST(NumberPickerDialogTest, SizeTitleAndOkWithoutTurningGivesTheInitialValue) {
    struct {
        QSize window;
        QSize dialog;
    } cases[] = {{{1920, 1080}, {350, 250}}, {{300, 300}, {240, 240}}};
    for (const auto& c : cases) EXPECT_EQ(NumberPickerDialog::dialogSize(c.window), c.dialog);
    struct {
        Language language;
        const char* ok;
    } langs[] = {{Language::Fa, "تایید"}, {Language::En, "Ok"}, {Language::Ar, "نعم"}};
    for (const auto& l : langs) {
        DialogHost host({1920, 1080}, l.language);
        std::optional<int> got;
        auto* d =
            host.open<NumberPickerDialog>(QStringLiteral("تعداد دفعات استارت"), 3, 1, 10, [&](int v) { got = v; });
        EXPECT_EQ(d->card()->size(), QSize(350, 250));
        EXPECT_EQ(d->title()->text(), QStringLiteral("تعداد دفعات استارت"));
        EXPECT_EQ(d->okButton()->text(), QString::fromUtf8(l.ok));
        // Both ends of the range belong to the wheel, so 1 to 10 gives ten values.
        EXPECT_EQ(d->wheel()->values(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(d->wheel()->width(), 100);
        EXPECT_EQ(d->wheel()->value(), 3);
        // The wheel has not been touched, so Ok must give back the initial 3.
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        EXPECT_EQ(got, 3);
        EXPECT_EQ(host.stack().depth(), 0);
    }
}

TEST(NumberPickerDialogTest, TurningTheWheelThenOk) {
    DialogHost host({1000, 700});
    std::optional<int> got;
    auto* d = host.open<NumberPickerDialog>(QStringLiteral("n"), 3, 1, 10, [&](int v) { got = v; });
    // Checked by itself because keyClick delivers to the widget it is given, whether or not that
    // widget has the focus.
    EXPECT_TRUE(d->wheel()->hasFocus());
    QTest::keyClick(d->wheel(), Qt::Key_Down);
    QTest::keyClick(d->wheel(), Qt::Key_Down);
    roll(d->wheel(), -120);
    // From 3, two presses of Down lead to 5 and one notch of the wheel to 6.
    EXPECT_EQ(d->value(), 6);
    QTest::mouseClick(d->wheel(), Qt::LeftButton, {}, {50, d->wheel()->height() - 5});  // the row below
    EXPECT_EQ(d->value(), 7);
    // Turning only changes the dialog's value; the callback waits for Ok.
    EXPECT_FALSE(got);
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    EXPECT_EQ(got, 7);
    // A tap outside the card answers nothing.
    got.reset();
    d = host.open<NumberPickerDialog>(QStringLiteral("n"), 3, 1, 10, [&](int v) { got = v; });
    test::clickAt(d, {2, 2});
    EXPECT_FALSE(got);
    EXPECT_EQ(host.stack().depth(), 0);
    // An initial value outside the range opens at the nearest end.
    d = host.open<NumberPickerDialog>(QStringLiteral("n"), 0, 1, 10, [&](int v) { got = v; });
    // 0 lies below the range of 1 to 10, so the wheel opens at 1, and Ok without turning answers
    // that.
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    EXPECT_EQ(got, 1);
}

// The sizes match four fifths of the width held to 500 and half the height held to 200: 400 by 300
// gives 320 by 150.
TEST(SliderPickerDialogTest, SizeOverWindowSizes) {
    struct {
        QSize window;
        QSize dialog;
    } cases[] = {{{1920, 1080}, {500, 200}}, {{480, 800}, {384, 200}}, {{400, 300}, {320, 150}}};
    for (const auto& c : cases) {
        EXPECT_EQ(SliderPickerDialog::dialogSize(c.window), c.dialog);
        DialogHost host(c.window);
        auto* d = host.open<SliderPickerDialog>(QStringLiteral("t"), 50, 0, 100, nullptr);
        EXPECT_EQ(d->surface()->size(), c.dialog) << c.window.width();
    }
}

// The number of divisions comes from the maximum alone, not from the span. For -20 to 20 that is
// 20 divisions over a span of 40, so each step is 2 and only even values can be picked.
TEST(SliderPickerDialogTest, TheStepsComeOutAsTheRangeGives) {
    struct {
        double min, max;
        int divisions;
        std::set<int> expected;
    } cases[] = {
        {-20, 20, 20, {}},
        {0, 100, 100, {}},
        {0, 12, 12, {}},
    };
    // Fills in the expected sets: 21 even values, then 101 and 13 consecutive ones.
    for (int v = -20; v <= 20; v += 2) cases[0].expected.insert(v);
    for (int v = 0; v <= 100; ++v) cases[1].expected.insert(v);
    for (int v = 0; v <= 12; ++v) cases[2].expected.insert(v);
    DialogHost host({1920, 1080});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(SliderPickerDialog::divisionsFor(c.max), c.divisions);
        // Opens at the maximum, so a slider that ignored the pointer would show just one value and
        // fail.
        auto* d = host.open<SliderPickerDialog>(QStringLiteral("t"), int(c.max), c.min, c.max, nullptr);
        StepSlider* s = d->slider();
        // Dragged across the whole track, pixel by pixel.
        std::set<int> seen;
        QTest::mousePress(s, Qt::LeftButton, {}, {0, s->height() / 2});
        seen.insert(d->value());
        // Moving by single pixels keeps the pointer from jumping over a step, even in the range
        // with 101 values.
        for (int x = 0; x < s->width(); ++x) {
            QTest::mouseMove(s, {x, s->height() / 2});
            seen.insert(d->value());
            EXPECT_EQ(s->label(), QString::number(d->value()));
        }
        QTest::mouseRelease(s, Qt::LeftButton, {}, {s->width() - 1, s->height() / 2});
        EXPECT_EQ(seen, c.expected);
        // And by the keys from the bottom: the same values, one by one.
        QTest::keyClick(s, Qt::Key_Home);
        // Starts with the value reached by Home, which has to be the minimum for the sets to
        // match.
        std::set<int> keyed{d->value()};
        // 120 presses are more than the 100 steps of the longest range. The surplus ones must
        // leave the value at the maximum, or a value outside the expected set would turn up.
        for (int i = 0; i < 120; ++i) {
            QTest::keyClick(s, Qt::Key_Up);
            keyed.insert(d->value());
        }
        EXPECT_EQ(keyed, c.expected);
        host.stack().closeAll();
    }
    // -20 to 0: the maximum gives no divisions; the slider is continuous and
    // the value is its position rounded.
    EXPECT_EQ(SliderPickerDialog::divisionsFor(0), 0);
    // The fraction is dropped, not rounded: 12.7 gives 12 divisions.
    EXPECT_EQ(SliderPickerDialog::divisionsFor(12.7), 12);
    auto* d = host.open<SliderPickerDialog>(QStringLiteral("t"), -5, -20, 0, nullptr);
    QTest::keyClick(d->slider(), Qt::Key_Up);
    EXPECT_EQ(d->value(), -4);
}

TEST(SliderPickerDialogTest, LeftToRightInEveryLanguageAndOkAnswers) {
    struct {
        Language language;
        const char* ok;
    } langs[] = {{Language::Fa, "تایید"}, {Language::En, "Ok"}, {Language::Ar, "نعم"}};
    for (const auto& l : langs) {
        SCOPED_TRACE(AppLocalizations(l.language).code().toStdString());
        DialogHost host({1000, 700}, l.language);
        std::optional<int> got;
        int depthThen = -1;
        auto* d = host.open<SliderPickerDialog>(QStringLiteral("light intensity at the time of absence"), 40, 0, 100,
                                                [&](int v) {
                                                    got = v;
                                                    depthThen = host.stack().depth();
                                                });
        StepSlider* s = d->slider();
        EXPECT_EQ(s->layoutDirection(), Qt::LeftToRight);
        // Compares real positions on the track, since the layout direction alone does not prove
        // that small values are drawn on the left.
        EXPECT_LT(s->xFor(0), s->xFor(100));
        EXPECT_DOUBLE_EQ(s->value(), 40);
        EXPECT_EQ(s->label(), QStringLiteral("40"));
        EXPECT_EQ(d->okButton()->text(), QString::fromUtf8(l.ok));
        EXPECT_EQ(d->okButton()->styleSheet(), host.app->theme().accentButtonStyle.styleSheet());
        EXPECT_TRUE(s->hasFocus());
        // Right must raise the value, from 40 to 41, in the right-to-left languages too.
        QTest::keyClick(s, Qt::Key_Right);
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        EXPECT_EQ(got, 41);
        EXPECT_EQ(depthThen, 0);
    }
}

TEST(SliderPickerDialogTest, AnInitialValueOutsideTheRangeAndClosingWithoutOk) {
    DialogHost host({1000, 700});
    std::optional<int> got;
    auto* d = host.open<SliderPickerDialog>(QStringLiteral("t"), 140, 0, 100, [&](int v) { got = v; });
    // 140 is pulled back to the upper end, both in the dialog's value and in the slider's own.
    EXPECT_EQ(d->value(), 100);
    EXPECT_DOUBLE_EQ(d->slider()->value(), 100);
    // Moves the value before closing, to show that a changed value is dropped as well when Ok is
    // not pressed.
    QTest::keyClick(d->slider(), Qt::Key_Down);
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(got);
    d = host.open<SliderPickerDialog>(QStringLiteral("t"), -30, -20, 20, [&](int v) { got = v; });
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    // The lower end works the same way: -30 opens at -20, and Ok gives that.
    EXPECT_EQ(got, -20);
}

}  // namespace
