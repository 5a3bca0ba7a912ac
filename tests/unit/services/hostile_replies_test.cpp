// Replies a broken or hostile account server may send, through the real
// HTTPS client: nested far past any record, larger than any reply, or
// trickled a byte at a time so that no inactivity time-out ever fires.
#include "account_fixture.h"

#include "services/main_service.h"
#include "services/update_check.h"
#include "core/drop_log.h"
#include "support/log_capture.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

using namespace mahal;
using namespace mahal::test;

namespace {

std::string nestedArrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nestedObjects(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"a\":";
    s += "1";
    s += std::string(depth, '}');
    return s;
}

long residentKb() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const auto parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

const QString kTooDeep = QStringLiteral("nests deeper than");

class HostileReplies : public AccountFixture {
protected:
    // The refusals' log lines are written within the minute's allowance:
    // each test starts a fresh one, whatever the tests before it logged.
    void SetUp() override {
        AccountFixture::SetUp();
        drop_log::resetWindow();
    }
    void TearDown() override {
        test::engine().mainService().resetForTest();
        AccountFixture::TearDown();
    }
};

// ---- nesting ----------------------------------------------------------------

// The update check runs five seconds after every start: a reply nested
// 100,000 deep must not end the program.
TEST_F(HostileReplies, ADeepUpdateReplyIsRefusedAndTheCheckEndsQuietly) {
    for (const std::string& body : {nestedArrays(100'000), "{\"version\":" + nestedObjects(100'000) + "}"}) {
        server->setReply(urls::path(Urls::checkVersion).toStdString(), 200, body);
        LogCapture log;
        std::optional<QByteArray> received;
        UpdateCheck check;
        check.internetTest = [](std::function<void(bool)> done) { done(true); };
        check.request = [&received](std::function<void(QByteArray)> done) {
            ApiManager api = accountRequest(Urls::checkVersion, false);
            api.connect([done, &received](const QString& reply) {
                received = reply.toUtf8();
                done(reply.toUtf8());
            });
        };
        bool opened = false;
        check.openUpdatePage = [&opened] { opened = true; };
        check.run();
        ASSERT_TRUE(waitFor([&] { return received.has_value(); }));
        EXPECT_EQ(received->size(), qsizetype(body.size())) << log.joined().toStdString();  // came whole
        EXPECT_FALSE(opened);
        EXPECT_TRUE(log.contains(kTooDeep)) << log.joined().toStdString();
    }
}

// Synchronisation, an error body and the server settings: each refuses the
// text before parsing it, logs why, and leaves what it had.
TEST_F(HostileReplies, DeepRepliesElsewhereAreRefusedWithALogLine) {
    logInDirectly();
    const std::string deep = nestedArrays(100'000);

    {
        SCOPED_TRACE("synchronisation");
        server->setReply(urls::path(Urls::synchronization).toStdString(), 200, "{\"user\":" + deep + "}");
        LogCapture log;
        std::optional<bool> ok;
        test::engine().auth().synchronize({}, [&ok](bool r) { ok = r; });
        ASSERT_TRUE(waitFor([&] { return ok.has_value(); }));
        EXPECT_FALSE(*ok);
        EXPECT_TRUE(test::engine().auth().user());  // the user is kept as it was
        EXPECT_TRUE(log.contains(kTooDeep));
    }
    {
        SCOPED_TRACE("a 422 error body");
        server->setReply("/api/getStatus", 422, "{\"errors\":" + deep + "}");
        LogCapture log;
        ApiManager api = accountRequest(Urls::getStatus);
        EXPECT_EQ(connect(api).value_or("x"), QString());
        ASSERT_FALSE(messages.empty());
        EXPECT_FALSE(messages.back().text.isEmpty());  // the status code's message instead
        EXPECT_TRUE(log.contains(kTooDeep));
    }
    {
        SCOPED_TRACE("the server settings");
        server->setReply(urls::path(Urls::downloadConfig).toStdString(), 200, deep);
        LogCapture log;
        bool done = false;
        test::engine().mainService().downloadServerSettings([&done] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_FALSE(test::engine().mainService().serverSettings.has_value());
        EXPECT_TRUE(log.contains(kTooDeep));
    }
}

// ---- size -------------------------------------------------------------------

// 50 MB of "[" took 4.3 GB and held the event loop for a minute and more;
// past the limit the reply is given up while it comes in.
TEST_F(HostileReplies, RepliesPastTheirLimitAreGivenUpBeforeTheyAreParsed) {
    logInDirectly();
    test::engine().settings().set("account.replyLimitBytes", 1024 * 1024);
    test::engine().settings().set("account.downloadLimitBytes", 2 * 1024 * 1024);
    const long before = residentKb();

    server->setReply(urls::path(Urls::downloadConfig).toStdString(), 200, std::string(8 * 1024 * 1024, '['));
    {
        LogCapture log;
        bool done = false;
        test::engine().mainService().downloadServerSettings([&done] { done = true; });
        ASSERT_TRUE(waitFor([&] { return done; }));
        EXPECT_FALSE(test::engine().mainService().serverSettings.has_value());
        EXPECT_TRUE(log.contains(QStringLiteral("reply given up: it passes"))) << log.joined().toStdString();
    }
    // A reply just under the limit is taken as before.
    server->setReply("/api/getStatus", 200, "[\"" + std::string(1000 * 1000, 'x') + "\"]");
    ApiManager under = accountRequest(Urls::getStatus);
    EXPECT_EQ(connect(under).value_or(QString()).size(), 1000 * 1000 + 4);

    // A file download has its own, larger limit.
    const std::string image(3 * 1024 * 1024, 'p');
    server->setReply("/api/building/floors/displayImage/31/big.png", 200, image, "image/png");
    std::optional<std::optional<QByteArray>> got;
    ApiManager big = accountRequest(Urls::displayImage);
    big.download(QStringLiteral("31"), QStringLiteral("big.png"), [&](const auto& b) { got = b; });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_FALSE(got->has_value());
    test::engine().settings().set("account.downloadLimitBytes", 4 * 1024 * 1024);
    got.reset();
    ApiManager fits = accountRequest(Urls::displayImage);
    fits.download(QStringLiteral("31"), QStringLiteral("big.png"), [&](const auto& b) { got = b; });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ((*got)->size(), qsizetype(image.size()));

    // Nothing of the refused replies stays in memory.
    EXPECT_LT(residentKb() - before, 64 * 1024) << "kB grown";
}

// ---- time -------------------------------------------------------------------

// An HTTPS server on loopback whose every reply is sent in chunks, a few
// bytes at a time with a pause between them, for as long as it is told.
class TricklingServer {
public:
    TricklingServer(std::string chunk, int pauseMs, int chunks)
        : server_(TestCertificates::get().serverCert.toStdString().c_str(),
                  TestCertificates::get().serverKey.toStdString().c_str()) {
        server_.Post(".*", [this, chunk, pauseMs, chunks](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json",
                                             [this, chunk, pauseMs, chunks, sent = 0](std::size_t,
                                                                                      httplib::DataSink& sink) mutable {
                                                 if (stopping_ || sent == chunks) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 for (int waited = 0; waited < pauseMs && !stopping_; waited += 10)
                                                     std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                                 ++sent;
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~TricklingServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string hostSetting() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    httplib::SSLServer server_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    int port_ = 0;
};

// A byte now and then keeps the inactivity time-out from firing; the
// deadline ends the request all the same, before the time-out would have.
TEST_F(HostileReplies, ATrickledReplyEndsAtTheRequestDeadline) {
    ASSERT_FALSE(TestCertificates::get().serverCert.isEmpty());
    TricklingServer slow("[", 200, 60);  // twelve seconds for the whole reply
    test::engine().settings().set("account.mainHost", slow.hostSetting());
    test::engine().settings().set("account.extraCaFile", TestCertificates::get().caFile.toStdString());
    test::engine().settings().set("account.requestTimeoutMs", 4000);
    test::engine().settings().set("account.requestDeadlineMs", 2000);

    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    std::optional<QString> result;
    ApiManager api = accountRequest(Urls::checkVersion, false);
    api.connect([&result](const QString& text) { result = text; });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 8000)) << "still open after 8 s";
    EXPECT_EQ(*result, QString());
    EXPECT_GE(clock.elapsed(), 1500);  // it ran until the deadline
    EXPECT_TRUE(log.contains(QStringLiteral("no complete reply within"))) << log.joined().toStdString();

    // A server that answers at once is not held to anything.
    TricklingServer quick("[1]", 0, 1);
    test::engine().settings().set("account.mainHost", quick.hostSetting());
    ApiManager fast = accountRequest(Urls::checkVersion, false);
    EXPECT_EQ(connect(fast).value_or(QString()), QStringLiteral("[1]"));
}

}  // namespace
