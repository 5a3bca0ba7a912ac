#pragma once
// A view that scrolls on a dialog frame paints what lies beneath it itself
// (the surface's colour; at the surface's edges the backdrop and the
// outline), opaque: a scroll step then moves the pixels already shown and
// paints the strip that came in, where a clear view would have the frame,
// its content and the backdrop painted again under all of it. The part over
// the surface's edges, which stays where it is while the rows move, is
// painted again after each step.
//
//     paintFrameBeneath(list);                   // an item view: its viewport
//     paintFrameBeneath(scroll, scroll->widget());  // a scroll area's widget
//
// Nothing may be painted between the surface and scrolled (a clear view, a
// clear content box). False, and nothing changed, when scrolled is not on a
// frame whose surface is one colour (one with a picture of its own).
class QAbstractScrollArea;
class QWidget;

namespace mahal {

bool paintFrameBeneath(QAbstractScrollArea* area, QWidget* scrolled = nullptr);

}  // namespace mahal
