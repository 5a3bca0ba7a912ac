// The icon set: every glyph of the table is in the embedded face (a wrong
// code point would draw nothing or another picture), names read back to the
// icon, and a drawn icon is inked in its colour inside its square.
#include "ui/images/icon_font.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRawFont>

using namespace mahal;

TEST(IconFont, EveryGlyphOfTheTableIsInTheEmbeddedFace) {
    ASSERT_TRUE(iconFontLoaded());
    const QRawFont raw = QRawFont::fromFont(iconFont(48));
    ASSERT_TRUE(raw.isValid());
    for (int i = 0; i < kIconCount; ++i) {
        const Icon icon = Icon(i);
        EXPECT_TRUE(raw.supportsCharacter(uint(iconGlyph(icon)))) << iconName(icon).toStdString();
    }
}

TEST(IconFont, NamesReadBackToTheirIcon) {
    for (int i = 0; i < kIconCount; ++i) EXPECT_EQ(iconByName(iconName(Icon(i))), Icon(i));
    // C++ keywords carry a trailing underscore in code, not in the name.
    EXPECT_EQ(iconName(Icon::delete_), QStringLiteral("delete"));
    EXPECT_EQ(iconByName(u"delete"), Icon::delete_);
    EXPECT_EQ(iconByName(u"delete_"), std::nullopt);
    EXPECT_EQ(iconByName(u"no_such_icon"), std::nullopt);
    EXPECT_EQ(iconByName(u""), std::nullopt);
}

TEST(IconFont, DrawnIconIsInkedInItsColourWithinItsSquare) {
    const QColor ink(0x21, 0x96, 0xF3);
    const QImage img = iconPixmap(Icon::lock_open, ink, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(img.width(), img.height());
    int inked = 0, other = 0;
    int minX = img.width(), maxX = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() < 250) continue;
            if (c.rgb() == ink.rgb()) {
                ++inked;
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
            } else {
                ++other;
            }
        }
    EXPECT_GT(inked, img.width() * img.height() / 10);
    EXPECT_EQ(other, 0);
    // The glyph fills most of its square, not a corner of it.
    EXPECT_GT(maxX - minX, img.width() / 2);
    // Two pictures of the set differ.
    EXPECT_NE(img, iconPixmap(Icon::lock, ink, 48).toImage().convertToFormat(QImage::Format_ARGB32));
}

TEST(IconFont, AKeptGlyphDrawsAsTheGlyphItselfWhereverThePainterMoves) {
    // The same icon drawn straight (under a transform that is more than a
    // move, which draws the glyph itself) and from the kept picture, at a
    // whole-pixel place: the same pixels, and a new colour is not the old
    // picture.
    const QColor ink(0xE9, 0x1E, 0x63);
    const auto drawn = [](const QColor& c, bool scaled) {
        QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        if (scaled) p.setTransform(QTransform::fromScale(1.0, 1.0000001));
        paintIcon(p, QRectF(8, 8, 48, 48), Icon::lock_open, c);
        return img;
    };
    const QImage straight = drawn(ink, true);
    const QImage first = drawn(ink, false), kept = drawn(ink, false);
    EXPECT_EQ(kept, first);
    int differing = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb a = straight.pixel(x, y), b = first.pixel(x, y);
            if (std::abs(qAlpha(a) - qAlpha(b)) > 8) ++differing;
        }
    EXPECT_LT(differing, 64) << "the kept picture is the glyph, in its place";
    const QImage other = drawn(QColor(0x4C, 0xAF, 0x50), false);
    EXPECT_NE(other, first);
    EXPECT_EQ(other.pixelColor(32, 32).alpha() > 0, first.pixelColor(32, 32).alpha() > 0);
}
