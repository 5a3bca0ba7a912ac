// The music library's records: the song JSON of card listings both ways, the
// folder rule, the card entry types and parent paths, the server's entries
// of each kind (keys, defaults, bad entries refused), the media addresses,
// the picture rules, the list marks, and the ID3 tags of MP3 files made with
// LAME and tagged with TagLib.
#include "core/json.h"
#include "core/l10n/localization.h"
#include "model/music/music_model.h"
#include "model/music/song.h"
#include "peers/lame_mp3.h"
#include "support/id3_bytes.h"
#include "support/state_guards.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <gtest/gtest.h>

using namespace mahal;

namespace {

// Switches the application-wide language for one scope. The destructor sets Persian, not whatever
// was current before, so guards should not be nested: after an inner one ends, the outer scope
// runs in Persian.
struct MusicLanguage {
    explicit MusicLanguage(Language l) { AppLocalizations::setCurrent(l); }
    ~MusicLanguage() { AppLocalizations::setCurrent(Language::Fa); }
};

class MusicRecords : public ::testing::Test {
protected:
    // The host has to agree with kMusicMedia below, since the expected addresses are built from
    // that constant.
    void SetUp() override { settings.set("music.mediaHost", "media.test:8443"); }
    test::SettingsGuard settings;
};

const char* kMusicMedia = "https://media.test:8443/music/";

TEST_F(MusicRecords, SongJsonKeepsItsThirteenKeysInOrderBothWays) {
    // An mp3_sd song is a file, which is why "folder" is false in the text below.
    Song s(QStringLiteral("آهنگ a.mp3"), FileType::mp3_sd);
    s.id = 12;
    s.enName = QStringLiteral("Song A");
    s.artist = QStringLiteral("Artist");
    s.artistId = 4;
    s.selected = true;
    s.size = 4096;
    s.path = QStringLiteral("/1:/music/آهنگ a.mp3");
    s.isPlaying = true;
    s.index = 3;
    s.uploadPercent = 40;
    s.progress = 7;
    // The cover is not among the thirteen keys. It is set here so that its loss on the way back
    // can be checked.
    s.cover = QStringLiteral("https://x/c.jpg");
    const std::string text = dumpCompact(s.toJson());
    EXPECT_EQ(text, R"({"id":12,"name":"آهنگ a.mp3","enName":"Song A","artist":"Artist","artist_id":4,"selected":true,)"
                    R"("size":4096,"folder":false,"path":"/1:/music/آهنگ a.mp3","isPlaying":true,"index":3,)"
                    R"("uploadPercent":40,"progress":7})");
    const Song back = Song::fromJson(Json::parse(text));
    // The two texts are compared and not the songs, because the type and the cover do not survive
    // the trip.
    EXPECT_EQ(dumpCompact(back.toJson()), text);
    EXPECT_EQ(back.fileType, FileType::OtherFile) << "the type is not carried";
    EXPECT_TRUE(back.cover.isEmpty());

    // Boards write flags as 0/1 too; missing and null keys give the defaults.
    const Song board = Song::fromJson(Json::parse(R"({"name": "x", "folder": 1, "selected": 0, "size": null})"));
    EXPECT_TRUE(board.folder);
    EXPECT_FALSE(board.selected);
    EXPECT_EQ(board.size, 0);
    EXPECT_EQ(board.uploadPercent, 0);
    // Reading 0 and 1 as flags is the only leniency shown: a number as text, a number as a name, a
    // word as a flag and an array in place of the object are all refused.
    for (const char* bad : {R"({"size": "12"})", R"({"name": 5})", R"({"folder": "yes"})", R"([1])"})
        EXPECT_THROW(Song::fromJson(Json::parse(bad)), JsonTypeError) << bad;
}

TEST_F(MusicRecords, TheFolderRuleFollowsTheType) {
    // When a type is given, it overrides the folder argument both ways. The four mp3 and wav file
    // types are not folders even if true is passed, and the others here are folders even if false
    // is passed.
    struct Case {
        FileType type;
        bool folderArgument;
        bool folder;
    } cases[] = {{FileType::mp3, true, false},        {FileType::mp3_sd, true, false},
                 {FileType::wav_pcm, true, false},    {FileType::wav_pcm_sd, true, false},
                 {FileType::mp3_server, false, true}, {FileType::folder_sd, false, true},
                 {FileType::wav_stream, false, true}, {FileType::OtherFile, false, true}};
    for (const Case& c : cases) EXPECT_EQ(Song(QStringLiteral("n"), c.type, c.folderArgument).folder, c.folder);
    // Without a type argument the rule is not applied. This song has type OtherFile and is no
    // folder, while the same type passed explicitly in the table gives a folder.
    Song plain(QStringLiteral("n"));
    EXPECT_EQ(plain.fileType, FileType::OtherFile);
    EXPECT_FALSE(plain.folder);
}

TEST_F(MusicRecords, CardEntriesGetTheirTypesAndParentPaths) {
    // The extension is matched without regard to case, so "A.MP3" is an mp3. The folder flag comes
    // before the extension: a folder named "old.mp3" is folder_sd.
    struct Case {
        const char* json;
        FileType type;
    } cases[] = {{R"({"name": "A.MP3"})", FileType::mp3_sd},
                 {R"({"name": "rec.wav"})", FileType::wav_pcm_sd},
                 {R"({"name": "notes.txt"})", FileType::OtherFile},
                 {R"({"name": "old.mp3", "folder": true})", FileType::folder_sd}};
    for (const Case& c : cases) {
        Song s = Song::fromJson(Json::parse(c.json));
        // Parsing alone leaves the type at OtherFile, so entries of a card listing need this call
        // before their type is used.
        s.prepareSong();
        EXPECT_EQ(s.fileType, c.type) << c.json;
    }
    // A trailing slash is ignored before the last segment is cut, so "/1:/music/old/" and
    // "/1:/music/old" share a parent. Going up from "/1:" gives an empty path, and so does going
    // up from an empty one, so a climb ends there.
    const std::pair<const char*, const char*> parents[] = {
        {"/1:/music/old", "/1:/music"}, {"/1:/music/old/", "/1:/music"}, {"/1:/music", "/1:"}, {"/1:", ""}, {"", ""}};
    for (const auto& [path, parent] : parents) EXPECT_EQ(Song::parentPath(QString::fromUtf8(path)), QString::fromUtf8(parent));
}

// A complete entry as the server sends it. Tests change or erase one key in a copy, so a refusal
// can be traced to that key.
Json musicServerSong() {
    return Json::parse(R"({"id": "song-7", "index": 7, "title": "Night Rain", "fa_title": "باران شب",
        "artist_name": "Blue Band", "artist_id": 3, "file_size": 5000, "image_size": 300,
        "path": "Album 1/Night Rain.mp3", "cover": "album 1.jpg", "special_cover": "",
        "is_liked_by_user": 2, "categories": [{"id": 1, "name": "Pop", "fa_name": "پاپ"}]})");
}

