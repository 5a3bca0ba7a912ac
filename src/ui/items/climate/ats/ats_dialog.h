#pragma once
// The transfer switch's dialog: its picture and the status page with the
// mode pair (off, automatic), the start by hand (after a confirmation),
// the number of start attempts and the longest standby time. It is built
// from the item again on every report.
#include <memory>

class QWidget;

namespace mahal {

class ATS;
class ItemDialog;
struct ShellContext;

ItemDialog* openATSDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<ATS>& ats);

}  // namespace mahal
