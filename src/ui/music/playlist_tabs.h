#pragma once
// Two tabs of the music page in server mode, and their installation:
//
// - ServerPlaylistsTab (tab 3): "Best" or "My Lists" (the orders top and
//   mine), page by page, the favourites first when the server says the
//   user has some (page 1 only), the special playlists in the carousel;
//   "Add" makes a playlist, and each of the user's own playlists carries
//   edit and delete. A save or a deletion loads the list again from page 1
//   in the selected order; "Add" and paging wait while a first page, the
//   specials or a deletion are on their way.
// - MusicSearchTab (tab 4): the query, the four categories and the current
//   category's results (MSearchController), paged as they are scrolled to.
//
//     installPlaylistScreens();   // once; the music page's installation calls it
#include "model/music/music_model.h"
#include "model/server_message.h"
#include "ui/music/music_card_flow.h"
#include "ui/music/music_search.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace mahal {

class Building;
class BusyIndicator;
class MusicCarousel;
class MusicPaging;
class MusicPlayerPageController;
struct ShellContext;

class ServerPlaylistsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPlaceholders = 24;
    explicit ServerPlaylistsTab(MusicPlayerPageController& controller, QWidget* parent = nullptr);

    // 0 "Best", 1 "My Lists".
    int selectedToggle() const { return toggle_; }
    MusicSortType order() const { return toggle_ == 0 ? MusicSortType::top : MusicSortType::mine; }
    bool isBusy() const;
    const PaginateModel<Playlist>& playlists() const { return *list_; }
    const PaginateModel<Playlist>& specials() const { return specials_; }

    QPushButton* toggleButton(int i) const { return toggles_[std::size_t(i)]; }
    QPushButton* addButton() const { return add_; }
    MusicCarousel* carousel() const { return carousel_; }
    MusicCardFlow* list() const { return flow_; }
    QScrollArea* scroll() const { return scroll_; }
    MusicPaging* paging() const { return paging_; }
    QWidget* spinner() const { return spinner_; }
    // The owner buttons of a card (none for another's playlist).
    static QPushButton* editButton(QWidget* card);
    static QPushButton* deleteButton(QWidget* card);

    // A toggle's press: its list from page 1.
    void selectToggle(int index);
    // The edit dialog for the playlist, or for a new one.
    void addPlaylist(std::optional<Playlist> playlist = std::nullopt);
    // The confirmation, then the deletion.
    void deletePlaylist(std::int64_t id);
    void resetPlaylists();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void loadPage(std::uint64_t generation);
    void getSpecialPlaylists();
    MusicCardFlow::Maker playlistCard(const Playlist& p, const std::shared_ptr<PaginateModel<Playlist>>& list);
    QWidget* ownerButtons(const Playlist& p);
    void openPlaylist(const Playlist& p);
    void showPlaceholders();
    void updateBusy();
    Building* building() const;

    ShellContext& ctx_;  // the page controller's
    std::int64_t buildingId_ = 0;
    int toggle_ = 0;
    bool started_ = false;
    bool firstPageLoading_ = false, specialsLoading_ = false, deleting_ = false;
    std::shared_ptr<PaginateModel<Playlist>> list_;
    PaginateModel<Playlist> specials_;
    std::array<QPushButton*, 2> toggles_{};
    QPushButton* add_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    MusicCarousel* carousel_ = nullptr;
    MusicCardFlow* flow_ = nullptr;
    QWidget* spinner_ = nullptr;
    MusicPaging* paging_ = nullptr;
};

class MusicSearchTab : public QWidget {
    Q_OBJECT
public:
    MusicSearchTab(MusicPlayerPageController& controller, QWidget* parent = nullptr);

    MSearchController* controller() const { return search_; }
    QLineEdit* queryField() const { return query_; }
    QPushButton* searchButton() const { return searchButton_; }
    QWidget* categoryRow() const { return categories_; }
    QPushButton* categoryButton(int i) const { return categoryButtons_[std::size_t(i)]; }
    QWidget* searchingSpinner() const { return searching_; }
    QScrollArea* scroll() const { return scroll_; }
    MusicCardFlow* results() const { return flow_; }
    QWidget* pagingSpinner() const { return pagingSpinner_; }
    QWidget* nothingFound() const { return nothing_; }
    // The cards of the current category's results.
    QList<QWidget*> getCurrentWidgetList() const;

private:
    void refresh();
    void rebuildCards();
    void addCards(SearchCategory c, std::size_t from);
    // The card of record i of c, width wide; none when the record is gone.
    QWidget* cardOf(SearchCategory c, std::size_t i, int width);
    void startSearch();

    QPointer<MSearchController> search_;
    ShellContext& ctx_;  // the page controller's
    std::int64_t buildingId_ = 0;
    QLineEdit* query_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QWidget* categories_ = nullptr;
    std::array<QPushButton*, 4> categoryButtons_{};
    QStackedWidget* area_ = nullptr;
    QWidget* searching_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    MusicCardFlow* flow_ = nullptr;
    QWidget* pagingSpinner_ = nullptr;
    QWidget* nothing_ = nullptr;
    MusicPaging* paging_ = nullptr;
    std::optional<std::uint64_t> pagingRequest_;  // the paging's request waiting for a further page
    bool addedByPage_ = false;
    bool stalled_ = false;  // the last further page brought nothing: wait for the user's scroll
};

// Server tabs 3 and 4 into ctx's server tab hook (the tabs it does not
// make go to the hook it found), the page's search, the song's playlists
// dialog and the library's playlist opener.
void installPlaylistScreens(ShellContext& ctx);

}  // namespace mahal