TEST_F(MusicRecords, AServerSongTakesEveryKey) {
    const Song s = Song::fromServer(musicServerSong(), SongListType::album, 9, mahal::test::engine().settings());
    // The server's "id" is text and goes to uuid, while the numeric id is taken from "index".
    EXPECT_EQ(s.uuid, QStringLiteral("song-7"));
    EXPECT_EQ(s.id, 7);
    // The Persian title is the name shown when there is one, and "title" is kept as enName.
    EXPECT_EQ(s.name, QStringLiteral("باران شب"));
    EXPECT_EQ(s.enName, QStringLiteral("Night Rain"));
    EXPECT_EQ(s.artist, QStringLiteral("Blue Band"));
    EXPECT_EQ(s.artistId, 3);
    EXPECT_EQ(s.size, 5000);
    EXPECT_EQ(s.imageSize, 300);
    // The address is the media base, the artist's name and the path, each segment percent-encoded
    // by itself. The space in "Album 1" becomes %20, but the slash between folder and file stays a
    // slash.
    EXPECT_EQ(s.path, QString::fromLatin1(kMusicMedia) + "Blue%20Band/Album%201/Night%20Rain.mp3");
    EXPECT_EQ(s.cover, QString::fromLatin1(kMusicMedia) + "Blue%20Band/album%201.jpg");
    EXPECT_TRUE(s.specialCover.isEmpty());
    EXPECT_EQ(s.fileType, FileType::mp3_server);
    EXPECT_TRUE(s.folder) << "not one of the four file types";
    // The server sent 2: any count above zero reads as liked.
    EXPECT_TRUE(s.likedByUser);
    ASSERT_TRUE(s.categories);
    EXPECT_EQ(s.categories->at(0), (MusicCategory{1, QStringLiteral("Pop"), QStringLiteral("پاپ")}));
    // A category's id is read as a number but written as text, so its own output would not be
    // accepted as a server category.
    EXPECT_EQ(dumpCompact(s.categories->at(0).toJson()), R"({"id":"1","name":"Pop","fa_name":"پاپ"})");
    // The list type and id come from the caller and are not part of the server's JSON.
    EXPECT_EQ(s.listType, SongListType::album);
    EXPECT_EQ(s.listId, 9);

    // "fa_title" empty, missing or null: named by "title"; no categories: an
    // empty list; a special cover; not liked.
    for (const char* faTitle : std::initializer_list<const char*>{R"("")", "null", nullptr}) {
        Json j = musicServerSong();
        if (faTitle) j["fa_title"] = Json::parse(faTitle); else j.erase("fa_title");
        j["categories"] = nullptr;
        j["special_cover"] = "s 7.jpg";
        j["is_liked_by_user"] = 0;
        const Song t = Song::fromServer(j, SongListType::song, 0, mahal::test::engine().settings());
        EXPECT_EQ(t.name, QStringLiteral("Night Rain"));
        // A null list gives an empty vector and not an unset value, so code that tests categories
        // finds it present.
        EXPECT_EQ(t.categories, std::vector<MusicCategory>{});
        // Special covers sit in one shared folder, without the artist's name in the address.
        EXPECT_EQ(t.specialCover, QString::fromLatin1(kMusicMedia) + "specials/s%207.jpg");
        EXPECT_FALSE(t.likedByUser);
    }
    // These eleven keys must all be there. "fa_title" is not in the list because the loop above
    // allows it to be absent.
    for (const char* key : {"id", "index", "title", "artist_name", "artist_id", "file_size", "image_size", "path",
                            "cover", "special_cover", "is_liked_by_user"}) {
        Json missing = musicServerSong();
        missing.erase(key);
        EXPECT_THROW(Song::fromServer(missing, SongListType::song, 0, mahal::test::engine().settings()), JsonTypeError) << key;
    }
    Json wrong = musicServerSong();
    // The uuid has to be text, so a number is refused instead of being converted.
    wrong["id"] = 7;
    EXPECT_THROW(Song::fromServer(wrong, SongListType::song, 0, mahal::test::engine().settings()), JsonTypeError);
    wrong = musicServerSong();
    // Here the category's id is text, and one bad category is enough to refuse the whole song.
    wrong["categories"] = Json::array({Json{{"id", "1"}, {"name", "x"}, {"fa_name", "y"}}});
    EXPECT_THROW(Song::fromServer(wrong, SongListType::song, 0, mahal::test::engine().settings()), JsonTypeError);
}

