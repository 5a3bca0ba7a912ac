#pragma once
// What accessibility reads of a RemoteGrid: with painted cells, a list
// whose children are the cells, each a button named as its GridCells name
// it, where it is painted, holding the keyboard when it is the current
// cell, whose press action taps it and whose menu action long-presses it;
// without, the grid as any widget (its tiles are widgets of their own).
namespace mahal {

class RemoteGrid;

// Registers the grid's interface for the grid's lifetime.
void giveCellsAccessibility(RemoteGrid* grid);

}  // namespace mahal
