#pragma once
// What a long list makes for each of its rows (a row's widget, or what its
// painting works out once: a fitted font, an elided line), kept only for
// the rows near the view. The list says which rows are near and which are
// kept (cover): the near ones not made yet are made, and those beyond the
// kept band (a wider one, so that a row scrolled a little out and back is
// not made twice) are dropped. The list's own size and its scroll bar never depend on what is
// made: they come from the row count alone.
//
//     LazyRows<QWidget*> tiles([&](int row) { return makeTile(row); },
//                              [](int, QWidget*& w) { if (w) w->deleteLater(); });
//     tiles.reset(int(remotes.size()));
//     tiles.cover(near, kept);   // again as the view moves (gridBand)
//
// A row whose data changed is dropped alone (drop): a row that is made
// shows the change at once when the caller remakes it, one made later is
// made from the data as it is then. A row the caller pins (the keyboard or
// a press is in it) is kept however far it goes.
#include <functional>
#include <map>

namespace mahal {

// Rows first..last, both included (empty when last < first).
struct RowBand {
    int first = 0;
    int last = -1;
    bool contains(int row) const { return row >= first && row <= last; }
    bool operator==(const RowBand&) const = default;
};

// The rows of a grid whose row r of cells spans [top + r * pitch, top + r *
// pitch + cell) that come within margin of the view [viewTop, viewTop +
// viewHeight), as indexes of its count cells in columns columns.
RowBand gridBand(int count, int columns, int top, int pitch, int cell, int viewTop, int viewHeight, int margin);

template <class T>
class LazyRows {
public:
    using Make = std::function<T(int row)>;
    using Drop = std::function<void(int row, T& made)>;
    using Pinned = std::function<bool(int row, const T& made)>;

    explicit LazyRows(Make make, Drop drop = {}, Pinned pinned = {})
        : make_(std::move(make)), drop_(std::move(drop)), pinned_(std::move(pinned)) {}
    ~LazyRows() { clear(); }
    LazyRows(const LazyRows&) = delete;
    LazyRows& operator=(const LazyRows&) = delete;

    // count rows anew: all that was made is dropped.
    void reset(int count) {
        clear();
        count_ = count < 0 ? 0 : count;
    }
    int count() const { return count_; }

    // Makes the rows of near not made yet and drops those outside keep (a
    // band around near); the rows made now are reported to made, in order.
    void cover(const RowBand& near, const RowBand& keep, const std::function<void(int row, T&)>& made = {}) {
        for (auto it = made_.begin(); it != made_.end();) {
            if (keep.contains(it->first) || (pinned_ && pinned_(it->first, it->second))) {
                ++it;
                continue;
            }
            if (drop_) drop_(it->first, it->second);
            it = made_.erase(it);
        }
        const int first = near.first < 0 ? 0 : near.first;
        const int last = near.last >= count_ ? count_ - 1 : near.last;
        for (int r = first; r <= last; ++r) {
            if (made_.count(r)) continue;
            T& m = made_.emplace(r, make_(r)).first->second;
            if (made) made(r, m);
        }
    }

    // The row's, made now when it is not (a row painted without a cover,
    // as a row reached by the keyboard); none outside the count.
    T* at(int row) {
        if (row < 0 || row >= count_) return nullptr;
        auto it = made_.find(row);
        if (it == made_.end()) it = made_.emplace(row, make_(row)).first;
        return &it->second;
    }
    // The row's when it is made, else none.
    T* find(int row) {
        auto it = made_.find(row);
        return it == made_.end() ? nullptr : &it->second;
    }
    bool isMade(int row) const { return made_.count(row) != 0; }
    // Drops the row's, which is made again from its data when next asked.
    void drop(int row) {
        auto it = made_.find(row);
        if (it == made_.end()) return;
        if (drop_) drop_(it->first, it->second);
        made_.erase(it);
    }
    const std::map<int, T>& made() const { return made_; }

private:
    void clear() {
        for (auto& [row, m] : made_)
            if (drop_) drop_(row, m);
        made_.clear();
    }

    Make make_;
    Drop drop_;
    Pinned pinned_;
    int count_ = 0;
    std::map<int, T> made_;
};

}  // namespace mahal
