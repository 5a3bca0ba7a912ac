#pragma once
// The online library's first three tabs of the music page in server mode:
//
// - ServerHomeTab (tab 0): the special songs' carousel, then "New Songs",
//   "Playlists" and "Artists", each with "See all" (to tabs 1, 3 and 2).
//   Its lists are the page controller's, asked for once per controller
//   (getServerHomeContent) when the tab is first shown; placeholders stand
//   while a list is empty.
// - ServerMusicsTab (tab 1) and ServerArtistsTab (tab 2): the carousel of
//   the library's special songs or artists, then the whole library of its
//   kind in the order "Sort by" picks, page by page (MusicPaging).
//
// A song's tap plays it with the rest of its list on the building's
// selected player; its long press opens the song's playlists dialog; an
// artist's tap opens the artist dialog; a playlist's tap the playlist's.
#include "model/music/music_model.h"
#include "model/music/song.h"
#include "model/server_message.h"
#include "ui/music/music_card_flow.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace mahal {

struct Tr;
class Building;
class MusicCarousel;
class MusicPaging;
class MusicPlayerPageController;
class MusicShimmer;
class Settings;
struct ShellContext;

// What the library's tabs are laid out with: a frameless vertical scroll
// area filling into (its body returned), the column under the carousel (as
// wide as the window, at most 1300, centred) and the carousel holding one
// placeholder card.
QWidget* libraryScrollBody(QVBoxLayout* into, QWidget* parent, QScrollArea** area, const QString& name);
QVBoxLayout* libraryColumn(QVBoxLayout* body, QWidget* parent);
MusicCarousel* placeholderCarousel(MusicShimmer* shimmer, QWidget* parent);

class ServerHomeTab : public QWidget {
    Q_OBJECT
public:
    enum Section { newSongs = 0, playlists = 1, artists = 2 };
    static constexpr int kPlaylistPlaceholders = 6;
    static constexpr int kArtistPlaceholders = 12;

    ServerHomeTab(MusicPlayerPageController& controller, QWidget* parent = nullptr);

    // The count of new-song cards for a window width.
    static int newSongCount(int windowWidth);

    MusicCarousel* carousel() const { return carousel_; }
    MusicCardFlow* flow(Section s) const { return flows_[s]; }
    QPushButton* seeAll(Section s) const { return seeAll_[s]; }
    QScrollArea* scroll() const { return scroll_; }
    // Draws the lists again where they changed (or the window's width did).
    void rebuild();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildCarousel();
    void buildSection(Section s);

    ShellContext& ctx_;  // the page controller's
    QPointer<MusicPlayerPageController> controller_;
    MusicShimmer* shimmer_;  // the shell's, under the placeholders
    const Settings* settings_;  // the engine's, the covers are loaded with
    QScrollArea* scroll_ = nullptr;
    MusicCarousel* carousel_ = nullptr;
    std::array<MusicCardFlow*, 3> flows_{};
    std::array<QPushButton*, 3> seeAll_{};
    std::array<int, 4> shownCounts_{-1, -1, -1, -1};  // records drawn: new songs, playlists, artists, specials
    int shownWidth_ = -1;
    bool started_ = false;
};

// What the songs and artists tabs share: the carousel, the header with the
// sort button, the paged list with its placeholders and spinner.
class ServerLibraryTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPlaceholders = 24;

    MusicSortType sortType() const { return sortType_; }
    const std::vector<MusicSortType>& sortChoices() const { return choices_; }
    // A choice of the picker: the list starts again from page 1 in that order.
    void setSortType(MusicSortType sort);
    void openSortPicker();

    MusicCarousel* carousel() const { return carousel_; }
    MusicCardFlow* list() const { return list_; }
    QPushButton* sortButton() const { return sort_; }
    QWidget* spinner() const { return spinner_; }
    MusicPaging* paging() const { return paging_; }
    QScrollArea* scroll() const { return scroll_; }

protected:
    ServerLibraryTab(MusicPlayerPageController& controller, const Tr& title, std::vector<MusicSortType> choices,
                     bool round, int spaceUnder, QWidget* parent);
    // A new empty list of the current order.
    virtual void renewList() = 0;
    virtual bool listEnded() const = 0;
    // Asks the next page of the list; paging()->finished(g) when it ended.
    virtual void loadPage(std::uint64_t generation) = 0;
    virtual void loadSpecials() = 0;

    void showEvent(QShowEvent* e) override;
    Building* building() const;
    int windowWidth() const;
    void setCarouselPages(const QList<QWidget*>& pages);

    ShellContext& ctx_;  // the page controller's
    std::int64_t buildingId_ = 0;

private:
    void showPlaceholders();

    std::vector<MusicSortType> choices_;
    MusicSortType sortType_ = MusicSortType::newest;
    bool round_;
    bool started_ = false;
    QScrollArea* scroll_ = nullptr;
    MusicCarousel* carousel_ = nullptr;
    MusicCardFlow* list_ = nullptr;
    QPushButton* sort_ = nullptr;
    QWidget* spinner_ = nullptr;
    MusicPaging* paging_ = nullptr;
};

class ServerMusicsTab : public ServerLibraryTab {
    Q_OBJECT
public:
    explicit ServerMusicsTab(MusicPlayerPageController& controller, QWidget* parent = nullptr);
    const PaginateModel<Song>& songs() const { return *songs_; }
    const PaginateModel<Song>& specials() const { return specials_; }

protected:
    void renewList() override;
    bool listEnded() const override { return songs_->isEnded; }
    void loadPage(std::uint64_t generation) override;
    void loadSpecials() override;

private:
    MusicCardFlow::Maker songCard(const Song& song, const std::shared_ptr<PaginateModel<Song>>& list);
    std::shared_ptr<PaginateModel<Song>> songs_;
    PaginateModel<Song> specials_;
};

class ServerArtistsTab : public ServerLibraryTab {
    Q_OBJECT
public:
    explicit ServerArtistsTab(MusicPlayerPageController& controller, QWidget* parent = nullptr);
    const PaginateModel<Artist>& artists() const { return *artists_; }
    const PaginateModel<Artist>& specials() const { return specials_; }

protected:
    void renewList() override;
    bool listEnded() const override { return artists_->isEnded; }
    void loadPage(std::uint64_t generation) override;
    void loadSpecials() override;

private:
    void openArtist(const std::vector<Artist>& among, std::int64_t id);
    std::shared_ptr<PaginateModel<Artist>> artists_;
    PaginateModel<Artist> specials_;
};

// Server tabs 0 (home), 1 (songs) and 2 (artists) into ctx's server tab
// hook (the tabs it does not make go to the hook it found, so other screens
// install theirs before or after), and the artist dialog as the page's
// artist opener. The music page's installation calls it.
void installLibraryScreens(ShellContext& ctx);

}  // namespace mahal
