// The small shared views: the expandable section's animation (open, closed,
// turned back halfway), the network picture with its disk cache and its
// default picture, the version text and the app-bar button.
#include "core/statics.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/appbar_button.h"
#include "ui/widgets/expandable_section.h"
#include "ui/widgets/network_image.h"
#include "peers/account_server.h"
#include "support/state_guards.h"
#include "support/world.h"
#include "ui/widgets/version_widget.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QTest>
#include <QVariantAnimation>

using namespace mahal;

namespace {

// Drives each widget directly and reads its state back. The section's animation is stepped with
// runTo() rather than waited for. Pictures come from a NetworkImageIO client, and waitLoaded()
// holds a test until loading has ended; what stands at the other end is PictureServer, a closed
// port or the account-server peer. The disk cache can outlast a run, so the addresses that must
// reach a server carry the current time in milliseconds.
const ThemeManager& viewsTheme() { return ThemeManager::orDefault(nullptr); }

QLabel* fixedChild(int height) {
    auto* l = new QLabel(QStringLiteral("child"));
    l->setFixedHeight(height);
    return l;
}

// Sets the animation's clock by hand, so that a test need not sleep, then lets the events this
// posted be handled before any geometry is read.
void runTo(ExpandableSection& s, int ms) {
    s.animation()->setCurrentTime(ms);
    QApplication::processEvents();
}

TEST(ExpandableSectionTest, OpensOverHalfASecondAndTurnsBackFromWhereItStands) {
    QWidget host;
    auto* closed = new ExpandableSection(fixedChild(80), false, &host);
    EXPECT_EQ(closed->height(), 0);
    EXPECT_EQ(closed->sizeHint().height(), 0);
    EXPECT_EQ(closed->animation()->state(), QAbstractAnimation::Stopped);

    closed->setExpanded(true);
    EXPECT_EQ(closed->animation()->duration(), ExpandableSection::kDurationMs);
    runTo(*closed, 250);
    const int half = closed->height();
    // Only bounds are checked, so the test does not depend on the easing curve or on a tick that
    // comes while events are handled.
    EXPECT_GT(half, 0);
    EXPECT_LT(half, 80);
    // The child keeps its full height, aligned to the bottom of what shows.
    EXPECT_EQ(closed->child()->height(), 80);
    // QRect::bottom() is top + height - 1. With 40 pixels showing, the 80 pixel child would start
    // at -40 and its bottom would be 39, the section's last row.
    EXPECT_EQ(closed->child()->geometry().bottom(), closed->height() - 1);
    // Turned back halfway: it closes from the height it had reached, in the
    // share of the time that way takes.
    closed->setExpanded(false);
    EXPECT_EQ(closed->height(), half);
    EXPECT_LT(closed->animation()->duration(), ExpandableSection::kDurationMs);
    // The end is read from the animation, because turning back has made the duration shorter than
    // kDurationMs.
    runTo(*closed, closed->animation()->duration());
    EXPECT_EQ(closed->height(), 0);
    EXPECT_FALSE(closed->child()->isVisible());

    // Created open, it animates open.
    auto* open = new ExpandableSection(fixedChild(60), true, &host);
    EXPECT_EQ(open->animation()->state(), QAbstractAnimation::Running);
    runTo(*open, ExpandableSection::kDurationMs);
    EXPECT_EQ(open->height(), 60);
}

// An HTTP server on loopback that serves one picture, cacheable, and
// counts the requests it answers.
class PictureServer : public QObject {
public:
    // The picture is encoded before listening starts, so no request can find png empty. Port 0
    // lets the system pick a free port, which url() reads back. A constructor cannot use ASSERT,
    // so the outcome is kept in listening for the test to check.
    PictureServer() {
        QImage img(8, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        listening = server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->readAll().contains("\r\n\r\n")) return;
                    ++requests;
                    // max-age lets the cache answer for an hour without asking again, which the
                    // request count of the cache test depends on. Connection: close tells the
                    // client not to reuse the socket that is closed below.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=3600\r\n"
                             "Connection: close\r\nContent-Length: " +
                             QByteArray::number(png.size()) + "\r\n\r\n" + png);
                    // Closes only after the bytes still waiting have been written, so the picture
                    // is not cut short.
                    s->disconnectFromHost();
                });
                // The socket is the sender of this signal, so its deletion is left to the event
                // loop instead of happening inside its own call.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }
    QTcpServer server;
    QByteArray png;
    int requests = 0;
    bool listening = false;
};

// The state is checked first because a finished signal sent before the spy exists would never be
// seen. False means that five seconds passed without an end; true covers failed loads too.
bool waitLoaded(NetworkImage* img) {
    if (img->state() != NetworkImage::State::Loading) return true;
    QSignalSpy spy(img, &NetworkImage::finished);
    return spy.wait(5000);
}

TEST(NetworkImageTest, LoadsThroughTheDiskCacheKeyedByTheUrl) {
    PictureServer server;
    ASSERT_TRUE(server.listening);
    auto* cache = qobject_cast<QNetworkDiskCache*>(NetworkImageIO::network().cache());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(QDir(cache->cacheDirectory()).absolutePath(), QDir(NetworkImageIO::cacheFolder()).absolutePath());
    // A path of its own, so that no earlier run's copy answers.
    const QUrl url = server.url(QStringLiteral("/cover-%1.png").arg(QDateTime::currentMSecsSinceEpoch()));
    auto io = NetworkImageIO::createClient(test::engine().settings());
    std::unique_ptr<NetworkImage> first(io->getImage(url));
    EXPECT_TRUE(first->shown().isNull());  // nothing while it loads
    ASSERT_TRUE(waitLoaded(first.get()));
    EXPECT_EQ(first->state(), NetworkImage::State::Loaded);
    EXPECT_EQ(first->shown().size(), QSize(8, 4));
    EXPECT_FALSE(first->fromCache());
    EXPECT_EQ(server.requests, 1);
    EXPECT_TRUE(cache->metaData(url).isValid());

    // The fit and size differ from the first call while the address is the same, so this also
    // shows that how a picture is drawn plays no part in finding its cached copy.
    std::unique_ptr<NetworkImage> second(io->getImage(url, {.fit = ImageFit::Contain, .width = 10, .height = 10}));
    ASSERT_TRUE(waitLoaded(second.get()));
    EXPECT_EQ(second->state(), NetworkImage::State::Loaded);
    EXPECT_TRUE(second->fromCache());
    EXPECT_EQ(server.requests, 1);  // the second came out of the cache
}

