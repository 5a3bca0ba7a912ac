#pragma once
// The remotes of a building, for one transmitter at a time: the
// transmitter's name (with a picker when the building has more than one),
// the refresh turn that checks the server's copy, and (not for guests) the
// add button; under them the grid of the transmitter's remotes' tiles, 4
// columns from a width of 450, else 2.
//
// Opening asks the main board for its network's devices over the local
// road, checks the remotes' version and starts a 2 s timer that rebuilds
// the grid once the store's version has risen (a remote saved here or
// elsewhere); a closed list stops its timer.
//
// The add flow starts from a fresh remote on the chosen transmitter:
// infrared: the raw remote (its name, then the editor), a copy, a new air
// conditioner where those screens are installed, or a device kind of the
// brand database (its brand, then a frame tested: an ordinary remote goes
// on to the editor, which fills its keys from the frame; an air
// conditioner's takes a name and the frame's buttons and is stored);
// radio: the radio chooser, whose remote the editor then lays out.
#include "core/json_fwd.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace mahal {

class Building;
class RemoteCells;
class RemoteGrid;
class RemoteTilePainter;
struct ShellContext;
class UniversalRemote;
class URRemote;
class URRemoteView;

class UniversalRemoteDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kCheckEveryMs = 2000;
    static constexpr int kTurnMs = 1500;

    // Without an item: the building's first transmitter. The list and what
    // it opens open in ctx.
    UniversalRemoteDialog(ShellContext& ctx, Building& building, UniversalRemote* item = nullptr);

    UniversalRemote* selectedItem() const;
    QPushButton* selectorButton() const { return selector_; }
    QLabel* selectorArrow() const { return arrow_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* addButton() const { return add_; }  // none for a guest
    // The grid's cells, one for each of the transmitter's remotes in the
    // store's order, painted; a remote the recording holds has its tile
    // (live) over its cell while near the view.
    RemoteGrid* grid() const { return grid_; }
    RemoteCells* cells() const;
    URRemoteView* liveTile(int index) const;
    const QTimer& timer() const { return timer_; }
    std::int64_t dialogVersion() const { return dialogVersion_; }
    const std::shared_ptr<URRemote>& newRemote() const { return newRemote_; }

    // What the timer does at each tick.
    void tick();
    // The add button's flow (refused for a guest however it is reached).
    void startAdd();
    void select(UniversalRemote* item);
    void rebuild();

private:
    void pickTransmitter();
    void openEditor(const std::shared_ptr<URRemote>& remote, bool dismissible);
    // A device kind of the brand database: its brands, the tester, then the
    // remote made from the frame that worked.
    void addFromBrands(const std::shared_ptr<URRemote>& remote, int deviceKind);
    void takeFrame(const std::shared_ptr<URRemote>& remote, const Json& brand, const Json& buttons, const Json& frame,
                   bool isAC);
    std::vector<UniversalRemote*> transmitters() const;

    ShellContext& ctx_;
    Building* building_;
    std::int64_t itemId_ = 0;
    std::int64_t dialogVersion_ = 0;
    std::shared_ptr<URRemote> newRemote_;
    QTimer timer_;
    QVariantAnimation* turn_ = nullptr;
    QPushButton* selector_ = nullptr;
    QLabel* arrow_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* add_ = nullptr;
    RemoteGrid* grid_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::shared_ptr<const RemoteTilePainter> painter_;
    UniversalRemote* watched_ = nullptr;  // the transmitter whose recording changes are followed
    int watch_ = 0;
};

// Puts the list behind the transmitter's tap and the feature menu's
// remotes entry (opening in ctx, which outlives them), and the editor
// behind a remote's Edit.
void installRemoteListScreens(ShellContext& ctx);

}  // namespace mahal
