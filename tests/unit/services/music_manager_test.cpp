// The music server client against the account-server peer's music library:
// each operation's parameters in order and under their conditions (read
// from the peer's recorded queries), the replies made into records beside
// the peer's catalogue, paging with its end flag, and the failures (a reply
// that is not JSON, "msg" other than "ok", refused statuses), where the
// album list and the playlist edit now run their error paths.
#include "unit/services/account_fixture.h"

#include "core/drop_log.h"
#include "services/music/music_manager.h"
#include "support/log_capture.h"

#include <QUrl>

namespace mahal::test {
namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// Turns MusicManager's callback calls into blocking ones, so a test can ask, wait and compare in a
// straight line. Each helper starts a request, spins in waitFor until the callback has filled a
// local, and returns what came. The tests then compare that result with the catalogue, or the
// requests the server recorded with the parameters expected. Canned replies set on the server
// stand in for its library until clearReplies is called.
class MusicLibrary : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would go on to use a server that may not have started.
        if (HasFatalFailure()) return;
        settings.set("music.mediaHost", server->hostSetting().toStdString());
        // The library's size is set before the catalogue is copied below, so that the copy
        // describes the same songs the server will answer with.
        server->musicSongCount = 600;
        logInDirectly();
        catalogue = server->musicCatalogue();
    }

    // The parameters of the last request to an endpoint, in the order sent.
    Query lastQuery(const char* endpoint) const {
        // With no request recorded the result is an empty Query, so a comparison fails with a
        // readable difference and back() is not called on an empty list.
        const auto recs = server->requestsTo(std::string("/api/musicManager/") + endpoint);
        Query out;
        if (recs.empty()) return out;
        // The raw query is cut at "&" and "=" before anything is decoded, so an encoded "&" or "="
        // inside a value stays part of that value. Non-ASCII names, such as the Persian one below,
        // come back from their percent form in UTF-8.
        for (const QString& pair : QString::fromStdString(recs.back().rawQuery).split(u'&', Qt::SkipEmptyParts)) {
            const QStringList kv = pair.split(u'=');
            out.emplace_back(QUrl::fromPercentEncoding(kv.value(0).toUtf8()).toStdString(),
                             QUrl::fromPercentEncoding(kv.value(1).toUtf8()).toStdString());
        }
        return out;
    }
    // Counts requests so that a test can take the number before a call and show afterwards that
    // the call sent nothing.
    std::size_t requestsTo(const char* endpoint) const {
        return server->requestsTo(std::string("/api/musicManager/") + endpoint).size();
    }

    // The optional tells "the callback has not run" from "it ran with an empty list". If it never
    // runs, the EXPECT records a failure and an empty list is returned, so a test that expects no
    // songs cannot pass on a lost callback.
    std::vector<Song> songs(MusicSortType sort, SongQuery q) {
        std::optional<std::vector<Song>> got;
        MusicManager::getSongs(accountClient(), sort, std::move(q), [&](std::vector<Song> s) { got = std::move(s); });
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        return got.value_or(std::vector<Song>{});
    }
    std::vector<Playlist> playlists(MusicSortType sort, PlaylistQuery q) {
        std::optional<std::vector<Playlist>> got;
        MusicManager::getPlayLists(accountClient(), sort, std::move(q), [&](std::vector<Playlist> s) { got = std::move(s); });
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        return got.value_or(std::vector<Playlist>{});
    }
    // The paged list is a required reference here, while songs and playlists take theirs as an
    // optional pointer in the query. An artist request therefore carries a page number in all the
    // tests that read one.
    std::vector<Artist> artists(MusicSortType sort, PaginateModel<Artist>& list, ArtistQuery q) {
        std::optional<std::vector<Artist>> got;
        MusicManager::getArtists(accountClient(), sort, {}, list, std::move(q), [&](std::vector<Artist> s) { got = std::move(s); });
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        return got.value_or(std::vector<Artist>{});
    }
    // Two optionals with different meanings: the outer one says that the callback ran, the inner
    // one is the manager's answer, empty when the request failed. Assigning an empty inner value
    // still fills the outer one, so a failure ends the wait too.
    std::optional<std::vector<Album>> albums(PaginateModel<Album>& list, AlbumQuery q) {
        std::optional<std::optional<std::vector<Album>>> got;
        MusicManager::getAlbums(accountClient(), {}, list, std::move(q), [&](std::optional<std::vector<Album>> s) { got = std::move(s); });
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        return got.value_or(std::nullopt);
    }
    // The empty string means that neither callback has run yet. The playlist's inPlaylist flag
    // decides the direction: false adds the song, true removes it.
    std::string editPlaylist(const Playlist& p, std::int64_t songId) {
        std::string result;
        MusicManager::addRemoveFromPlaylist(accountClient(), p, songId, [&] { result = "success"; }, [&] { result = "error"; });
        EXPECT_TRUE(waitFor([&] { return !result.empty(); }));
        return result;
    }

    // A copy taken in SetUp, so tests may read it freely, but it does not follow later changes on
    // the server.
    MusicCatalogue catalogue;
};