TEST_F(MusicRecords, PlaylistsArtistsAndAlbumsFromTheServer) {
    // The server mixes types in one entry: "public" is a number, while "in_playlist", "likes" and
    // "play_count" are numbers written as text.
    const Playlist p = Playlist::fromServer(Json::parse(R"({"id": 301, "user_id": 7, "user_name": "Sara",
        "name": "Road", "public": 1, "followed_by_user": 0, "in_playlist": "2", "cover": "list 2.jpg",
        "special_cover": "sp.jpg", "likes": "12", "play_count": "400"})"), mahal::test::engine().settings());
    EXPECT_EQ(p.id, 301);
    EXPECT_EQ(p.userId, 7);
    EXPECT_EQ(p.userName, QStringLiteral("Sara"));
    EXPECT_EQ(p.name, QStringLiteral("Road"));
    EXPECT_TRUE(p.isPublic);
    EXPECT_TRUE(p.followed) << "present with 0 counts as followed";
    EXPECT_TRUE(p.inPlaylist);
    EXPECT_EQ(p.cover, QString::fromLatin1(kMusicMedia) + "playlists/list%202.jpg");
    EXPECT_EQ(p.specialCover, QString::fromLatin1(kMusicMedia) + "specials/sp.jpg");
    EXPECT_EQ(p.modelType, MusicModelType::Playlist);

    // For a playlist the id alone is enough. A null followed_by_user counts as not followed,
    // unlike the 0 above, and a null cover leads to the default picture's address.
    const Playlist bare = Playlist::fromServer(Json::parse(R"({"id": 5, "followed_by_user": null, "cover": null})"), mahal::test::engine().settings());
    EXPECT_FALSE(bare.followed);
    EXPECT_FALSE(bare.isPublic);
    EXPECT_FALSE(bare.inPlaylist);
    EXPECT_EQ(bare.cover, QString::fromLatin1(kMusicMedia) + "playlists/default.jpg");
    EXPECT_TRUE(bare.specialCover.isEmpty());
    // In turn: no id, an id as text, likes as a bare number, a count that is not whole, and a flag
    // that is no number.
    for (const char* bad : {R"({"name": "x"})", R"({"id": "5"})", R"({"id": 5, "likes": 12})",
                            R"({"id": 5, "play_count": "1.5"})", R"({"id": 5, "in_playlist": "yes"})"})
        EXPECT_THROW(Playlist::fromServer(Json::parse(bad), mahal::test::engine().settings()), JsonTypeError) << bad;

    const Artist a = Artist::fromServer(Json::parse(R"({"id": 3, "name": "گروه باران", "fa_name": "گروه باران",
        "cover": "cover #3.jpg", "special_cover": "", "followed_by_user": 9, "likes": "1"})"), mahal::test::engine().settings());
    // The artist's name is the folder, encoded byte by byte from UTF-8. The '#' must become %23,
    // because left plain it would start the fragment and cut the file name off the request.
    EXPECT_EQ(a.cover, QString::fromLatin1(kMusicMedia) +
                           "%DA%AF%D8%B1%D9%88%D9%87%20%D8%A8%D8%A7%D8%B1%D8%A7%D9%86/cover%20%233.jpg");
    EXPECT_TRUE(a.followed);
    EXPECT_TRUE(a.specialCover.isEmpty());
    // An artist is held to more than a playlist: with the special cover, the followed mark and the
    // likes all left out, the entry is refused.
    EXPECT_THROW(Artist::fromServer(Json::parse(R"({"id": 3, "name": "x", "fa_name": "y", "cover": "c"})"), mahal::test::engine().settings()), JsonTypeError);

    const Album al = Album::fromServer(Json::parse(R"({"id": 8, "name": "Album 8", "fa_name": "آلبوم",
        "artist_name": "Blue Band", "cover": "a?b%.jpg", "artist_id": 3, "play_count": "0"})"), mahal::test::engine().settings());
    EXPECT_EQ(al.faName, QStringLiteral("آلبوم"));
    // An album's cover lies in its artist's folder, not in one named after the album. A plain '?'
    // would start the query, so it becomes %3F, and the literal '%' becomes %25.
    EXPECT_EQ(al.cover, QString::fromLatin1(kMusicMedia) + "Blue%20Band/a%3Fb%25.jpg") << "'?' and '%' stay in the name";
    EXPECT_THROW(Album::fromServer(Json::parse(R"({"id": 8, "name": "A", "fa_name": "B", "artist_name": "C",
        "cover": "c.jpg"})"), mahal::test::engine().settings()), JsonTypeError) << "artist_id must be there";
}

TEST_F(MusicRecords, TheFavouritesListIsMadeInTheCurrentLanguage) {
    const std::pair<Language, const char*> names[] = {
        {Language::Fa, "مورد علاقه های من"}, {Language::En, "My Favorites"}, {Language::Ar, "مفضلتي"}};
    for (const auto& [language, name] : names) {
        // The language has to be set before the list is made, since the name is fixed at that
        // moment.
        MusicLanguage guard(language);
        const Playlist f = Playlist::favourites(mahal::test::engine().settings());
        EXPECT_EQ(f.name, QString::fromUtf8(name));
        EXPECT_EQ(f.id, 0);
        EXPECT_EQ(f.cover, QString::fromLatin1(kMusicMedia) + "playlists/favorite.jpg");
        EXPECT_FALSE(f.isPublic || f.followed || f.inPlaylist);
    }
}

// Names from the server with dot segments, plain or percent-encoded once or
// twice: the address the network layer fetches (its path normalised as
// QNetworkAccessManager does) stays under "/music/", and no segment of it
// decodes to "." or ".." (nor holds one between decoded slashes).
TEST_F(MusicRecords, MediaAddressesNeverLeaveTheMusicFolder) {
    // A bad segment is dropped, not resolved: "../../../etc/passwd" does not climb out of
    // "Blue%20Band" but loses its three dot segments. "x%5c..%5cy" goes as a whole, because its
    // decoded backslashes count as separators around "..". Names that merely contain dots, such as
    // "a..", "..b" and "...", are kept.
    struct Case {
        const char *artist, *path, *expected;
    } cases[] = {
        {"..", "../../etc/passwd", "etc/passwd"},
        {"Blue Band", "../../../etc/passwd", "Blue%20Band/etc/passwd"},
        {"a", "./b/./c.mp3", "a/b/c.mp3"},
        {"%2e%2e", "%2E%2e/%2e/x.mp3", "x.mp3"},
        {"%252e%252E", "..%2f..%2fetc", ""},
        {"a", "x%5c..%5cy/b%2F.%2Fc", "a"},
        {"a..", "..b/c...mp3", "a../..b/c...mp3"},
        {"...", ". ./x", ".../.%20./x"},
    };
    for (const Case& c : cases) {
        // One value serves as path, cover and special cover, so all three kinds of address are
        // tried with each case.
        const Song s = Song::fromServer(
            Json{{"id", "s"}, {"index", 1}, {"title", "t"}, {"artist_name", c.artist}, {"artist_id", 1},
                 {"file_size", 1}, {"image_size", 1}, {"path", c.path}, {"cover", c.path},
                 {"special_cover", c.path}, {"is_liked_by_user", 0}},
            SongListType::song, 0, mahal::test::engine().settings());
        EXPECT_EQ(s.path, QString::fromLatin1(kMusicMedia) + c.expected) << c.artist << " " << c.path;
        for (const QString& address : {s.path, s.cover, s.specialCover}) {
            const QUrl url(address);
            ASSERT_TRUE(url.isValid()) << address.toStdString();
            // Normalising first resolves any dot segment still left, so an address that climbed
            // would lose its "/music/" start here.
            const QString fetched = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyDecoded);
            EXPECT_TRUE(fetched.startsWith(QStringLiteral("/music/"))) << fetched.toStdString();
            // The path is split in its encoded form, so that an encoded slash stays inside its
            // segment and can be looked for after decoding.
            for (const QString& segment : url.path(QUrl::FullyEncoded).split(u'/')) {
                const QByteArray once = QByteArray::fromPercentEncoding(segment.toUtf8());
                // Each segment is checked as it stands, decoded once and decoded twice. "%252e"
                // becomes "%2e" the first time and "." the second, so a single decoding would miss
                // it.
                for (QByteArray form : {segment.toUtf8(), once, QByteArray::fromPercentEncoding(once)})
                    for (const QByteArray& piece : form.replace('\\', '/').split('/'))
                        EXPECT_TRUE(piece != "." && piece != "..") << address.toStdString();
            }
        }
    }
    // Playlist covers follow the same rule: the dot segments vanish and the file stays under
    // "playlists/".
    EXPECT_EQ(Playlist::fromServer(Json{{"id", 1}, {"cover", "../../../x.jpg"}}, mahal::test::engine().settings()).cover,
              QString::fromLatin1(kMusicMedia) + "playlists/x.jpg");
}

