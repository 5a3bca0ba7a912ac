#pragma once
// The edit dialog of a playlist of the music server: a new playlist
// (none given) or a new name and public mark for one of the user's. Save
// with an empty name closes it and answers false, sending nothing; Save
// with a name (blanks are a name) sends it and closes answering true once
// the server's reply holds the saved record. Any other outcome keeps the
// dialog open with what was entered and says what failed. The close button
// answers nothing.
//
//     openDialog<MusicEditPlaylistDialog>(this, ctx.account(), playlist, [this](bool saved) { if (saved) reload(); });
#include "model/music/music_model.h"
#include "services/account_client.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace mahal {

class BusyIndicator;
class TwoPartSwitch;

class MusicEditPlaylistDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    MusicEditPlaylistDialog(AccountClient account, std::optional<Playlist> playlist,
                            std::function<void(bool saved)> onDone);

    // min(0.9 × width, 450) × min(0.9 × height, 250).
    static QSize dialogSize(QSize window);

    QLineEdit* nameField() const { return name_; }
    TwoPartSwitch* publicSwitch() const { return switch_; }
    QPushButton* saveButton() const { return save_; }
    BusyIndicator* spinner() const { return spinner_; }
    QLabel* message() const { return message_; }  // the empty name's or the failure's
    bool isSaving() const { return isSaving_; }
    bool isPublic() const { return isPublic_; }

protected:
    QWidget* initialFocus() const override;

private:
    void save();
    void setSaving(bool on);

    AccountClient account_;
    std::optional<Playlist> playlist_;
    std::function<void(bool)> onDone_;
    bool isSaving_ = false;
    bool isPublic_ = false;
    QLineEdit* name_;
    TwoPartSwitch* switch_;
    QPushButton* save_;
    BusyIndicator* spinner_;
    QLabel* message_;
};

}  // namespace mahal
