#pragma once
// The curtain's dialog: its view (a tap does nothing) and the shutter page
// with open, stop, close and the motor's run time. The arrows follow the
// curtain's kind: up and down for the vertical ones, back and forward (as
// the language reads) for the others.
#include <memory>

class QWidget;

namespace mahal {

class Curtain;
class ItemDialog;
struct ShellContext;

ItemDialog* openCurtainDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Curtain>& curtain);

}  // namespace mahal
