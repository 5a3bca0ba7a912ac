// A music record's picture against the account-server peer's media host: a
// playlist's cover loads; a cover the host does not have fails to the
// default picture; a song's own picture, or the padded device picture when
// its bytes are no picture. The media host's requests carry no token, while
// the library's own requests do.
#include "unit/services/account_fixture.h"

#include "services/music/music_manager.h"
#include "ui/widgets/music_picture.h"
#include "ui/widgets/network_image.h"

#include <QLabel>
#include <QSignalSpy>

namespace mahal::test {
namespace {

// Builds pictures through makeMusicPicture for a logged-in client and inspects the widget that
// comes back. The widget tells which way was taken: a NetworkImage for a cover that is fetched, a
// QLabel named musicAssetPicture for the device picture. A fetched cover finishes later, so
// loaded() has to return before its state is read. The first test then goes through the peer's
// request log, which holds the requests of both covers together with the library's own.
class MusicPictures : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // lines below would go on with a fixture that is half set up.
        if (HasFatalFailure()) return;
        settings.set("music.mediaHost", server->hostSetting().toStdString());
        server->musicSongCount = 100;
        logInDirectly();
    }
    // A picture that has already ended is answered at once, since its finished signal would have
    // come before the spy and the wait would run its full ten seconds. True means only that
    // loading has ended, perhaps in failure, so callers check the state as well.
    static bool loaded(NetworkImage* image) {
        if (image->state() != NetworkImage::State::Loading) return true;
        QSignalSpy spy(image, &NetworkImage::finished);
        return spy.wait(10000);
    }
};

TEST_F(MusicPictures, CoversComeFromTheMediaHostWithoutTheToken) {
    std::optional<std::vector<Playlist>> lists;
    MusicManager::getPlayLists(accountClient(), MusicSortType::top, {}, [&](std::vector<Playlist> l) { lists = std::move(l); });
    ASSERT_TRUE(waitFor([&] { return lists.has_value(); }));
    ASSERT_FALSE(lists->empty());

    std::unique_ptr<QWidget> cover(makeMusicPicture(settings.settings(), lists->front().getImage(), {80, 80}));
    auto* image = dynamic_cast<NetworkImage*>(cover.get());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(loaded(image));
    EXPECT_EQ(image->state(), NetworkImage::State::Loaded);
    // shown() keeps the picture's own 96 pixels, while the widget takes the 80 that was asked for.
    EXPECT_EQ(image->shown().size(), QSize(96, 96)) << "the peer's drawn cover";
    EXPECT_EQ(image->size(), QSize(80, 80)) << "square";

    Album missing;
    missing.cover = mediaAddress(settings.settings(), {QStringLiteral("Nobody"), QStringLiteral("/"), QStringLiteral("none.jpg")});
    std::unique_ptr<QWidget> failed(makeMusicPicture(settings.settings(), missing.getImage(), {80, 80}));
    auto* failedImage = dynamic_cast<NetworkImage*>(failed.get());
    ASSERT_NE(failedImage, nullptr);
    ASSERT_TRUE(loaded(failedImage));
    EXPECT_EQ(failedImage->state(), NetworkImage::State::Failed);
    EXPECT_FALSE(failedImage->shown().isNull()) << "the default music picture";

    int media = 0;
    for (const auto& r : server->requests()) {
        if (r.path.rfind("/music/", 0) == 0) {
            ++media;
            EXPECT_FALSE(r.header("Authorization").has_value()) << r.path;
        } else if (r.path.rfind("/api/musicManager/", 0) == 0) {
            EXPECT_TRUE(r.header("Authorization").has_value()) << r.path;
        }
    }
    // One for the cover and one for the missing file, so the second picture failed on the host's
    // answer and not before a request was sent.
    EXPECT_EQ(media, 2);
}

TEST_F(MusicPictures, ASongShowsItsOwnPictureElseThePaddedDevicePicture) {
    Song song(QStringLiteral("local.mp3"), FileType::mp3);
    song.attachedPicture = server->musicCatalogue().cover;
    std::unique_ptr<QWidget> own(makeMusicPicture(settings.settings(), song.getImage(), {64, 64}));
    EXPECT_EQ(own->objectName(), QStringLiteral("musicOwnPicture"));
    song.attachedPicture = QByteArray("not a picture");
    std::unique_ptr<QWidget> fallback(makeMusicPicture(settings.settings(), song.getImage(), {64, 64}));
    auto* label = qobject_cast<QLabel*>(fallback.get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName(), QStringLiteral("musicAssetPicture"));
    EXPECT_EQ(label->contentsMargins(), QMargins(20, 20, 20, 20));
    EXPECT_FALSE(label->pixmap().isNull());
    // A device picture named by the caller fills the label without margins; the 20 pixels on each
    // side belong to the fallback chosen when no asset is named.
    std::unique_ptr<QWidget> given(
        makeMusicPicture(settings.settings(), song.getImage(MusicAsset::MusicDefault), {64, 64}));
    EXPECT_EQ(qobject_cast<QLabel*>(given.get())->contentsMargins(), QMargins(0, 0, 0, 0));
}

}  // namespace
}  // namespace mahal::test
