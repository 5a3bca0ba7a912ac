#pragma once
// What the online library's screens share: the one way a library song is
// played on the building's selected player, the opener of a playlist's
// dialog (the shell's openers.library, put there by the playlist screens),
// and the section header of a tab or dialog. Their installation in the
// music page is the server tabs' (installLibraryScreens).
#include <QString>

#include <functional>
#include <vector>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace mahal {

class Building;
class ControllerRegistry;
class MusicPlayer;
struct Playlist;
struct ShellContext;
class UserMessages;
struct Song;

// The player the library plays on: the building's selected one.
std::shared_ptr<MusicPlayer> librarySelectedPlayer(const Building* building);
// Plays song among songs on player with one play command; without a player
// says through messages that none is chosen and sends nothing. True when
// sent.
bool playLibrarySong(UserMessages& messages, const std::shared_ptr<MusicPlayer>& player, const Song& song,
                     const std::vector<Song>& songs);
// The song's playlists dialog of ctx's table (a long press); none there:
// nothing opens.
void openSongPlaylists(const ShellContext& ctx, const Song& song, QWidget* owner);

// The window's width for the cards' width rules (the widget's own without a window).
int libraryWindowWidth(const QWidget* w);

// A section's header row: its title in 18 points at the start edge and, when
// given, a text button at the other end (returned through button).
QHBoxLayout* librarySectionHeader(const QString& title, QWidget* parent, const QString& buttonText = {},
                                  QPushButton** button = nullptr);

}  // namespace mahal
