#pragma once
// The outlet's dialog: its picture (a tap switches it) over the measured
// voltage, and a "Status" page with the protection (a tap flips it) and the
// delay (picked in minutes and seconds, at most 4 minutes). A building's
// admin also gets a light-bulb button in the header that chooses the
// picture the outlet is drawn with.
#include <memory>

class QLabel;
class QPushButton;
class QWidget;

namespace mahal {

class ItemDialog;
struct ShellContext;
class Outlet;

ItemDialog* openOutletDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Outlet>& outlet);

}  // namespace mahal
