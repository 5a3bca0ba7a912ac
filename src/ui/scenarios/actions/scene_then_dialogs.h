#pragma once
// The editors of the actions that run a scene (ScenarioThenDialog: a tap on
// one of the building's scenes saves the action) and that give a music
// player a music step (MusicThenDialog, for the music and the volume
// actions: the building's players, and a tap opens the music step editor
// on a new step of that player, volume-only for a volume action; an action
// whose player is still there goes to that editor by itself 50 ms after
// opening, this dialog closing first). The step the editor confirms
// becomes the action's and the action is saved; the music dialog closes
// first. Closed by its frame, each leaves the action as it was.
#include "model/scenarios/actions/then_music.h"
#include "model/scenarios/actions/then_scenario.h"
#include "ui/scenarios/actions/action_dialog.h"

#include <QTimer>

namespace mahal {

class MusicPlayer;

// One column of name buttons, the height of each 50.
class ActionChoiceList : public QWidget {
    Q_OBJECT
public:
    ActionChoiceList(const QStringList& names, const QString& emptyText, const QString& name, QWidget* parent);
    const std::vector<QPushButton*>& buttons() const { return buttons_; }
    QLabel* emptyText() const { return empty_; }

Q_SIGNALS:
    void chosen(int index);

private:
    std::vector<QPushButton*> buttons_;
    QLabel* empty_ = nullptr;
};

class ScenarioThenDialog : public ActionDialog {
    Q_OBJECT
public:
    ScenarioThenDialog(ShellContext& ctx, std::shared_ptr<ThenScenario> action, const Building& building,
                       ActionSaved done);
    // min(0.9 × width, 400) × min(0.9 × height, 600).
    static QSize dialogSize(QSize window);
    ActionChoiceList* list() const { return list_; }

private:
    std::shared_ptr<ThenScenario> action_;
    ActionSaved saved_;
    std::vector<QString> ids_;
    ActionChoiceList* list_ = nullptr;
};

class MusicThenDialog : public ActionDialog {
    Q_OBJECT
public:
    static constexpr qint64 kHandOverMs = 50;

    // action: a ThenMusic or a ThenVolume.
    MusicThenDialog(ShellContext& ctx, std::shared_ptr<MusicStepThen> action, const Building& building,
                    ActionSaved done);
    // min(0.5 × width, 400) × min(0.8 × height, 800).
    static QSize dialogSize(QSize window);

    ActionChoiceList* list() const { return list_; }
    bool volumeOnly() const;
    // Whether the hand-over to the stored player's step editor is waiting.
    bool handingOver() const { return handOverDueMs_ != 0; }
    // Hands over once its time has come on the program's clock (the
    // dialog's timer calls it); nothing once the dialog has closed.
    void handOverTick();

private:
    void openStepEditor(const std::shared_ptr<MusicPlayer>& player, ScenarioMusic step, QWidget* owner, bool closeFirst);

    std::shared_ptr<MusicStepThen> action_;
    ActionSaved saved_;
    std::vector<std::int64_t> playerIds_;
    ActionChoiceList* list_ = nullptr;
    std::int64_t storedPlayer_ = 0;
    qint64 handOverDueMs_ = 0;
    QTimer handOver_;
};

// The building's music player with that item id, or none.
std::shared_ptr<MusicPlayer> buildingMusicPlayer(const Building& building, std::int64_t id);

}  // namespace mahal