// Query is a vector of pairs, so these comparisons check the order of the parameters and the
// absence of extra ones, not just their values.
TEST_F(MusicLibrary, EachOperationSendsItsParametersInOrder) {
    PaginateModel<Song> page;
    // The first list id wins, and marks the songs' list.
    auto got = songs(MusicSortType::newest, {.artistId = 3, .playlistId = 305, .searchModel = &page});
    EXPECT_EQ(lastQuery("songs/getSongs"), (Query{{"type", "newest"}, {"only_specials", "0"}, {"only_favorites", "0"},
                                                  {"only_new_musics", "0"}, {"page", "1"}, {"limitation", "24"},
                                                  {"playlist_id", "305"}}));
    ASSERT_FALSE(got.empty());
    // The list id that was sent also labels the songs that come back: playlist_id 305 gives
    // listType playlist and listId 305, and the artist id 3 leaves no trace in the request.
    EXPECT_EQ(got[0].listType, SongListType::playlist);
    EXPECT_EQ(got[0].listId, 305);
    // Id 0 is sent; no paged list, no page.
    got = songs(MusicSortType::top, {.id = 0, .name = QStringLiteral("باران"), .onlySpecials = true});
    EXPECT_EQ(lastQuery("songs/getSongs"), (Query{{"type", "top"}, {"only_specials", "1"}, {"only_favorites", "0"},
                                                  {"only_new_musics", "0"}, {"limitation", "24"}, {"id", "0"},
                                                  {"name", "باران"}}));
    // With no list id given, the favourites flag names the list: the type is favorite and the list
    // id stays 0.
    got = songs(MusicSortType::top, {.onlyFavorites = true});
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].listType, SongListType::favorite);
    EXPECT_EQ(got[0].listId, 0);
    // Artist goes before album: with albumId 2 and artistId 1 both set, the query ends in
    // artist_id. Together with the first request the order of choice is playlist, artist, album,
    // and the album id is used below when it stands alone.
    got = songs(MusicSortType::popular, {.albumId = 2, .artistId = 1, .onlyNewMusics = true});
    EXPECT_EQ(lastQuery("songs/getSongs").back(), (std::pair<std::string, std::string>{"artist_id", "1"}));
    got = songs(MusicSortType::top, {.albumId = 2});
    EXPECT_EQ(lastQuery("songs/getSongs").back(), (std::pair<std::string, std::string>{"album_id", "2"}));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].listType, SongListType::album);

    PaginateModel<Playlist> lists;
    // Here song_id comes before the page and the limit, whereas a name comes after them, as the
    // next request shows.
    playlists(MusicSortType::mine, {.limitation = 10, .withFavorites = true, .songId = QStringLiteral("song-3"),
                                    .searchModel = &lists});
    EXPECT_EQ(lastQuery("playlists/getPlaylists"),
              (Query{{"type", "mine"}, {"only_specials", "0"}, {"with_favorites", "1"}, {"song_id", "song-3"},
                     {"page", "1"}, {"limitation", "10"}}));
    playlists(MusicSortType::top, {.name = QStringLiteral("List"), .onlySpecials = true});
    EXPECT_EQ(lastQuery("playlists/getPlaylists"), (Query{{"type", "top"}, {"only_specials", "1"}, {"with_favorites", "0"},
                                                          {"limitation", "24"}, {"name", "List"}}));

    // Each request below gets a PaginateModel of its own. A successful page moves the model's
    // counter on, so a reused one would send page 2 or, once ended, nothing at all.
    PaginateModel<Artist> artistPage;
    artists(MusicSortType::popular, artistPage, {.id = 0});
    EXPECT_EQ(lastQuery("artists/getArtists"), (Query{{"type", "popular"}, {"only_specials", "0"}, {"page", "1"},
                                                      {"limitation", "24"}})) << "id 0 is not sent";
    PaginateModel<Artist> one;
    artists(MusicSortType::top, one, {.id = 4, .limitation = 5, .name = QStringLiteral("Band")});
    EXPECT_EQ(lastQuery("artists/getArtists"), (Query{{"type", "top"}, {"only_specials", "0"}, {"page", "1"},
                                                      {"limitation", "5"}, {"id", "4"}, {"name", "Band"}}));

    PaginateModel<Album> albumPage;
    // The artist's id goes out before the page for albums, while the name follows the limit as in
    // the other operations.
    albums(albumPage, {.artistId = 3, .name = QStringLiteral("Album")});
    EXPECT_EQ(lastQuery("albums/getAlbums"), (Query{{"type", "top"}, {"artist_id", "3"}, {"page", "1"},
                                                    {"limitation", "24"}, {"name", "Album"}}));

    // The first catalogue playlist has id 300 and belongs to the logged-in user, which is why the
    // edit is accepted.
    Playlist mine = Playlist::fromServer(catalogue.playlists[0].entry, mahal::test::engine().settings());
    EXPECT_EQ(editPlaylist(mine, 9), "success");
    EXPECT_EQ(lastQuery("playlists/addToPlaylist"), (Query{{"playlist_id", "300"}, {"song_id", "9"}}));
    // Setting the flag by hand sends the second edit to the remove endpoint with the same two
    // parameters. The successful first edit did not set it, since the playlist is passed as const;
    // a caller has to update its own copy.
    mine.inPlaylist = true;
    EXPECT_EQ(editPlaylist(mine, 9), "success");
    EXPECT_EQ(lastQuery("playlists/removeFromPlaylist"), (Query{{"playlist_id", "300"}, {"song_id", "9"}}));
    EXPECT_TRUE(mine.inPlaylist) << "left as it was";
    // Every request carried the token.
    for (const auto& r : server->requests())
        if (r.path.rfind("/api/musicManager/", 0) == 0) {
            EXPECT_TRUE(r.header("Authorization").has_value()) << r.path;
        }
}

