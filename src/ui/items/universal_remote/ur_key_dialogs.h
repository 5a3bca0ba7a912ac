#pragma once
// The remote's key dialog and the learning of one key.
//
// IRRemoteDialog shows a remote at full size, its rows laid out by the row
// rule: a key with a code sends it through the remote's transmitter (a long
// press asks for the long send), a key without one starts learning (a guest
// is only told "Code not defined"). A remote whose transmitter is gone
// offers to choose one (not to guests), which stores the remote and closes.
//
// showButtonEditDialog puts the board into learn mode and, once the board
// confirms (the first reply with "enable" true), opens the learning dialog.
// That dialog waits for the board's capture, writes the code into the key
// and the code format into the remote, and offers Test, Learn again and
// Delete code. However it closes (close button, tap outside, Escape) it
// stops learning on the board and frees the item's capture slot, and runs
// the opener's completion action once when the key's code or the remote's
// format changed.
#include "core/json_fwd.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace mahal {

class Building;
class UniversalRemote;
struct ShellContext;
class URLayoutView;
class URProgressView;
class URRemote;
struct URKey;
class UserMessages;

// Starts learning key of remote on item; owner: the screen the learning
// dialog opens over (nothing opens once it has gone). A capture of another
// kind than the remote's is refused through messages.
void showButtonEditDialog(UserMessages& messages, UniversalRemote& item, std::shared_ptr<URRemote> remote, URKey& key,
                          std::function<void()> completion, QWidget* owner);

class URRemoteButtonEditDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    URRemoteButtonEditDialog(UserMessages& messages, UniversalRemote& item, std::shared_ptr<URRemote> remote,
                             URKey& key, std::function<void()> completion = nullptr);
    ~URRemoteButtonEditDialog() override;

    bool learning() const { return learning_; }
    bool showFrequency() const { return showFrequency_; }
    QLabel* prompt() const { return prompt_; }
    QLabel* status() const { return status_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* learnButton() const { return learn_; }
    QPushButton* deleteButton() const { return delete_; }
    QRadioButton* frequencyOption(int i) const { return i == 0 ? freq0_ : freq1_; }

    static QSize dialogSize(QSize window);

private:
    void capture(const Json& map, const std::vector<std::int64_t>& code);
    void rebuild();
    void finish();

    UserMessages& messages_;
    QPointer<UniversalRemote> item_;
    std::shared_ptr<URRemote> remote_;
    URKey* key_;
    std::function<void()> completion_;
    bool learning_ = false;
    bool showFrequency_ = false;
    bool finished_ = false;
    // What the completion action compares with when the dialog closes.
    std::vector<std::int64_t> startData_;
    bool startRaw_ = false;
    QWidget* body_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* learn_ = nullptr;
    QPushButton* delete_ = nullptr;
    QRadioButton* freq0_ = nullptr;
    QRadioButton* freq1_ = nullptr;
};

class IRRemoteDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    IRRemoteDialog(ShellContext& ctx, UniversalRemote* item, std::shared_ptr<URRemote> remote, Building& building);

    const std::shared_ptr<URRemote>& remote() const { return remote_; }
    bool connected() const { return connected_; }
    URProgressView* progressView() const { return progress_; }
    QLabel* icon() const { return icon_; }
    // In row order, then group order.
    const std::vector<URLayoutView*>& groups() const { return groups_; }
    QLabel* noItemText() const { return noItem_; }
    QPushButton* deviceButton() const { return device_; }

    static QSize sizeFor(QSize window, std::size_t rows);

private:
    void rebuild();
    void keyPressed(URKey& key, bool longPress);
    void chooseDevice();

    ShellContext& ctx_;
    QPointer<UniversalRemote> item_;
    std::shared_ptr<URRemote> remote_;
    Building* building_;
    bool connected_;
    URProgressView* progress_ = nullptr;
    QLabel* icon_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::vector<URLayoutView*> groups_;
    QLabel* noItem_ = nullptr;
    QPushButton* device_ = nullptr;
};

}  // namespace mahal
