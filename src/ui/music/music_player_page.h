#pragma once
// The music player page: one player of a building, picked from the
// building's players by its name in the app bar, the storage mode beside it
// (the online library, "My Storage" while the player's board is on the
// local network, the SD card), the mode's view with its tabs (5 for the
// library, 4 for "My Storage", none for the card), the play bar while the
// player names what it plays, and the actions (rename, volume, help, and
// Bluetooth for admins of a player that has it): icon buttons in a window
// wider than 500, a "More" menu otherwise. A page narrower than 800 puts
// the play bar over the tab bar; a wider one puts them at the two ends of
// one row.
//
// The page is built again when its controller changes (player, mode);
// a report of the player redraws only the title and the play bar.
//
//     openMusicPage(ctx, building);       // pushes the page
//     installMusicPage(ctx);              // the feature menus and a player's tap open it
#include "ui/music/music_controllers.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;

namespace mahal {

struct ShellContext;
class UserMessages;
class Building;
class MusicPlayBarWidget;

enum class MusicPlayerPageButton { rename, volume, help, bluetooth };

// The upload indicator: the program's drawn animation of an arrow rising
// (assets/animations/uploading.json) while songs go to a player's card.
class MusicUploadIndicator : public QPushButton {
    Q_OBJECT
public:
    // Follows state (the shell's upload state; none: never shown).
    // A press opens the upload list of ctx's table for page (gone: nothing
    // opens).
    MusicUploadIndicator(ShellContext& ctx, MusicUploadState* state, MusicPlayerPageController* page,
                         QWidget* parent = nullptr);
    bool animating() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void follow();
    ShellContext& ctx_;
    QPointer<MusicUploadState> state_;
    QPointer<MusicPlayerPageController> page_;
    QVariantAnimation* animation_;
    double phase_ = 0;
};

class MusicPlayerPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 800;   // a narrower page is narrow
    static constexpr int kButtonsAbove = 500;  // a wider window shows the actions as buttons
    static constexpr int kBarHeight = 45;
    static constexpr int kWidePlayBar = 500, kWideTabBar = 300;
    static QString routeName();

    MusicPlayerPage(ShellContext& ctx, Building& building, QWidget* parent = nullptr);

    MusicPlayerPageController* controller() const { return controller_; }
    void handleButtonClick(MusicPlayerPageButton button);
    void changePlayer();
    void changeUsingStorage();

    QPushButton* titleButton() const { return title_; }
    QPushButton* storageButton() const { return storage_; }
    QPushButton* actionButton(MusicPlayerPageButton b) const;
    QToolButton* moreButton() const { return more_; }
    QMenu* moreMenu() const { return menu_; }
    MusicPlayBarWidget* playBar() const { return playBar_; }
    QWidget* tabBar() const { return tabBar_; }
    QList<QToolButton*> tabButtons() const { return tabButtons_; }
    QWidget* modeView() const { return modeView_; }
    MusicUploadIndicator* uploadIndicator() const { return upload_; }
    int builds() const { return builds_; }
    bool narrow() const { return narrow_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void build();
    void refreshPlayer();
    void showTab(int index);
    QWidget* appBar();
    QWidget* makeModeView();
    QWidget* makeTabBar();
    QWidget* tabPage(int index, QWidget* parent);
    void placeBottom();
    void rename(const QString& name);

    ShellContext& ctx_;
    QPointer<MusicPlayerPageController> controller_;
    QVBoxLayout* root_ = nullptr;
    QWidget* bar_ = nullptr;
    QPushButton* title_ = nullptr;
    QPushButton* storage_ = nullptr;
    QToolButton* more_ = nullptr;
    QMenu* menu_ = nullptr;
    QList<QPushButton*> actions_;
    MusicUploadIndicator* upload_ = nullptr;
    QWidget* modeView_ = nullptr;
    QStackedWidget* tabs_ = nullptr;
    QWidget* bottom_ = nullptr;
    MusicPlayBarWidget* playBar_ = nullptr;
    QWidget* tabBar_ = nullptr;
    QList<QToolButton*> tabButtons_;
    bool narrow_ = false;
    bool buttons_ = false;
    int builds_ = 0;
};

// Pushes the music player page of building (the dialogs over the window
// close first).
void openMusicPage(ShellContext& ctx, Building& building);
// The feature menus' music entry and a player's tap open the page; the
// volume sheet answers showVolumeBottomSheet.
void installMusicPage(ShellContext& ctx);

}  // namespace mahal