TEST_F(MusicLibrary, RepliesBecomeRecordsBesideTheCatalogue) {
    // An empty query leaves the limit at its default of 24, which is where the size checked next
    // comes from.
    const auto newest = songs(MusicSortType::newest, {});
    ASSERT_EQ(newest.size(), 24U);
    for (std::size_t i = 0; i < newest.size(); ++i) {
        // Newest runs backwards through the catalogue: of 600 songs, newest[0] is compared with
        // songs[599] and newest[23] with songs[576].
        const auto& entry = catalogue.songs[catalogue.songs.size() - 1 - i];
        const Song& s = newest[i];
        EXPECT_EQ(s.id, entry["index"].get<std::int64_t>());
        EXPECT_EQ(s.uuid.toStdString(), entry["id"].get<std::string>());
        // The Persian title is preferred when it is a string with content. A missing, null or
        // empty one falls back to "title", and this repeats that choice from the raw entry to know
        // which name to expect.
        const bool persian = entry.contains("fa_title") && entry["fa_title"].is_string() &&
                             !entry["fa_title"].get<std::string>().empty();
        EXPECT_EQ(s.name.toStdString(), entry[persian ? "fa_title" : "title"].get<std::string>());
        EXPECT_EQ(s.likedByUser, catalogue.likedSongs.count(s.id) == 1);
        // Its addresses are the media host's files.
        for (const QString& address : {s.path, s.cover}) {
            // Only the path is looked up, because mediaPaths holds paths without scheme or host.
            // The scheme is checked by itself.
            const QUrl url(address);
            EXPECT_EQ(url.scheme(), QStringLiteral("https"));
            EXPECT_TRUE(catalogue.mediaPaths.count(url.path().toStdString())) << address.toStdString();
        }
    }

    // The user's lists, the favourites first, then the others' they follow;
    // which hold a song.
    const std::string uuid = catalogue.songs[catalogue.playlists[1].songs[0] - 1]["id"].get<std::string>();
    // The song asked about is the first one in the catalogue's playlists[1]. Song ids count from 1
    // and the vector from 0, hence the "- 1" when its entry is fetched.
    const auto mine = playlists(MusicSortType::mine, {.withFavorites = true, .songId = QString::fromStdString(uuid)});
    // Counts the lists that should follow the user's own: not the user's, public, and present in
    // followedPlaylists. The assertion that there is at least one keeps the loop over them from
    // passing on no entries.
    std::size_t followed = 0;
    for (const auto& l : catalogue.playlists)
        followed += !l.mine && l.isPublic && catalogue.followedPlaylists.count(l.entry["id"].get<std::int64_t>());
    ASSERT_GT(followed, 0U);
    // Thirteen is the favourites entry plus the user's 12 lists, so indexes 1 to 12 must belong to
    // user 7 and the followed lists begin at 13.
    ASSERT_EQ(mine.size(), 13U + followed);
    EXPECT_EQ(mine[0].id, 0);
    EXPECT_EQ(mine[0].name, QStringLiteral("مورد علاقه های من"));
    // The favourites entry sits at index 0 and shifts the rest by one, so the catalogue's
    // playlists[1], which holds the song, appears here as mine[2].
    EXPECT_TRUE(mine[2].inPlaylist);
    for (std::size_t i = 1; i < 13; ++i) EXPECT_EQ(mine[i].userId, 7);
    for (std::size_t i = 13; i < mine.size(); ++i) {
        EXPECT_NE(mine[i].userId, 7);
        EXPECT_TRUE(mine[i].followed);
    }
    // Others' public lists, followed ones among them ("followed_by_user" 0
    // included); a private list of another user never shows.
    const auto others = playlists(MusicSortType::top, {.limitation = 100});
    bool followedZero = false;
    for (const Playlist& p : others) {
        // Being followed depends on the key being in the map, not on its value: the value may be
        // 0, and such a list must still come out as followed. A plain truth test on the number
        // would lose it.
        const auto f = catalogue.followedPlaylists.find(p.id);
        EXPECT_EQ(p.followed, f != catalogue.followedPlaylists.end()) << p.id;
        followedZero = followedZero || (f != catalogue.followedPlaylists.end() && f->second == 0);
        // The user's own lists may be private and still be shown, so the check is limited to other
        // owners.
        if (p.userId != 7) {
            EXPECT_TRUE(p.isPublic) << p.id;
        }
    }
    // Makes sure that a list with the value 0 really was among those returned; otherwise the loop
    // could pass without meeting that case.
    EXPECT_TRUE(followedZero);
    EXPECT_TRUE(playlists(MusicSortType::top, {.withFavorites = false}).empty() == false);

    PaginateModel<Album> albumPage;
    const auto byArtist = albums(albumPage, {.artistId = 2});
    ASSERT_TRUE(byArtist);
    ASSERT_EQ(byArtist->size(), 3U);
    EXPECT_EQ(byArtist->at(0).faName, QStringLiteral("آلبوم 4"));
    PaginateModel<Artist> artistPage;
    const auto all = artists(MusicSortType::top, artistPage, {});
    ASSERT_EQ(all.size(), 24U);
    EXPECT_TRUE(all[0].followed) << "followed with the record id 0";
}

