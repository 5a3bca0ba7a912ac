#pragma once
// A scrolling column of rows of different heights that keeps widgets only
// for the rows in sight and half a view around them: a row's widget is made
// by the caller's maker as it scrolls in, and dropped as it scrolls out, so
// a list of thousands of rows costs what its view shows.
//
//     RowList::Rows rows;
//     rows.make = [&](int row, QWidget* parent) { return new Bubble(entries[row], parent); };
//     rows.estimate = [&](int row, int width) { return guessHeight(entries[row], width); };
//     rows.key = [&](int row) { return hashOf(entries[row]); };
//     list->setRows(std::move(rows));
//     list->reset(int(entries.size()));   // again whenever the rows change
//
// A row not made yet counts with its estimate; once made it is measured at
// the view's width (its height for that width) and the measure is kept, by
// the row's key, across resets, until the width changes. A list at its end
// stays at its end as rows come and are measured; otherwise the row at the
// top of the view stays where it is, through a reset too (found again by its
// key). A change of a made row's own layout (a part shown or hidden) is
// measured again and moves only the rows after it.
#include <QAbstractScrollArea>
#include <QHash>
#include <QList>

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

namespace mahal {

class RowList : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Rows {
        std::function<QWidget*(int row, QWidget* parent)> make;
        std::function<int(int row, int width)> estimate;
        std::function<std::size_t(int row)> key;
        // A made row's height at a width; its height for that width when
        // none is given.
        std::function<int(QWidget* made, int width)> measure;
    };

    explicit RowList(QWidget* parent = nullptr);

    void setRows(Rows rows);
    // The rows anew: every made row is dropped and made again as it shows.
    void reset(int count);
    int count() const { return int(heights_.size()); }

    // The rows that have widgets now, top to bottom.
    QList<QWidget*> madeRows() const;
    QWidget* rowWidget(int row) const;
    // Scrolls so that child (a row or a widget inside one) is in sight.
    void ensureWidgetVisible(QWidget* child, int margin = 8);
    bool atTop() const;
    bool atEnd() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void relayout();
    void scheduleRemeasure();
    void recomputeTops();
    int rowAt(int y) const;
    int total() const { return tops_.empty() ? 0 : tops_.back(); }
    void drop(int row);

    Rows rows_;
    std::vector<int> heights_;
    std::vector<char> measured_;  // of made rows: measured since made or changed
    std::vector<std::size_t> keys_;
    std::vector<int> tops_;  // count + 1: each row's top, then the total
    std::map<int, QWidget*> made_;
    QHash<std::size_t, int> measuredByKey_;
    int measuredWidth_ = -1;
    int value_ = 0;
    bool stickToEnd_ = true;
    int anchorRow_ = -1;
    int anchorDelta_ = 0;
    bool inLayout_ = false;
    bool again_ = false;
    bool settingBar_ = false;
    bool remeasureQueued_ = false;
};

}  // namespace mahal
