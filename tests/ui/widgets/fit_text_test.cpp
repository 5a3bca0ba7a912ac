// Text scaled down to fit: labels and buttons shrink their font (never grow
// it), keep their margin, and read in their own script's direction.
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

using namespace mahal;

namespace {

TEST(FitText, TheFontShrinksToTheWidthAndNeverGrows) {
    QFont base;
    base.setPixelSize(20);
    const QString text = QStringLiteral("A long enough line of text");
    const int full = QFontMetrics(base).horizontalAdvance(text);
    EXPECT_EQ(fittedFont(base, text, full + 50).pixelSize(), 20);
    const QFont less = fittedFont(base, text, full * 3 / 4);
    EXPECT_LT(less.pixelSize(), 20);
    EXPECT_LE(QFontMetrics(less).horizontalAdvance(text), full * 3 / 4);
    // Never below the theme's smallest text, nor above a base smaller than it.
    EXPECT_EQ(fittedFont(base, text, 1).pixelSize(), fitFloorPx());
    QFont tiny;
    tiny.setPixelSize(fitFloorPx() - 2);
    EXPECT_EQ(fittedFont(tiny, text, 1).pixelSize(), fitFloorPx() - 2);
}

// Past the smallest size the text is elided, the whole of it in the
// tooltip; wide again, it is whole and the tooltip goes. A tooltip the
// owner set is never taken over.
TEST(FitText, PastTheSmallestSizeTheTextIsElidedWithItsWholeAsTooltip) {
    const QString name = QStringLiteral("A very long floor name for a narrow tile");
    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "button" : "label");
        QWidget window;
        auto* col = new QVBoxLayout(&window);
        QWidget* w = button ? static_cast<QWidget*>(new FitButton(name, 20)) : new FitLabel(name, 20);
        auto shown = [&] { return button ? static_cast<FitButton*>(w)->shownText() : static_cast<FitLabel*>(w)->shownText(); };
        auto px = [&] {
            return button ? static_cast<FitButton*>(w)->shownPixelSize() : static_cast<FitLabel*>(w)->shownPixelSize();
        };
        col->addWidget(w);
        window.resize(90, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(px(), fitFloorPx());
        EXPECT_NE(shown(), name);
        EXPECT_LT(shown().size(), name.size()) << shown().toStdString();
        EXPECT_TRUE(name.startsWith(shown().left(3))) << shown().toStdString();
        EXPECT_EQ(w->toolTip(), name);
        window.resize(900, 100);
        QApplication::processEvents();
        EXPECT_EQ(shown(), name);
        EXPECT_EQ(px(), 20);
        EXPECT_TRUE(w->toolTip().isEmpty());
        w->setToolTip(QStringLiteral("owner's"));
        window.resize(90, 100);
        QApplication::processEvents();
        EXPECT_NE(shown(), name);
        EXPECT_EQ(w->toolTip(), QStringLiteral("owner's"));
    }
}

TEST(FitText, ALabelKeepsItsMarginWhenItMovesIntoAWindow) {
    auto* label = new FitLabel(QStringLiteral("Title"), 20);
    label->setMargin(15);
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    col->addWidget(label);
    window.resize(400, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(label->margin(), 15);
    EXPECT_GE(label->height(), QFontMetrics(label->font()).height() + 30);
    EXPECT_EQ(label->shownPixelSize(), 20);
    window.resize(60, 100);
    QApplication::processEvents();
    EXPECT_LT(label->shownPixelSize(), 20);
    window.resize(400, 100);
    QApplication::processEvents();
    EXPECT_EQ(label->shownPixelSize(), 20);
}

TEST(FitText, AButtonWithAnAspectIsAsHighAsItsWidthAsks) {
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    auto* b = new FitButton(QStringLiteral("A label much too long for the button it is on"), 20);
    b->setAspect(5);
    col->addWidget(b);
    col->addStretch(1);
    window.resize(250, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LE(b->width(), 250);
    EXPECT_NEAR(b->height(), b->width() / 5, 1);
    EXPECT_LT(b->shownPixelSize(), 20);
    EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->shownText()), b->width());
}

TEST(FitText, TextReadsInItsOwnDirectionWhateverTheLayout) {
    EXPECT_EQ(readingDirection(QStringLiteral("5 Minute")), Qt::LeftToRight);
    EXPECT_EQ(readingDirection(QStringLiteral("۵ دقیقه")), Qt::RightToLeft);
    EXPECT_EQ(readingDirection(QStringLiteral("-6")), Qt::LeftToRight);
    // A centred Latin label looks the same in both layouts: "5 Minute" does
    // not turn into "Minute 5" right to left (the application's direction is
    // the one painters start with, so both are switched).
    for (const char* text : {"5 Minute", "10 Minute"}) {
        QImage shots[2];
        int i = 0;
        for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
            QApplication::setLayoutDirection(dir);
            FitButton b(QString::fromUtf8(text), 20);
            b.setStyleSheet(QStringLiteral("QPushButton{background:#202020;color:white;border:none;padding:10px;}"));
            b.setLayoutDirection(dir);
            b.resize(200, 44);
            shots[i++] = b.grab().toImage();
        }
        EXPECT_EQ(shots[0], shots[1]) << text;
        QImage labels[2];
        i = 0;
        for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
            QApplication::setLayoutDirection(dir);
            FitLabel l(QString::fromUtf8(text), 20);
            l.setAlignment(Qt::AlignCenter);
            l.setLayoutDirection(dir);
            l.resize(200, 44);
            labels[i++] = l.grab().toImage();
        }
        EXPECT_EQ(labels[0], labels[1]) << text;
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

}  // namespace