TEST_F(MusicRecords, PicturesFollowTheirRules) {
    Song server = Song::fromServer(musicServerSong(), SongListType::song, 0, mahal::test::engine().settings());
    MusicPicture p = server.getImage();
    EXPECT_EQ(p.url, server.cover);
    EXPECT_TRUE(p.square);
    EXPECT_EQ(p.asset, MusicAsset::MusicDefault);
    // The argument replaces only the fallback picture shown in place of the cover.
    EXPECT_EQ(server.getImage(MusicAsset::Folder).asset, MusicAsset::Folder);
    // A server song without a cover, and a local song: their own bytes, else
    // the device-music picture padded by 20, or the given default unpadded.
    server.cover.clear();
    // The server song without its cover must behave like the local one: no address, and the same
    // fallback.
    for (const Song& s : {server, Song(QStringLiteral("a.mp3"), FileType::mp3)}) {
        p = s.getImage();
        EXPECT_TRUE(p.url.isEmpty());
        EXPECT_EQ(p.asset, MusicAsset::DeviceMusic);
        EXPECT_EQ(p.margin, 20);
        EXPECT_EQ(s.getImage(MusicAsset::MusicDefault).margin, 0);
    }
    Song own(QStringLiteral("b.mp3"), FileType::mp3);
    own.attachedPicture = QByteArray("\x89PNG", 4);
    // The picture from the song's own tag is handed over as bytes, which is how a song without an
    // address still shows its cover.
    EXPECT_EQ(own.getImage().bytes, own.attachedPicture);

    EXPECT_EQ(own.getSpecialImage().asset, MusicAsset::MusicDefaultSpecial);
    EXPECT_TRUE(own.getSpecialImage().url.isEmpty());
    own.specialCover = QStringLiteral("https://m/specials/x.jpg");
    EXPECT_EQ(own.getSpecialImage().url, own.specialCover);
    EXPECT_EQ(own.getSpecialImage().fit, MusicFit::Fill) << "a song's special fills its box";
    Artist a;
    a.specialCover = own.specialCover;
    // The same special cover is fitted differently by kind: an artist's is cropped to cover its
    // box, where a song's is stretched to fill it.
    EXPECT_EQ(a.getSpecialImage().fit, MusicFit::Cover);
    EXPECT_EQ(a.getImage().url, QString()) << "no cover: the default picture";
    EXPECT_EQ(a.getImage().assetFit, MusicFit::FitWidth);
    a.cover = QStringLiteral("https://m/a.jpg");
    EXPECT_TRUE(a.getImage().square);

    EXPECT_EQ(fileTypeIcon(FileType::sd), MusicAsset::MicroSdCard);
    EXPECT_EQ(fileTypeIcon(FileType::folder_sd), MusicAsset::Folder);
    // A server song shows the plain file icon even though its folder flag is true: the icon
    // follows the type alone.
    EXPECT_EQ(fileTypeIcon(FileType::mp3_server), MusicAsset::File);
    EXPECT_EQ(fileTypeIcon(FileType::wav_pcm_sd), MusicAsset::MusicDefault);
}

