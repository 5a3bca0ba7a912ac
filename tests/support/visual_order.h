#pragma once
// The characters of a one-line text in the order they stand on screen, left
// to right, as Qt's text layout places them in a paragraph of the given
// direction; format characters (isolates, marks) are left out. A time kept
// as its own left-to-right run reads "18 : 30" in both directions:
//
//     EXPECT_TRUE(test::visualOrder(text, Qt::RightToLeft).contains(u"18 : 30"));
#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <utility>
#include <vector>

namespace mahal::test {

inline QString visualOrder(const QString& text, Qt::LayoutDirection direction, const QFont& font = QFont()) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    std::vector<std::pair<qreal, QChar>> placed;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].category() == QChar::Other_Format) continue;
        // Where the character's glyphs stand (the leftmost of them).
        qreal x = 1e9;
        for (const QGlyphRun& run : line.glyphRuns(i, 1))
            for (const QPointF& at : run.positions()) x = std::min(x, at.x());
        if (x == 1e9) x = std::min(line.cursorToX(i), line.cursorToX(i + 1));  // no glyph of its own
        placed.emplace_back(x, text[i]);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QString out;
    for (const auto& [x, c] : placed) out += c;
    return out;
}

}  // namespace mahal::test
