/*
 * Runs paged searches over four categories and merges each reply into that category's list.
 * newSearch, loadMore and a category change all lead to search, which has MusicManager fill a
 * temporary page model and passes it to takeSearchPage when the reply comes. generation_ guards
 * the lists they share: resetAll raises it, search copies it, and a reply whose copy differs is
 * dropped before it touches a list or a flag. Callers set their busy flag before search and clear
 * it in done, because done may run before search returns.
 */
#include "ui/music/music_search.h"

#include "core/log/categories.h"
#include "services/music/music_manager.h"
#include "ui/context/shell_context.h"
#include "ui/music/music_controllers.h"

#include <QPointer>

namespace mahal {

namespace {

// What a request's own page model brought, taken into the list: an empty
// page ends it, records are appended; a failed request (nothing, and not
// ended) leaves it as it was. The index the new records start at, or none.
template <class T>
std::optional<std::size_t> takeSearchPage(PaginateModel<T>& list, const PaginateModel<T>& page) {
    if (page.isEnded) {
        list.isEnded = true;
        return std::nullopt;
    }
    if (page.models.empty()) return std::nullopt;
    // Read before the append, so it is the index of the first new record: a list of 20 that grows
    // to 30 returns 20, which recordsAdded then reports.
    const std::size_t from = list.models.size();
    list.addMoreModels(page.models, {});
    return from;
}

}  // namespace

MSearchController::MSearchController(AccountClient account, std::int64_t buildingId, QObject* parent)
    : QObject(parent), account_(std::move(account)), buildingId_(buildingId) {}

void MSearchController::setQuery(const QString& text) { query_ = text.left(kQueryLimit); }

std::array<bool, 4> MSearchController::categorySelection() const {
    std::array<bool, 4> out{};
    // The enum value is the slot, so albums (2) gives false, false, true, false; the enum's order
    // and the four slots must stay in step.
    out[static_cast<std::size_t>(category_)] = true;
    return out;
}

std::size_t MSearchController::count(SearchCategory c) const {
    switch (c) {
    case SearchCategory::songs: return songsModel.models.size();
    case SearchCategory::artists: return artistsModel.models.size();
    case SearchCategory::albums: return albumsModel.models.size();
    case SearchCategory::playlists: return playlistsModel.models.size();
    }
    return 0;
}

std::size_t MSearchController::currentCount() const { return count(category_); }

bool MSearchController::currentEnded() const {
    switch (category_) {
    case SearchCategory::songs: return songsModel.isEnded;
    case SearchCategory::artists: return artistsModel.isEnded;
    case SearchCategory::albums: return albumsModel.isEnded;
    case SearchCategory::playlists: return playlistsModel.isEnded;
    }
    // Reached only by a value outside the enum; answering "ended" makes loadMore do nothing then.
    return true;
}

void MSearchController::resetAll() {
    // Raised before the lists are emptied, so a reply still on its way can no longer match. Its
    // done never runs either, which is why isLoadingMore is cleared here by hand.
    ++generation_;
    songsModel.reset();
    artistsModel.reset();
    albumsModel.reset();
    playlistsModel.reset();
    isLoadingMore = false;
    Q_EMIT resultsReset();
}

void MSearchController::newSearch() {
    isSearching = true;
    hasSearched = false;
    Q_EMIT changed();
    // Must come before search, which copies the generation: the other way round, the new request's
    // own reply would be dropped as old.
    resetAll();
    // With an empty query done runs at once, so the search finishes with hasSearched true and the
    // lists empty.
    search(category_, [this] {
        isSearching = false;
        hasSearched = true;
        Q_EMIT changed();
    });
}

void MSearchController::loadMore() {
    if (isSearching || isLoadingMore || currentEnded() || query_.isEmpty()) return;
    // Set before changed() goes out, so a slot that calls loadMore again from that signal is
    // turned away by the check above.
    isLoadingMore = true;
    Q_EMIT changed();
    search(category_, [this] {
        isLoadingMore = false;
        hasSearched = true;
        Q_EMIT changed();
    });
}

void MSearchController::search(SearchCategory c, std::function<void()> done) {
    const QString name = query_;
    if (name.isEmpty()) {
        done();
        return;
    }
    // Copied now and compared when the reply arrives; reading generation_ only in the reply would
    // make each reply look current.
    const std::uint64_t generation = generation_;
    const QPointer<MSearchController> self(this);
    // Runs the step's end for a reply of this generation only.
    auto current = [self, generation] { return self && self->generation_ == generation; };
    switch (c) {
    case SearchCategory::songs: {
        // Leaves the switch for the done() at the end, so the caller's busy flag is cleared
        // although nothing was requested.
        if (songsModel.isEnded) break;
        // The reply fills this temporary model, not the list, so a dropped reply leaves the list
        // untouched. The request gets a bare pointer to it; the callback's shared_ptr keeps it
        // alive for as long as the callback exists.
        auto page = std::make_shared<PaginateModel<Song>>();
        page->page = songsModel.page;
        MusicManager::getSongs(account_, MusicSortType::newest, {.name = name, .searchModel = page.get(), .owner = this},
                               [self, current, page, done](std::vector<Song>) {
                                   // This has to be the first step: it also proves the controller
                                   // still exists, and done holds a plain this.
                                   if (!current()) return;
                                   // Records are announced before done runs, so listeners get them
                                   // while the busy flag is still set.
                                   if (auto from = takeSearchPage(self->songsModel, *page))
                                       Q_EMIT self->recordsAdded(SearchCategory::songs, *from);
                                   done();
                               });
        return;
    }
    case SearchCategory::artists: {
        if (artistsModel.isEnded) break;
        auto page = std::make_shared<PaginateModel<Artist>>();
        page->page = artistsModel.page;
        MusicManager::getArtists(account_, MusicSortType::top, {}, *page, {.name = name, .owner = this},
                                 [self, current, page, done](std::vector<Artist>) {
                                     if (!current()) return;
                                     if (auto from = takeSearchPage(self->artistsModel, *page))
                                         Q_EMIT self->recordsAdded(SearchCategory::artists, *from);
                                     done();
                                 });
        return;
    }
    case SearchCategory::albums: {
        if (albumsModel.isEnded) break;
        auto page = std::make_shared<PaginateModel<Album>>();
        page->page = albumsModel.page;
        MusicManager::getAlbums(account_, {}, *page, {.name = name, .owner = this},
                                [self, current, page, done](std::optional<std::vector<Album>> albums) {
                                    if (!current()) return;
                                    // A missing value is only logged; the step goes on, so that
                                    // done still clears the busy flag.
                                    if (!albums) qCInfo(lcUiMusic) << "album search failed";
                                    if (auto from = takeSearchPage(self->albumsModel, *page))
                                        Q_EMIT self->recordsAdded(SearchCategory::albums, *from);
                                    done();
                                });
        return;
    }
    case SearchCategory::playlists: {
        if (playlistsModel.isEnded) break;
        auto page = std::make_shared<PaginateModel<Playlist>>();
        page->page = playlistsModel.page;
        MusicManager::getPlayLists(account_, MusicSortType::top, {.name = name, .searchModel = page.get(), .owner = this},
                                   [self, current, page, done](std::vector<Playlist>) {
                                       if (!current()) return;
                                       if (auto from = takeSearchPage(self->playlistsModel, *page))
                                           Q_EMIT self->recordsAdded(SearchCategory::playlists, *from);
                                       done();
                                   });
        return;
    }
    }
    done();  // an ended list is not asked again
}

void MSearchController::sortChanged(int index, const std::function<void(std::function<void()>)>& confirm) {
    // Rejects what does not fit the enum before sortChange casts it; an index of 4 or -1 is
    // ignored.
    if (index < 0 || index > 3 || index == static_cast<int>(category_)) return;
    if (selectedList.empty()) {
        sortChange(index);
        return;
    }
    // With records selected and no one to ask, the category stays as it is and the selection is
    // kept.
    if (!confirm) return;
    // The answer may come after the controller is gone, so the stored callback holds a guarded
    // pointer.
    const QPointer<MSearchController> self(this);
    confirm([self, index] {
        if (self) self->sortChange(index);
    });
}

void MSearchController::sortChange(int index) {
    // Set before newSearch, which searches whatever category_ holds. The selection is dropped with
    // the old category.
    category_ = static_cast<SearchCategory>(index);
    selectedList.clear();
    newSearch();
}

std::shared_ptr<MusicModel> MSearchController::findInSelectedList(const MusicModel& record) const {
    // Returns the list's own entry, not the record passed in, so a caller gets the shared object
    // even when it asks with a copy.
    for (const auto& e : selectedList)
        if (e && e->sameEntry(record)) return e;
    return nullptr;
}

void MSearchController::selectListChanged(const std::shared_ptr<MusicModel>& record, bool selected) {
    if (!record) return;
    if (selected)
        MusicModel::addToListIfNotExists(selectedList, record);
    else
        MusicModel::removeFromListIfExists(selectedList, *record);
    // Sent even when the list did not change, for example when a record already chosen is selected
    // again.
    Q_EMIT changed();
}

MSearchController* searchController(MusicPlayerPageController& page) {
    const std::int64_t building = page.buildingId();
    // The cast is unchecked, so the key "search" must hold no other type of state on this page.
    // The building is read at the time of the call and goes to the controller if one is made.
    return static_cast<MSearchController*>(page.modeState("search", [&page, building] {
        return std::make_unique<MSearchController>(page.context().account(), building);
    }));
}

}  // namespace mahal
