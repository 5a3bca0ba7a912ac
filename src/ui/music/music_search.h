#pragma once
// The online library's search: the query, one of four categories (songs,
// artists, albums, playlists) and a paged result list for each. The page
// controller keeps one per page (modeState), so a page opened for another
// building gets a new one and a rebuilt view finds its query and results.
//
//     MSearchController* s = searchController(page);
//     s->setQuery(text);
//     s->newSearch();   // every list emptied, the current one asked from page 1
//     s->loadMore();    // the current list's next page (one at a time)
//
// Each request carries the generation of the lists it was asked for: a new
// search, or a category change, starts a new generation, and a reply of an
// older one is dropped, so an earlier query's page never lands among the
// new results. A failed request (albums included) still ends its step.
#include "model/music/song.h"
#include "model/server_message.h"
#include "services/account_client.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace mahal {

class MusicPlayerPageController;

enum class SearchCategory { songs, artists, albums, playlists };

class MSearchController : public QObject {
    Q_OBJECT
public:
    static constexpr int kQueryLimit = 70;

    MSearchController(AccountClient account, std::int64_t buildingId, QObject* parent = nullptr);

    std::int64_t buildingId() const { return buildingId_; }
    const QString& query() const { return query_; }
    // The query, cut at kQueryLimit characters.
    void setQuery(const QString& text);
    SearchCategory category() const { return category_; }
    std::array<bool, 4> categorySelection() const;

    // The view's flags.
    bool isSearching = false;
    bool hasSearched = false;
    bool isLoadingMore = false;

    PaginateModel<Song> songsModel;
    PaginateModel<Artist> artistsModel;
    PaginateModel<Album> albumsModel;
    PaginateModel<Playlist> playlistsModel;
    // Records chosen through the cards' check boxes (none can be chosen in
    // the cards' one mode today).
    MusicModel::List selectedList;

    // A new search of the current category: every list emptied, then the
    // current one's first page (nothing asked for an empty query).
    void newSearch();
    // The current list's next page, unless one is on its way or the list
    // has ended.
    void loadMore();
    void resetAll();
    // A category toggle (0 songs, 1 artists, 2 albums, 3 playlists): the
    // current one does nothing; with records selected, confirm is asked to
    // run the change (it may never call it); otherwise the change is made.
    void sortChanged(int index, const std::function<void(std::function<void()> change)>& confirm = {});

    std::shared_ptr<MusicModel> findInSelectedList(const MusicModel& record) const;
    void selectListChanged(const std::shared_ptr<MusicModel>& record, bool selected);

    // The current list's state.
    bool currentEnded() const;
    std::size_t currentCount() const;
    std::size_t count(SearchCategory c) const;
    std::uint64_t generation() const { return generation_; }

Q_SIGNALS:
    // The flags or the category changed.
    void changed();
    // Every list was emptied.
    void resultsReset();
    // Records of a list were appended from index from.
    void recordsAdded(mahal::SearchCategory category, std::size_t from);

private:
    // One page of a list; done runs at the step's end unless a newer
    // generation has started.
    void search(SearchCategory c, std::function<void()> done);
    void sortChange(int index);

    AccountClient account_;
    std::int64_t buildingId_;
    QString query_;
    SearchCategory category_ = SearchCategory::songs;
    std::uint64_t generation_ = 0;
};

// The search controller of the page, made on first use.
MSearchController* searchController(MusicPlayerPageController& page);

}  // namespace mahal
