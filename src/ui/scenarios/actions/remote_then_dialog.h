#pragma once
// The editor of a remote-code action: the building's stored remotes (not
// the air conditioners' and not those whose transmitter has gone) as a
// grid of tiles, 4 columns from 450 pixels of content and 2 below; a tile
// shows that remote's keys, rows laid out by the row rule, and a press of a
// key stores its telegram (a tap 500 ms, a long press 3000 ms) and queues
// the key's code on the transmitter for the board's store request. A key
// without a code, or a remote whose transmitter has gone, warns and stores
// nothing. An action naming a stored remote opens on its keys.
#include "model/scenarios/actions/then_remote.h"
#include "ui/scenarios/actions/action_dialog.h"

class QGridLayout;
class QScrollArea;

namespace mahal {

class URLayoutView;
class URRemote;
class URRemoteView;
struct URKey;

enum class RemoteThenDialogStateMode { remotesList, remoteView };
// "RemoteThenDialogStateMode.remotesList"
QString printed(RemoteThenDialogStateMode mode);

class RemoteThenDialog : public ActionDialog {
    Q_OBJECT
public:
    static constexpr std::int64_t kLongPressMs = 3000;
    static constexpr std::int64_t kShortPressMs = 500;
    static constexpr int kFourColumnsFrom = 450;

    RemoteThenDialog(ShellContext& ctx, std::shared_ptr<ThenRemote> action, const Building& building, ActionSaved done);
    // min(0.9 × width, 600) × min(0.9 × height, 600).
    static QSize dialogSize(QSize window);

    const ThenRemote& working() const { return work_; }
    RemoteThenDialogStateMode mode() const { return mode_; }
    const std::shared_ptr<URRemote>& chosen() const { return chosen_; }
    // The remotes offered, in stored order (remotesList mode).
    const std::vector<URRemoteView*>& tiles() const { return tiles_; }
    int columns() const { return columns_; }
    // The key groups shown, row by row (remoteView mode), and each row's
    // line.
    const std::vector<URLayoutView*>& groups() const { return groups_; }
    const std::vector<QHBoxLayout*>& rowLines() const { return rows_; }
    QLabel* summary() const { return summary_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* doneButton() const { return done_; }

    // The remotes the editor offers.
    static std::vector<std::shared_ptr<URRemote>> offered(const Building& building);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void show(RemoteThenDialogStateMode mode);
    void keyPressed(URKey& key, bool longPress);
    void refresh();
    void placeTiles();

    std::shared_ptr<ThenRemote> action_;
    ThenRemote work_;
    ActionSaved saved_;
    RemoteThenDialogStateMode mode_ = RemoteThenDialogStateMode::remotesList;
    std::shared_ptr<URRemote> chosen_;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    std::vector<URRemoteView*> tiles_;
    int columns_ = 0;
    std::vector<URLayoutView*> groups_;
    std::vector<QHBoxLayout*> rows_;
    QLabel* summary_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* done_ = nullptr;
};

}  // namespace mahal
