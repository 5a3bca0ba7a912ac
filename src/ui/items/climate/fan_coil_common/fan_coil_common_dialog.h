#pragma once
// The fan-coil unit's dialog: its view with the room temperature under it,
// and the status page: mode, on/off, the set point (sent as a one-degree
// band on release), the speed with its automatic switch, and the valve
// operation (not for multi-speed fans). Nothing changes the item: the
// dialog redraws when the board reports, and a report overwrites a drag in
// progress.
#include <cstdint>
#include <memory>

class QWidget;

namespace mahal {

class ItemDialog;
struct ShellContext;
class FanCoilCommonInterface;

ItemDialog* openFanCoilCommonDialog(ShellContext& ctx, QWidget* owner,
                                    const std::shared_ptr<FanCoilCommonInterface>& unit);

// The dialog's set point for a band: the middle, the fraction dropped.
int fanCoilSetPoint(std::int64_t minTemp, std::int64_t maxTemp);

}  // namespace mahal
