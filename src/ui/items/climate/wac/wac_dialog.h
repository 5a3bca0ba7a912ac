#pragma once
// The water air cooler's dialog: its view (a tap switches it) and the
// status page with the timed start, the pump and the speed.
#include <memory>

class QWidget;

namespace mahal {

class ItemDialog;
struct ShellContext;
class Wac;

ItemDialog* openWacDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Wac>& wac);

}  // namespace mahal
