#pragma once
// A music step's screens (their texts are Persian in every language):
// - ScenarioMusicPlayerDialog, the step editor: play or stop; while it
//   plays, the card folder (ScenarioMusicOfflineDialog) and the online
//   playlist (ScenarioMusicOnlineDialog); the input, the volume slider, the
//   player's volume sheet and the play mode. The slider and the input reach
//   the player at once. The editor works on its own copy of the step; its
//   confirm gives the step a copy of the player's present volume, puts the
//   step into the building's recording scene only when it was opened from
//   the player's tile during a recording, and hands the step to done. It
//   redraws every second while open.
// - ScenarioMusicOfflineDialog: the music page's SD-card view of the
//   player with its play bar (music_step_hooks.h), and "انتخاب پوشه", which
//   takes the folder listed last.
// - ScenarioMusicOnlineDialog: the account server's public or the user's
//   own playlists, 24 a page, the next page asked when the cards are
//   scrolled to their end (one request at a time, none after an empty
//   page); a card's tap chooses it.
#include "model/music/music_model.h"
#include "model/scenarios/scenario_music.h"
#include "model/server_message.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/context/music_step_hooks.h"

#include <QTimer>

#include <memory>

class QGridLayout;
class QLabel;
class QProgressBar;
class QScrollArea;
class QSlider;
class QVBoxLayout;

namespace mahal {

class MusicPlayer;
struct ShellContext;
class Scenario;
struct ShellContext;

// The play mode a step shows: shuffle 1 is shuffle, else its playMode
// number; none when that is outside 0 to 3.
std::optional<int> stepPlayMode(const ScenarioMusic& step);
// The next play mode of the cycle repeat all, repeat one, list, shuffle
// (stored as playMode 0 with shuffle 1).
void nextPlayMode(ScenarioMusic& step);
// A card folder as shown: every "/1" as the memory card's name.
QString cardFolderText(const QString& dir);

class ScenarioMusicPlayerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    ScenarioMusicPlayerDialog(ShellContext& ctx, MusicStepEditorCall call);
    ~ScenarioMusicPlayerDialog() override;

    // min(0.5 × width, 400) × min(0.8 × height, 800).
    static QSize dialogSize(QSize window);

    // The step as edited so far.
    const ScenarioMusic& step() const { return *step_; }
    // Redraws from the step and the player (the 1 s timer does this).
    void refresh();
    const QTimer& timer() const { return timer_; }
    int refreshes() const { return refreshes_; }

    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* playButton() const { return play_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* folderButton() const { return folder_; }
    QLabel* folderText() const { return folderText_; }
    QPushButton* playlistButton() const { return playlist_; }
    QLabel* playlistMark() const { return playlistMark_; }
    QPushButton* playlistDelete() const { return playlistDelete_; }
    QPushButton* inputButton() const { return input_; }
    QLabel* inputText() const { return inputText_; }
    QSlider* volumeSlider() const { return slider_; }
    QPushButton* equalizerButton() const { return equalizer_; }
    QPushButton* playModeButton() const { return playMode_; }
    QWidget* playRows() const { return playRows_; }
    QWidget* soundRows() const { return soundRows_; }

private:
    std::shared_ptr<MusicPlayer> player() const { return player_.lock(); }
    void setPlaying(bool play);
    void openFolder();
    void openPlaylists();
    void openInputs();
    void openVolumeSheet();
    void moveSlider(int position);
    void save();

    ShellContext& ctx_;
    std::weak_ptr<MusicPlayer> player_;
    std::shared_ptr<ScenarioMusic> step_;  // the sheet may hold a pointer to its volume
    bool volumeOnly_;
    bool fromRecording_;
    std::function<void(const ScenarioMusic&)> done_;
    std::int64_t buildingId_ = 0;
    bool playing_ = true;
    QTimer timer_;
    int refreshes_ = 0;

    QPushButton* confirm_;
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    QWidget* playRows_ = nullptr;
    QPushButton* folder_ = nullptr;
    QLabel* folderText_ = nullptr;
    QPushButton* playlist_ = nullptr;
    QLabel* playlistMark_ = nullptr;
    QPushButton* playlistDelete_ = nullptr;
    QWidget* soundRows_ = nullptr;
    QPushButton* input_ = nullptr;
    QLabel* inputText_ = nullptr;
    QSlider* slider_ = nullptr;
    QPushButton* equalizer_ = nullptr;
    QPushButton* playMode_ = nullptr;
};

class ScenarioMusicOfflineDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    ScenarioMusicOfflineDialog(ShellContext& ctx, std::shared_ptr<MusicPlayer> player, std::function<void()> onSave);

    QPushButton* chooseButton() const { return choose_; }
    // The player's card view with its play bar (music_step_hooks.h).
    QWidget* cardView() const { return cardView_; }

private:
    std::weak_ptr<MusicPlayer> player_;
    std::function<void()> onSave_;
    QPushButton* choose_;
    QWidget* cardView_ = nullptr;
};

class ScenarioMusicOnlineDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    ScenarioMusicOnlineDialog(ShellContext& ctx, std::shared_ptr<MusicPlayer> player,
                              std::function<void(std::int64_t id, const QString& name)> onSelect);

    static constexpr int kPlaceholders = 24;

    QPushButton* publicButton() const { return public_; }
    QPushButton* personalButton() const { return personal_; }
    QScrollArea* scroll() const { return scroll_; }
    QProgressBar* loadingBar() const { return loadingBar_; }
    // The cards shown: the playlists' (buttons), or the placeholders.
    QList<QWidget*> cards() const;
    bool showsPlaceholders() const { return placeholders_; }
    bool isLoadingMore() const { return loading_; }
    const PaginateModel<Playlist>& pageModel() const { return pages_; }
    // The scroll listener: the next page once the cards are at their end.
    void onScrollEvent();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void select(bool publicTab);
    void getPlayLists(MusicSortType sort);
    void addCard(const Playlist& playlist);
    void layoutCards();

    ShellContext& ctx_;
    std::function<void(std::int64_t, const QString&)> onSelect_;
    bool public__ = true;
    PaginateModel<Playlist> pages_;
    bool loading_ = false;
    bool placeholders_ = true;
    std::uint64_t generation_ = 0;  // a tab switch drops the pages still on their way
    QPushButton* public_;
    QPushButton* personal_;
    QScrollArea* scroll_;
    QWidget* cardsBody_;
    QGridLayout* grid_;
    QList<QWidget*> cards_;
    QProgressBar* loadingBar_;
};

// Installs the editor as the music step editor of the programs' music and
// volume actions and of the players' tiles while a building records, its
// dialogs made with the shell's context.
void installMusicStepEditor(ShellContext& ctx);

}  // namespace mahal
