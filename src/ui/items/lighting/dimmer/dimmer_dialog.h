#pragma once
// The dimmer's control dialog, for one dimmer or a group of them: the
// circular brightness slider (sent on release, "st" 1 at the rounded
// value), the picture that switches the set, and the shared sensor page
// (with the presence and absence brightness) and key page. Everything
// shown is the master's; every action goes to each driven dimmer in its
// own bridge command.
#include <memory>

class QWidget;

namespace mahal {

class Dimmer;
class ItemDialog;
struct ShellContext;
class ItemGroup;

ItemDialog* openDimmerDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Dimmer>& dimmer);
// None when the group has no dimmer.
ItemDialog* openDimmerGroupDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<ItemGroup>& group);

}  // namespace mahal
