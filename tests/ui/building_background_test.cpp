// The floor-plan cache: downloaded once, read from the folder afterwards,
// NoPlan when the download fails or the server's name leaves the folder.
#include "ui/files/building_background.h"

#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace mahal;

namespace {

QByteArray pngBytes(QColor c) {
    QImage img(8, 4, QImage::Format_ARGB32);
    img.fill(c);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

struct Downloads {
    QStringList asked;
    std::optional<QByteArray> answer;
    FileDownloader client() {
        return [this](const QString& ep, const QString& file, const QString& param,
                      std::function<void(std::optional<QByteArray>)> done) {
            asked << ep + u'|' + param + u'|' + file;
            done(answer);
        };
    }
};

QImage get(BuildingBackgroundIO& io, const QString& name, std::int64_t floor) {
    QImage out;
    io.getImage(name, floor, QSize(300, 200), [&](QImage i) { out = i; });
    return out;
}

TEST(FloorPlanCache, DownloadsOnceThenReadsTheFile) {
    QTemporaryDir dir;
    Downloads d;
    d.answer = pngBytes(Qt::red);
    auto io = BuildingBackgroundIO::createClient(d.client(), dir.path());
    QImage first = get(*io, QStringLiteral("plan-7.png"), 7);
    EXPECT_EQ(first.size(), QSize(8, 4));
    EXPECT_EQ(d.asked, QStringList{QStringLiteral("displayImage|7|plan-7.png")});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("plan-7.png"))));
    d.answer = std::nullopt;
    QImage again = get(*io, QStringLiteral("plan-7.png"), 7);
    EXPECT_EQ(again.size(), QSize(8, 4));
    EXPECT_EQ(d.asked.size(), 1);
}

TEST(FloorPlanCache, FailedDownloadOrBadNameGivesNoPlan) {
    QTemporaryDir dir;
    Downloads d;
    auto io = BuildingBackgroundIO::createClient(d.client(), dir.path());
    const QImage failed = get(*io, QStringLiteral("plan-8.png"), 8);
    EXPECT_FALSE(failed.isNull());
    EXPECT_LE(failed.width(), 300);
    EXPECT_LE(failed.height(), 200);
    d.answer = pngBytes(Qt::blue);
    for (const char* bad : {"../plan.png", "/etc/passwd", "a/b.png", "C:\\x.png", ".."}) {
        const QImage img = get(*io, QString::fromLatin1(bad), 9);
        EXPECT_FALSE(img.isNull()) << bad;
        EXPECT_NE(img.size(), QSize(8, 4)) << bad;
    }
    EXPECT_EQ(d.asked.size(), 1);  // only the good name was asked for
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

// A floor without a plan asks for nothing, shows the no-plan picture, and
// is said once per floor, not as a refused name.
TEST(FloorPlanCache, AFloorWithoutAPlanIsSaidOnceAndAsksForNothing) {
    QTemporaryDir dir;
    Downloads d;
    auto io = BuildingBackgroundIO::createClient(d.client(), dir.path());
    test::LogCapture log;
    for (int i = 0; i < 5; ++i)
        for (const char* empty : {"", " "}) EXPECT_FALSE(get(*io, QString::fromLatin1(empty), 12).isNull());
    EXPECT_FALSE(get(*io, QString(), 13).isNull());
    EXPECT_TRUE(d.asked.isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("refused")));
    EXPECT_EQ(log.lines().filter(QStringLiteral("has no plan")).size(), 2) << log.joined().toStdString();
}

// A plan that came broken (or is refused by the decoder) is not kept: the
// next opening asks for it again and shows the good copy.
TEST(FloorPlanCache, ABrokenPlanIsDroppedAndFetchedAgainAtTheNextOpening) {
    QTemporaryDir dir;
    Downloads d;
    d.answer = QByteArray("\x89PNG\r\n\x1a\n broken");
    auto io = BuildingBackgroundIO::createClient(d.client(), dir.path());
    const QImage broken = get(*io, QStringLiteral("plan-5.png"), 5);
    EXPECT_NE(broken.size(), QSize(8, 4));  // NoPlan
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("plan-5.png"))));
    d.answer = pngBytes(Qt::green);
    EXPECT_EQ(get(*io, QStringLiteral("plan-5.png"), 5).size(), QSize(8, 4));
    EXPECT_EQ(d.asked.size(), 2);

    // A bad copy already on disk (an earlier run's) goes the same way.
    QFile old(dir.filePath(QStringLiteral("plan-6.png")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a picture");
    old.close();
    EXPECT_NE(get(*io, QStringLiteral("plan-6.png"), 6).size(), QSize(8, 4));
    EXPECT_EQ(d.asked.size(), 2);
    EXPECT_EQ(get(*io, QStringLiteral("plan-6.png"), 6).size(), QSize(8, 4));
    EXPECT_EQ(d.asked.size(), 3);
}

}  // namespace
