#pragma once
// The door's dialog: its picture (a tap does what a tap on the tile does:
// another state request and another dialog over this one) and the status
// page with open, close and stop.
#include <memory>

class QWidget;

namespace mahal {

class Door;
class ItemDialog;
struct ShellContext;

ItemDialog* openDoorDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Door>& door);

}  // namespace mahal
