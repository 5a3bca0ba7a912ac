#pragma once
// The table of the screens that open one another across their files, so
// that no screen names another's header: the shell's context holds one
// (ShellContext::openers), the shell fills every entry when it is made
// (installScreens, each screen's install function writing its own), and a
// screen reads the entry through the context it is handed. An empty entry
// is a screen this shell does not have: its button or menu entry is not
// offered, and a direct call opens nothing.
//
// Only Qt and std headers here, and forward declarations: every screen
// includes it.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

class QWidget;

namespace mahal {

class Building;
class MusicPlayer;
class MusicPlayerPageController;
class Pixel;
class PixelProgram;
class SecurityPage;
class Security;
class SmartScenario;
class SmartScenarioCondition;
class Then;
class URRemote;
class UniversalRemote;
struct Artist;
struct MusicStepEditorCall;
struct Playlist;
struct SecurityPageArgs;
struct ShellContext;
struct Song;
struct VolumeSheetCall;

// The feature areas of a building, as the feature menu lists them.
enum class BuildingFeature {
    Devices,
    Programs,
    Scenarios,
    Security,
    Music,
    Microphone,
    Power,
    TempHum,
    Settings,
    Guest,
    Logs,
    Remotes,
    SharedItems,
};

// The pages of an alarm panel's dialog (security_dialog.h names them).
enum class SecurityPageKind;

// What opens a feature area for a building, over owner.
using FeatureOpener = std::function<void(Building& building, QWidget* owner)>;

// The music player page's screens that come from other files.
struct MusicPageHooks {
    // A tab page of server mode (0 home, 1 songs, 2 artists, 3 playlists,
    // 4 search) or of local mode (0 songs, 1 artists, 2 folders, 3
    // favourites), and the SD card's view. Null (or a null answer): a
    // placeholder.
    std::function<QWidget*(MusicPlayerPageController&, int tab, QWidget* parent)> serverTab{};
    std::function<QWidget*(MusicPlayerPageController&, int tab, QWidget* parent)> localTab{};
    std::function<QWidget*(MusicPlayerPageController&, QWidget* parent)> sdView{};
    // The search controller's new search for text (the page has switched to
    // server mode and its search tab first).
    std::function<void(MusicPlayerPageController&, const QString& text)> search{};
    // The device and SD-card controllers take the page's new player.
    std::function<void(MusicPlayerPageController&)> playerChanged{};
    std::function<void(const std::shared_ptr<MusicPlayer>&, QWidget* owner)> bluetooth{};
    std::function<void(MusicPlayerPageController&, QWidget* owner)> uploads{};  // the page's upload list
    std::function<void(Building&, const Artist&, QWidget* owner)> artist{};
    std::function<void(const Song&, QWidget* owner)> songPlaylists{};
};

// The online library's screens.
struct LibraryHooks {
    // The playlist dialog of a playlist card (the home tab's playlists).
    std::function<void(Building&, const Playlist&, QWidget* owner)> playlist{};
};

// The remote screens; each is handed the shell it opens in by its caller.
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

// The steps of the programs list's add chain after the name: each opens its
// dialogs over owner with the programs list's context and calls done with
// the finished record (the repeat step edits the program's rule in place).
struct ProgramChain {
    std::function<void(ShellContext&, Building&, QWidget* owner,
                       std::function<void(std::shared_ptr<SmartScenarioCondition>)> done)>
        trigger;
    std::function<void(ShellContext&, Building&, QWidget* owner, std::function<void(std::shared_ptr<Then>)> done)>
        action;
    std::function<void(ShellContext&, SmartScenario&, Building&, QWidget* owner, std::function<void()> done)> repeat;
};

// What opens a program once its file has been read (the program editor),
// with the programs list's context.
using ProgramEditorOpener =
    std::function<void(ShellContext&, const std::shared_ptr<SmartScenario>&, Building&, QWidget* owner)>;
// The programs' and the scenes' backup and restore, with what to call after
// each restore or deletion of a backup.
using ProgramsBackupOpener =
    std::function<void(ShellContext&, Building&, QWidget* owner, std::function<void()> restored)>;
using SceneBackupOpener = std::function<void(ShellContext&, Building&, QWidget* owner, std::function<void()> restored)>;

// A music step's editor and a player's volume sheet (music_step_hooks.h
// holds their calls), and a player's SD-card view with its play bar for a
// step's folder chooser.
using MusicStepEditorOpener = std::function<void(MusicStepEditorCall)>;
using VolumeSheetOpener = std::function<void(VolumeSheetCall)>;
using CardFolderViewMaker = std::function<QWidget*(const std::shared_ptr<MusicPlayer>& player, QWidget* parent)>;

// The password recovery of an alarm panel, once the verification code has
// been sent, and the panel dialog's pages other than the zones.
using SecurityRecoveryOpener =
    std::function<void(ShellContext& ctx, Building& building, const std::shared_ptr<Security>& panel, QWidget* owner)>;
using SecurityPageFactory =
    std::function<SecurityPage*(ShellContext& ctx, const SecurityPageArgs& args, QWidget* parent)>;

// The pixel strip's program editor and its help topics.
using PixelEditorOpener =
    std::function<void(QWidget* owner, Pixel& pixel, PixelProgram program, std::function<void()> onSaved)>;
using PixelHelpOpener = std::function<void(QWidget* owner, const QString& tag)>;

struct Openers {
    // The feature menu's and the flow menu's areas; the program's own
    // screens (devices, guests, logs, power, climate, settings) need none.
    std::map<BuildingFeature, FeatureOpener> features;
    MusicPageHooks music;
    LibraryHooks library;
    RemoteScreens remotes;
    ProgramChain programChain;
    ProgramEditorOpener programEditor;
    ProgramsBackupOpener programsBackup;
    SceneBackupOpener sceneBackup;
    MusicStepEditorOpener musicStepEditor;
    VolumeSheetOpener volumeSheet;
    CardFolderViewMaker cardFolderView;
    SecurityRecoveryOpener securityRecovery;
    std::map<SecurityPageKind, SecurityPageFactory> securityPages;
    PixelEditorOpener pixelEditor;
    PixelHelpOpener pixelHelp;
    // The building manager's page of a building (the general tab's edit).
    std::function<void(ShellContext&, const Building&)> buildingManager;
    // The support ticket's attach button: the paths of the files chosen
    // over parent (none: cancelled).
    std::function<QStringList(QWidget* parent)> filePicker;
    // Hands an address to the desktop when the shell has no
    // ShellContext::openUrl; false when nothing could be started.
    std::function<bool(const QUrl&)> desktopLauncher;
};

}  // namespace mahal
