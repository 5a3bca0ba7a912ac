#pragma once
// The add flow's first dialogs on the remote list:
//
// - AddIRRemoteDialog, an infrared transmitter's choice: a raw remote (0),
//   a copy of an existing remote (-2), a new air conditioner (-1) when the
//   air-conditioner screens are installed, or one of the brand database's
//   device kinds (its id, loaded on opening; a failed load offers a retry),
//   3 columns from a window width of 500, else 2; the choice is handed back
//   with the type IR once the dialog has closed.
// - AddRFRemoteDialog, a radio transmitter's choice: the raw remote it was
//   given, a copy (it opens the copy dialog itself), or one of four
//   ready-made one-row remotes (a parking door, two curtains, a chandelier),
//   made afresh at each build from the given remote.
// - IRCopyRemoteDialog: every remote of the building of one type, on any
//   transmitter, those whose transmitter is gone included; a tile asks for
//   the copy's name and stores the copy (from the stored form, new id, on
//   the target transmitter and in its region). A source whose transmitter
//   is gone is taken out in the same upload. Nothing goes to a board.
#include "core/json.h"
#include "model/items/universal_remote/ur_remote.h"
#include "services/account_client.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/items/universal_remote/ir_brand_dialogs.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;

namespace mahal {

struct ShellContext;

class Building;
class RemoteGrid;
class UniversalRemote;
class URRemoteView;
struct ShellContext;

class AddIRRemoteDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kRaw = 0, kNewAc = -1, kCopy = -2;
    // The device kinds are loaded with account; the new air conditioner is
    // offered when ctx's table has its screen.
    AddIRRemoteDialog(const ShellContext& ctx, const AccountClient& account,
                      std::function<void(int choice, RemoteType type)> handler);

    QPushButton* rawButton() const { return raw_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* acButton() const { return ac_; }  // none without the air-conditioner screens
    // The brand database's device kinds, as loaded, and their tiles.
    bool loading() const { return devices_.loading; }
    bool failed() const { return devices_.failed; }
    const Json& devices() const { return devices_.list; }
    // One per kind, by index; none for a tile not made yet.
    const std::vector<QPushButton*>& deviceButtons() const { return deviceButtons_; }
    RemoteGrid* deviceGrid() const { return grid_; }
    QPushButton* retryButton() const { return retry_; }

    // min(0.9 × width, 500) × min(0.9 × height, 800).
    static QSize dialogSize(QSize window);

    void getDevices();

private:
    void showDevices();

    AccountClient account_;
    std::function<void(int)> answer_;
    QPushButton* raw_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* ac_ = nullptr;
    IRLoadedList devices_;
    QWidget* area_ = nullptr;
    RemoteGrid* grid_ = nullptr;
    QPushButton* retry_ = nullptr;
    std::vector<QPushButton*> deviceButtons_;
};

class AddRFRemoteDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    AddRFRemoteDialog(ShellContext& ctx, Building& building, UniversalRemote& item, std::shared_ptr<URRemote> newRemote,
                      std::function<void(std::shared_ptr<URRemote>)> handler);

    QPushButton* rawButton() const { return raw_; }
    QPushButton* copyButton() const { return copy_; }
    // The ready-made remotes' tiles and what each hands over, in order.
    const std::vector<QPushButton*>& readyButtons() const { return readyButtons_; }
    const std::vector<std::shared_ptr<URRemote>>& readyRemotes() const { return ready_; }
    RemoteGrid* grid() const { return grid_; }

private:
    QPushButton* raw_ = nullptr;
    QPushButton* copy_ = nullptr;
    RemoteGrid* grid_ = nullptr;
    std::vector<QPushButton*> readyButtons_;
    std::vector<std::shared_ptr<URRemote>> ready_;
};

class IRCopyRemoteDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // The tiles' long presses open in ctx.
    IRCopyRemoteDialog(ShellContext& ctx, RemoteType type, UniversalRemote& target, Building& building);

    const std::vector<URRemoteView*>& tiles() const { return tiles_; }
    RemoteGrid* grid() const { return grid_; }
    // The copy stored last (none before).
    const std::shared_ptr<URRemote>& copy() const { return copy_; }

    // min(width, 400) × min(height, 800).
    static QSize dialogSize(QSize window);

private:
    void askName(const std::shared_ptr<URRemote>& source);
    void makeCopy(const std::shared_ptr<URRemote>& source, const QString& name);

    RemoteType type_;
    QPointer<UniversalRemote> target_;
    Building* building_;
    RemoteGrid* grid_ = nullptr;
    std::vector<URRemoteView*> tiles_;
    std::shared_ptr<URRemote> copy_;
};

}  // namespace mahal
