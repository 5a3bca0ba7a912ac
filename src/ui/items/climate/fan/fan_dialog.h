#pragma once
// The fan's dialog: its turning picture (a tap switches the fan), the
// presence-sensor page (status, sensor, timeout) when the building has
// sensors, and the key page, always, offering the building's keys.
#include <memory>

class QWidget;

namespace mahal {

class Fan;
class ItemDialog;
struct ShellContext;

ItemDialog* openFanDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Fan>& fan);

}  // namespace mahal