TEST_F(MusicRecords, ListsHoldAnEntryOncePerKindAndId) {
    MusicModel::List list;
    auto song = std::make_shared<Song>(QStringLiteral("s"));
    song->id = 5;
    auto album = std::make_shared<Album>();
    album->id = 5;
    MusicModel::addToListIfNotExists(list, song);
    MusicModel::addToListIfNotExists(list, album);
    // A copy is passed, not the same pointer, so the match has to be made on kind and id.
    MusicModel::addToListIfNotExists(list, std::make_shared<Song>(*song));
    ASSERT_EQ(list.size(), 2U) << "a song and an album of one id are two entries";
    // push_back goes round the check and puts the song in twice. Removal must take both copies,
    // leaving one entry of the three.
    list.push_back(std::make_shared<Song>(*song));
    MusicModel::removeFromListIfExists(list, *song);
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0]->modelType, MusicModelType::Album);
}

TEST_F(MusicRecords, SortTypesTravelByName) {
    // The titles follow the current language, so it is fixed to English for the comparison.
    MusicLanguage guard(Language::En);
    // The first three orders are sortable. The last three are named and titled in the same way but
    // are not.
    const std::tuple<MusicSortType, const char*, bool, const char*> sorts[] = {
        {MusicSortType::top, "top", true, "Best"},          {MusicSortType::newest, "newest", true, "Newest ones"},
        {MusicSortType::popular, "popular", true, "Most popular"}, {MusicSortType::mine, "mine", false, "Mine"},
        {MusicSortType::userStyle, "userStyle", false, "My Lists"}, {MusicSortType::exclusive, "exclusive", false, "Exclusive"}};
    for (const auto& [sort, name, sortable, title] : sorts) {
        EXPECT_EQ(musicSortName(sort), QString::fromLatin1(name));
        EXPECT_EQ(musicSortable(sort), sortable);
        EXPECT_EQ(musicSortTitle(sort), QString::fromLatin1(title));
    }
}