TEST(NetworkImageTest, AFailedLoadShowsTheDefaultPictureOrNothing) {
    // A loopback port with nobody listening.
    quint16 port;
    {
        // The probe must be gone before the load starts. Were it still listening, the system would
        // accept the connection and the load would wait for an answer instead of being refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    const QUrl dead(QStringLiteral("http://127.0.0.1:%1/none.png").arg(port));
    QPixmap fallback(5, 5);
    fallback.fill(Qt::blue);
    auto io = NetworkImageIO::createClient(test::engine().settings());
    std::unique_ptr<NetworkImage> withDefault(io->getImage(dead, {.defaultPicture = fallback}));
    std::unique_ptr<NetworkImage> without(io->getImage(dead));
    ASSERT_TRUE(waitLoaded(withDefault.get()));
    ASSERT_TRUE(waitLoaded(without.get()));
    EXPECT_EQ(withDefault->state(), NetworkImage::State::Failed);
    EXPECT_EQ(withDefault->shown().size(), QSize(5, 5));
    EXPECT_TRUE(without->shown().isNull());
    // Drawing either is no fault.
    withDefault->resize(40, 40);
    EXPECT_FALSE(withDefault->grab().isNull());
    // An address that is no URL fails at once.
    std::unique_ptr<NetworkImage> bad(io->getImage(QUrl(QStringLiteral("not a url")), {.defaultPicture = fallback}));
    // There is no wait here: the state must already be Failed when getImage returns.
    EXPECT_EQ(bad->state(), NetworkImage::State::Failed);
    EXPECT_FALSE(bad->shown().isNull());
}

// The devices' and packages' pictures come from the account server: over
// TLS with its extra authority, and within its reply limit.
TEST(NetworkImageTest, AnAccountServerPictureTrustsItsAuthorityAndKeepsItsReplyLimit) {
    QTemporaryDir dir;
    test::AccountServer server(dir.path().toStdString());
    ASSERT_TRUE(server.start());
    test::SettingsGuard settings;
    settings.set("account.extraCaFile", server.caFile().toStdString());
    auto png = [](int side) {
        QImage image(side, side, QImage::Format_RGB32);
        // The changing colours keep PNG from packing the picture down as it would a flat one, so
        // the 96 pixel side gives a reply above the limit. The mask holds each channel within 0 to
        // 255: at x = 10, y = 5 red is 425 & 255 = 169.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) image.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * y) & 255, (y * 53) & 255));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes.toStdString();
    };
    const std::string small = png(8), big = png(96);
    // Guards the last check: if the big picture fitted into the 4096 bytes set below, its load
    // would say nothing about the limit.
    ASSERT_GT(big.size(), 4096u);
    server.setReply("/pictures/board.png", 200, small, "image/png");
    server.setReply("/pictures/big.png", 200, big, "image/png");
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    auto at = [&](const char* path) {
        // The query makes the address new in each run, so the pictures come from the server and
        // not from a copy in the disk cache.
        return QUrl(QStringLiteral("https://%1%2?run=%3").arg(server.hostSetting(), QLatin1String(path), stamp));
    };
    auto io = NetworkImageIO::createClient(test::engine().settings());
    std::unique_ptr<NetworkImage> picture(io->getImage(at("/pictures/board.png")));
    ASSERT_TRUE(waitLoaded(picture.get()));
    EXPECT_EQ(picture->state(), NetworkImage::State::Loaded);
    EXPECT_EQ(picture->shown().size(), QSize(8, 8));

    // Set only after the small picture has loaded and with the client already made, so the limit
    // has to reach a client that exists.
    settings.set("account.replyLimitBytes", 4096);
    std::unique_ptr<NetworkImage> tooBig(io->getImage(at("/pictures/big.png")));
    ASSERT_TRUE(waitLoaded(tooBig.get()));
    EXPECT_EQ(tooBig->state(), NetworkImage::State::Failed);
}

TEST(SmallViewsTest, VersionTextAndAppbarButton) {
    VersionWidget v(16, viewsTheme());
    EXPECT_EQ(v.text(), Statics::appVersion());
    // The literal pins the number itself, so a change of Statics::appVersion() needs a change here
    // as well.
    EXPECT_EQ(v.text(), QStringLiteral("10.0.9"));
    EXPECT_EQ(v.font().pointSize(), 16);
    EXPECT_EQ(v.layoutDirection(), Qt::LeftToRight);

    int pressed = 0;
    AppbarButton withAction(QStringLiteral("A"), viewsTheme(), {.action = [&] { ++pressed; }});
    withAction.resize(60, 40);
    withAction.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&withAction));
    QTest::mouseClick(&withAction, Qt::LeftButton, {}, withAction.rect().center());
    EXPECT_EQ(pressed, 1);
    AppbarButton without(QStringLiteral("B"), viewsTheme(), {});
    // With no action given there is nothing to press, and the button is disabled.
    EXPECT_FALSE(without.isEnabled());
}

}  // namespace