TEST_F(MusicLibrary, PagesRunToTheirEndAndNothingIsSentAfter) {
    PaginateModel<Song> page;
    std::vector<std::int64_t> each;
    const auto& list = catalogue.playlists[3];
    std::size_t total = 0;
    // The bound of 5 rounds stops the test if isEnded is never set; the expectation after the loop
    // then reports it.
    for (int i = 0; i < 5 && !page.isEnded; ++i) {
        // The same page model goes into each round, and it is what moves the request from one page
        // to the next. eachModel is called per song, so its record shows repeats and order across
        // page borders.
        const auto got = songs(MusicSortType::top, {.playlistId = list.entry["id"].get<std::int64_t>(),
                                                    .searchModel = &page,
                                                    .eachModel = [&](const Song& s) { each.push_back(s.id); }});
        total += got.size();
    }
    EXPECT_TRUE(page.isEnded);
    EXPECT_EQ(total, list.songs.size());
    EXPECT_EQ(page.models.size(), list.songs.size());
    EXPECT_EQ(each, list.songs) << "each song once, in order";
    // The page left in the model is the one that would be asked for next. Adding 23 before
    // dividing rounds up: 50 songs would take (50 + 23) / 24 = 3 pages and leave page at 4.
    EXPECT_EQ(page.page, static_cast<std::int64_t>((list.songs.size() + 23) / 24) + 1);
    const std::size_t sent = requestsTo("songs/getSongs");
    // The callback still runs for an ended list, with no songs; the helper's wait depends on that,
    // and so does a caller showing a busy state.
    EXPECT_TRUE(songs(MusicSortType::top, {.searchModel = &page}).empty());
    EXPECT_EQ(requestsTo("songs/getSongs"), sent) << "an ended list asks nothing";
}

