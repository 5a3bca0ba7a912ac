#include "ui/widgets/lazy_rows.h"

#include <algorithm>

namespace mahal {

RowBand gridBand(int count, int columns, int top, int pitch, int cell, int viewTop, int viewHeight, int margin) {
    if (count <= 0 || columns <= 0 || pitch <= 0) return {};
    const int rows = (count + columns - 1) / columns;
    const int from = viewTop - margin, to = viewTop + std::max(0, viewHeight) + margin;  // [from, to)
    // The first grid row whose bottom reaches from, the last whose top is
    // before to.
    if (to <= top) return {};
    const int firstRow = from < top + cell ? 0 : (from - top - cell) / pitch + 1;
    const int lastRow = std::min(rows - 1, (to - 1 - top) / pitch);
    if (firstRow > lastRow) return {};
    return {firstRow * columns, std::min(count - 1, lastRow * columns + columns - 1)};
}

}  // namespace mahal