// ---- ID3 -------------------------------------------------------------------

class Id3Tags : public ::testing::Test {
protected:
    // An MP3 made with LAME, tagged as asked.
    QString mp3(const QString& name, std::function<void(TagLib::MPEG::File&)> tag = {}, int save = 0) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::makeMp3(0.3));
        // The file must be closed before TagLib opens it by path, or part of the bytes might still
        // sit in the buffer.
        f.close();
        if (tag) {
            TagLib::MPEG::File file(path.toLocal8Bit().constData());
            tag(file);
            // Only the sets named in save are written, and StripOthers removes the rest, so a
            // "version 1 only" file really holds no version 2 tag.
            file.save(save, TagLib::File::StripOthers);
        }
        return path;
    }
    Song parsed(const QString& path) {
        // The song starts out named "file.mp3". A test that still finds this name knows that no
        // title was taken from the tags.
        Song s(QStringLiteral("file.mp3"), FileType::mp3);
        s.path = path;
        return s.withTagParse(mahal::test::engine().settings());
    }
    QTemporaryDir dir;
};

TEST_F(Id3Tags, TitleAndArtistComeFromTheSetsThatHoldThem) {
    using TagLib::MPEG::File;
    const TagLib::String persian("آواز شب", TagLib::String::UTF8);
    const auto v1 = [](File& f) {
        // Passing true creates the tag if the file has none, so the next call without it gets a
        // valid pointer.
        f.ID3v1Tag(true)->setTitle("Old Title");
        f.ID3v1Tag()->setArtist("Old Artist");
    };
    const auto v2 = [&](File& f) {
        // No artist is set here, which lets the combined case show where the artist comes from.
        f.ID3v2Tag(true)->setTitle(persian);
        f.ID3v2Tag()->setAlbum("Album");
    };
    const auto picture = [](File& f) {
        f.ID3v2Tag(true)->setTitle("Pictured");
        // addFrame passes ownership of the frame to the tag, so it must not be deleted here.
        auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
        frame->setMimeType("image/png");
        frame->setPicture(TagLib::ByteVector("\x89PNG-bytes", 10));
        f.ID3v2Tag()->addFrame(frame);
    };
    struct Case {
        const char* what;
        QString path;
        QString name, artist;
        QByteArray picture;
    } cases[] = {
        {"version 1 only", mp3("v1.mp3", v1, File::ID3v1), QStringLiteral("Old Title"), QStringLiteral("Old Artist"), {}},
        {"version 2 only, Persian title", mp3("v2.mp3", v2, File::ID3v2), QStringLiteral("آواز شب"), QString(), {}},
        {"both: version 2's title, version 1's artist kept",
         mp3("both.mp3", [&](File& f) { v1(f); v2(f); }, File::AllTags), QStringLiteral("آواز شب"), QStringLiteral("Old Artist"), {}},
        {"a picture frame", mp3("pic.mp3", picture, File::ID3v2), QStringLiteral("Pictured"), QString(),
         QByteArray("\x89PNG-bytes", 10)},
        {"no tags", mp3("bare.mp3"), QStringLiteral("file.mp3"), QString(), {}},
        {"cannot be read", dir.filePath(QStringLiteral("missing.mp3")), QStringLiteral("file.mp3"), QString(), {}},
    };
    for (const Case& c : cases) {
        const Song s = parsed(c.path);
        EXPECT_EQ(s.name, c.name) << c.what;
        EXPECT_EQ(s.artist, c.artist) << c.what;
        EXPECT_EQ(s.attachedPicture, c.picture) << c.what;
    }
    // Bytes that are no MPEG file at all.
    const QString noise = dir.filePath(QStringLiteral("noise.mp3"));
    QFile f(noise);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file can be opened and read but holds no tag, unlike the absent file in the table. Both
    // leave the song's name alone.
    f.write(QByteArray(64, 'x'));
    f.close();
    EXPECT_EQ(parsed(noise).name, QStringLiteral("file.mp3"));
    // Without a path there is nothing to measure, and the size is 0.
    EXPECT_EQ(Song(QStringLiteral("x"), FileType::mp3).getMusicSize(), 0);
    Song sized(QStringLiteral("x"), FileType::mp3);
    sized.path = noise;
    EXPECT_EQ(sized.getMusicSize(), 64);
    EXPECT_EQ(sized.getData(), QByteArray(64, 'x'));
}

