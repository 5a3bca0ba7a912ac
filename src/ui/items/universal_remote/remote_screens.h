#pragma once
// The remote screens that open one another across their files: each is
// installed by the file that builds it (its *_views.cpp registration or the
// screen's own install function); a screen that is not installed leaves its
// caller showing the "not available yet" message. Each is handed the shell
// it opens in by its caller.

#include <functional>
#include <memory>

class QWidget;

namespace mahal {

class Building;
class URRemote;
class UniversalRemote;
struct ShellContext;

struct RemoteScreens {
    using RemoteOpener = std::function<void(ShellContext& ctx, const std::shared_ptr<URRemote>& remote,
                                            Building& building, QWidget* owner)>;
    RemoteOpener openAcPage;    // an air conditioner's tile
    RemoteOpener openEditor;    // Edit of a remote's actions (not an air conditioner)
    RemoteOpener openAcEditor;  // Edit of an air conditioner's actions
    // The remote list's "new air conditioner" on transmitter; done gets the
    // stored remote (never called when the user gives up).
    std::function<void(ShellContext& ctx, UniversalRemote& transmitter, Building& building, QWidget* owner,
                       std::function<void(std::shared_ptr<URRemote>)> done)>
        createAc;
};
RemoteScreens& remoteScreens();

}  // namespace mahal