TEST_F(MusicLibrary, AFailedRequestLeavesThePageAndAnAnswerNotOkEndsIt) {
    // "ends" is the line drawn between the two kinds of failure: a refused status or an unreadable
    // body leaves the list open for another try, while readable JSON with another "msg" closes it.
    struct Case {
        const char* what;
        int status;
        const char* body;
        bool ends;
    } cases[] = {{"not JSON", 200, "<html>oops</html>", false},
                 {"unavailable", 503, R"({"message": "maintenance"})", false},
                 {"refused", 403, R"({"errors": {"x": ["no"]}})", false},
                 {"invalid", 422, R"({"errors": {"x": ["bad"]}})", false},
                 {"msg not ok", 200, R"({"msg": "error"})", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the canned replies of the case before, so the first page comes from the server's
        // own library and brings the model to page 2 with 24 songs. The failing reply is set after
        // that.
        server->clearReplies();
        PaginateModel<Song> page;
        songs(MusicSortType::top, {.searchModel = &page});
        ASSERT_EQ(page.page, 2);
        server->setReply("/api/musicManager/songs/getSongs", c.status, c.body);
        EXPECT_TRUE(songs(MusicSortType::top, {.searchModel = &page}).empty());
        EXPECT_EQ(page.isEnded, c.ends);
        // The counter and the loaded songs stay as they were, so after a failure that leaves the
        // list open, the next call asks for the same page again and skips nothing.
        EXPECT_EQ(page.page, 2);
        EXPECT_EQ(page.models.size(), 24U);

        PaginateModel<Playlist> lists;
        server->setReply("/api/musicManager/playlists/getPlaylists", c.status, c.body);
        EXPECT_TRUE(playlists(MusicSortType::top, {.searchModel = &lists}).empty());
        EXPECT_EQ(lists.isEnded, c.ends);

        // The album list and the playlist edit end their callers' wait.
        PaginateModel<Album> albumPage;
        server->setReply("/api/musicManager/albums/getAlbums", c.status, c.body);
        const auto a = albums(albumPage, {});
        // For albums the same line shows in the inner optional: it is empty for a failed request,
        // and holds a list when the server answered with a "msg" other than "ok".
        EXPECT_EQ(a.has_value(), c.ends);
        server->setReply("/api/musicManager/playlists/addToPlaylist", c.status, c.body);
        // An edit has no page to end, so all five cases lead to its error callback, the 200 reply
        // with "msg" set to "error" included.
        EXPECT_EQ(editPlaylist(Playlist::fromServer(catalogue.playlists[0].entry, mahal::test::engine().settings()), 1), "error");
    }
    // The canned reply must go first, or the refusal below would come from it and not from the
    // server's own check of who owns the list.
    server->clearReplies();
    // Another user's list cannot be changed: the error path.
    EXPECT_EQ(editPlaylist(Playlist::fromServer(catalogue.playlists[20].entry, mahal::test::engine().settings()), 1), "error");
}

TEST_F(MusicLibrary, BadEntriesAreLeftOutAndTheFavouritesNeedTheirFlag) {
    auto entry = catalogue.songs[0];
    entry["is_liked_by_user"] = 1;
    const auto good = entry.dump();
    // A complete entry stands on both sides of one that has just an id. Three entries in and two
    // songs out shows that a bad entry is skipped and the ones after it are still read.
    server->setReply("/api/musicManager/songs/getSongs", 200,
                     R"({"msg": "ok", "songs": {"data": [)" + good + R"(, {"id": 5}, )" + good + "]}}");
    EXPECT_EQ(songs(MusicSortType::top, {}).size(), 2U);
    server->setReply("/api/musicManager/playlists/getPlaylists", 200,
                     R"({"msg": "ok", "content": {"data": [{"id": 1, "likes": 3}, {"id": 2, "likes": "3"}]}})");
    auto lists = playlists(MusicSortType::top, {});
    // "likes" is accepted as the string "3" and not as the number 3, so the entry with id 1 is
    // left out and id 2 remains.
    ASSERT_EQ(lists.size(), 1U);
    EXPECT_EQ(lists[0].id, 2);
    // The canned reply is the same one that just gave a list. Asking for the favourites without
    // the flag in the reply discards the whole answer, the valid entry with id 2 included.
    EXPECT_EQ(playlists(MusicSortType::top, {.withFavorites = true}).size(), 0U) << "no \"hasFavorite\": nothing";
    server->setReply("/api/musicManager/playlists/getPlaylists", 200,
                     R"({"msg": "ok", "hasFavorite": true, "content": {"data": []}})");
    lists = playlists(MusicSortType::top, {.withFavorites = true});
    // With the flag present the favourites entry is made by the client: "data" is empty, yet one
    // list with id 0 comes back, its cover address built from the media host setting.
    ASSERT_EQ(lists.size(), 1U);
    EXPECT_EQ(lists[0].id, 0);
    EXPECT_EQ(lists[0].cover, QStringLiteral("https://%1/music/playlists/favorite.jpg").arg(server->hostSetting()));
    EXPECT_EQ(playlists(MusicSortType::top, {}).size(), 0U) << "\"hasFavorite\" is read only when asked";
}

// A server that answers every page with more entries than asked for: the
// page holds the size asked, the first entries in order, and the rest is
// dropped with a log line; a reply past music.replyLimitBytes is given up
// as it comes in.
TEST_F(MusicLibrary, APageHoldsWhatWasAskedForAndALongReplyIsGivenUp) {
    server->musicServedPage = 60;
    drop_log::resetWindow();
    LogCapture log;
    PaginateModel<Song> page;
    const auto got = songs(MusicSortType::top, {.searchModel = &page});
    ASSERT_EQ(got.size(), 24U);
    // The ids 1 to 24 show that the cut keeps the front of the 60 entries and not some other part
    // of them.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].id, std::int64_t(i + 1));
    EXPECT_EQ(page.models.size(), 24U);
    EXPECT_TRUE(log.contains(QStringLiteral("music page of 60 entries for a page of 24"))) << log.joined().toStdString();
    PaginateModel<Artist> artistPage;
    EXPECT_EQ(artists(MusicSortType::top, artistPage, {.limitation = 12}).size(), 12U);
    PaginateModel<Album> albumPage;
    EXPECT_EQ(albums(albumPage, {}).value_or(std::vector<Album>{}).size(), 24U);

    // Builds a reply of 30 playlists by hand, so the cut for playlists is tested with the
    // favourites flag set as well.
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (int i = 0; i < 30; ++i) data.push_back(catalogue.playlists[std::size_t(i)].entry);
    server->setReply("/api/musicManager/playlists/getPlaylists", 200,
                     nlohmann::ordered_json{{"msg", "ok"}, {"hasFavorite", true}, {"content", {{"data", data}}}}.dump());
    const auto lists = playlists(MusicSortType::exclusive, {.limitation = 6, .withFavorites = true});
    // The favourites entry is not counted against the limit: 6 asked for gives 7 records, and
    // lists[6] is therefore the catalogue's playlists[5].
    ASSERT_EQ(lists.size(), 7U) << "the favourites and a page of 6";
    EXPECT_EQ(lists[0].id, 0);
    EXPECT_EQ(lists[6].id, catalogue.playlists[5].entry["id"].get<std::int64_t>());
    server->clearReplies();

    // 20,000 songs: a reply of some MB, given up before it is read.
    server->musicServedPage = 20000;
    // Empties the capture, so the line looked for below must come from the large reply.
    log.clear();
    PaginateModel<Song> large;
    EXPECT_TRUE(songs(MusicSortType::top, {.searchModel = &large}).empty());
    EXPECT_TRUE(large.models.empty());
    EXPECT_FALSE(large.isEnded) << "a failed request does not end the list";
    EXPECT_TRUE(log.contains(QStringLiteral("reply given up"))) << log.joined().toStdString();
    // With the limit raised to 64 MiB the same large page is read after all, and then cut to 24
    // like any other.
    settings.set("music.replyLimitBytes", 64 * 1024 * 1024);
    EXPECT_EQ(songs(MusicSortType::top, {}).size(), 24U) << "the limit is a setting";
}

TEST_F(MusicLibrary, ASongsArtistIsAskedOnceAndCached) {
    // The outer optional says that the callback ran, the inner one whether an artist was found, so
    // "none found" can be told from "no answer".
    const auto artistOf = [&](const std::shared_ptr<Song>& song) {
        std::optional<std::optional<Artist>> got;
        MusicManager::getArtist(accountClient(), song, [&](std::optional<Artist> a) { got = std::move(a); });
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        return got.value_or(std::nullopt);
    };
    // The small lambda changes a copy of the entry and leaves the catalogue as it was.
    auto song = std::make_shared<Song>(Song::fromServer(
        [&] { auto e = catalogue.songs[10]; e["is_liked_by_user"] = 0; return e; }(), SongListType::song, 0, mahal::test::engine().settings()));
    const auto artist = artistOf(song);
    ASSERT_TRUE(artist);
    EXPECT_EQ(artist->id, song->artistId);
    EXPECT_EQ(lastQuery("artists/getArtists").back(), (std::pair<std::string, std::string>{"id", std::to_string(song->artistId)}));
    const std::size_t asked = requestsTo("artists/getArtists");
    // The artist is kept on the Song itself, so the second call must pass the same shared object
    // to be answered without a request.
    EXPECT_EQ(artistOf(song)->id, artist->id);
    EXPECT_EQ(requestsTo("artists/getArtists"), asked) << "cached";
    // Id 0 names no artist: nothing is asked (the server would give its top
    // artists), none is found and none cached.
    auto unknown = std::make_shared<Song>(QStringLiteral("x"));
    const std::size_t before = requestsTo("artists/getArtists");
    EXPECT_FALSE(artistOf(unknown));
    EXPECT_EQ(requestsTo("artists/getArtists"), before);
    EXPECT_FALSE(unknown->cachedArtist);
    // The server gives none: nothing, and nothing cached.
    server->setReply("/api/musicManager/artists/getArtists", 200, R"({"msg": "ok", "content": {"data": []}})");
    auto none = std::make_shared<Song>(QStringLiteral("y"));
    // An id other than 0, so the call is not stopped by the rule for songs without an artist and
    // the empty reply is what decides.
    none->artistId = 9999;
    EXPECT_FALSE(artistOf(none));
    EXPECT_FALSE(none->cachedArtist);
}

TEST_F(MusicLibrary, NothingRunsForAnOwnerThatHasGone) {
    PaginateModel<Song> page;
    bool ran = false;
    auto owner = std::make_unique<QObject>();
    MusicManager::getSongs(accountClient(), MusicSortType::top, {.searchModel = &page, .owner = owner.get()},
                           [&](std::vector<Song>) { ran = true; });
    // The owner is destroyed before the event loop has run again, so the reply cannot have been
    // delivered while it was alive.
    owner.reset();
    QTest::qWait(300);
    // Shows that the request did reach the server. Without this the test would also pass if
    // nothing had been sent; the further wait then leaves time for a late callback to show itself.
    EXPECT_TRUE(waitFor([&] { return server->requestsTo("/api/musicManager/songs/getSongs").size() == 1; }));
    QTest::qWait(100);
    EXPECT_FALSE(ran);
    // The page model outlives the owner here and could still have been written to, so its being
    // empty shows that the reply was dropped before the list was filled.
    EXPECT_TRUE(page.models.empty());
}

}  // namespace
}  // namespace mahal::test