using test::id3Frame;
using test::id3Packed;
using test::id3Picture;
using test::id3Size;
using test::id3Tag;
using test::id3Text;

// Frames past their limits are left out, a compressed one by its declared
// length before it is inflated and by its inflated length however little
// it declares; what is within the limits is read, compressed or not.
TEST(Id3Limits, FramesPastTheirLimitsAreLeftOutTheRestIsRead) {
    // The first limit is for text frames and the second for pictures. That is why a title of 8 KB
    // is too long here while a picture of 40 KB is still read.
    const Id3Limits limits{4096, 64 * 1024};
    const QByteArray huge(1 << 20, 'a');  // 1 MiB inflated, about 1 KB packed
    // The artist frame follows the frame under test, so finding it proves that reading went on
    // past a rejected one. Versions 2.3 and 2.4 encode frame sizes differently, hence one for
    // each.
    const QByteArray artist = id3Frame(3, "TPE1", id3Text("Artist"));
    const QByteArray artist4 = id3Frame(4, "TPE1", id3Text("Artist"));
    const QByteArray small("\x89PNG-small", 10);
    // An unset title means the frame was left out. Declared lengths count one byte more than the
    // text: "Packed title" has 12 characters and declares 13. In the unsynchronised case a zero
    // byte is put after each 0xff once the frames are built, and the reader must take it out again
    // to get the three characters back.
    struct Case {
        const char* what;
        QByteArray file;
        std::optional<QString> title;
        std::vector<QByteArray> pictures;
    } cases[] = {
        {"a packed title that inflates to 1 MiB, declared so",
         id3Tag(4, id3Packed(4, "TIT2", id3Text(huge), quint32(huge.size() + 1)) + artist4), std::nullopt, {}},
        {"a packed title that declares 10 bytes and inflates to 1 MiB",
         id3Tag(3, id3Packed(3, "TIT2", id3Text(huge), 10) + artist), std::nullopt, {}},
        {"a packed title that declares 256 MB: not inflated",
         id3Tag(4, id3Packed(4, "TIT2", id3Text("Short"), 0x0fffffff) + artist4), std::nullopt, {}},
        {"a packed title within its limit", id3Tag(4, id3Packed(4, "TIT2", id3Text("Packed title"), 13) + artist4),
         QStringLiteral("Packed title"), {}},
        {"a packed title of version 2.3 within its limit",
         id3Tag(3, id3Packed(3, "TIT2", id3Text("Old packed"), 11) + artist), QStringLiteral("Old packed"), {}},
        {"a plain title of 8 KB", id3Tag(3, id3Frame(3, "TIT2", id3Text(QByteArray(8192, 'b'))) + artist),
         std::nullopt, {}},
        {"a packed picture of 1 MiB beside a small one",
         id3Tag(3, id3Packed(3, "APIC", id3Picture(huge), 100) + id3Frame(3, "APIC", id3Picture(small)) +
                       id3Frame(3, "TIT2", id3Text("Pictured")) + artist),
         QStringLiteral("Pictured"), {small}},
        {"a plain picture of 100 KB", id3Tag(3, id3Frame(3, "APIC", id3Picture(QByteArray(100000, 'p'))) + artist),
         std::nullopt, {}},
        {"a picture of 40 KB within the picture limit",
         id3Tag(4, id3Frame(4, "APIC", id3Picture(QByteArray(40000, 'q'))) + artist4), std::nullopt,
         {QByteArray(40000, 'q')}},
        {"a broken zlib stream", id3Tag(4, id3Frame(4, "TIT2", id3Size(5, true) + "not zlib", 0x09) + artist4),
         std::nullopt, {}},
        {"an unsynchronised tag of version 2.3",
         id3Tag(3, QByteArray(id3Frame(3, "TIT2", id3Text("\xff" "ab")) + artist).replace("\xff", QByteArray("\xff\x00", 2)),
                0x80),
         QString::fromLatin1("\xff" "ab"), {}},
    };
    for (const Case& c : cases) {
        const auto sets = readId3Tags(c.file, limits);
        // Two sets come back even though each file is built with a version 2 tag alone. The second
        // one is that tag's, and the size is asserted before it is indexed.
        ASSERT_EQ(sets.size(), 2u) << c.what;
        EXPECT_EQ(sets[1].title, c.title) << c.what;
        // One bad frame costs only itself, so the artist is expected in every case, including the
        // broken stream.
        EXPECT_EQ(sets[1].artist, std::optional<QString>(QStringLiteral("Artist"))) << c.what << ": the rest is read";
        EXPECT_EQ(sets[1].pictures, c.pictures) << c.what;
    }
}

// The limits are settings; a song reads through them.
TEST(Id3Limits, TheLimitsAreSettings) {
    test::SettingsGuard settings;
    const QByteArray file = id3Tag(3, id3Frame(3, "TIT2", id3Text(QByteArray(8192, 'b'))));
    Song s(QStringLiteral("file.mp3"), FileType::mp3);
    EXPECT_EQ(s.withTagParse(file, mahal::test::engine().settings()).name, QString(8192, u'b')) << "8 KB is within the default 64 KiB";
    // The setting is read at each parse, so lowering it takes effect on the next call. The 8192
    // bytes of title are now twice the limit.
    settings.set("music.tagFrameLimitBytes", 4096);
    // A fresh song is used so that the name found by the first parse cannot carry over into this
    // check.
    Song t(QStringLiteral("file.mp3"), FileType::mp3);
    EXPECT_EQ(t.withTagParse(file, mahal::test::engine().settings()).name, QStringLiteral("file.mp3"));
}

}  // namespace
