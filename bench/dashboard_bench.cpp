// The synchronisation's answer to the dashboard painted, with the user's
// 5,000-item building among its 20 (bench/building_world.h): the account
// server peer (tests/peers, HTTPS on loopback, its own thread) holds the
// user's record; the dashboard is shown; each round the program asks for the
// synchronisation and the time runs until the dashboard's next frame is
// painted with the new tree (the window's next update request, handled
// whole; the user's record is then still being stored
// on the store's writer thread: that is waited for after the round, untimed,
// and told). The fair floor, in the same rounds: a bare
// window that asks the same server for the same answer over HTTPS (its own
// client, the same certificate authority and token), parses it (nlohmann)
// and lays out as many texts as the dashboard shows, in the dashboard's
// columns, then paints.
#include "gui_bench_main.h"
#include "bench_rounds.h"
#include "building_world.h"

#include "core/json.h"
#include "core/storage_manager.h"
#include "services/http_client.h"
#include "peers/account_server.h"
#include "support/account_settings.h"
#include "ui/pages/building_view.h"
#include "ui/pages/dashboard_page.h"
#include "ui/context/router.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChildEvent>
#include <QPointer>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace mahal;
using test::AccountServer;

namespace {

const QSize kDesk(1280, 800);

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// When the last reply a network client made had all its answer (the
// answer's arrival, before any of its readers ran): the replies are the
// client's children, caught as they are made.
class Arrival : public QObject {
public:
    explicit Arrival(QNetworkAccessManager& client) { client.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ChildAdded) return false;
        QObject* child = static_cast<QChildEvent*>(e)->child();
        // Looked at once it is made whole.
        QMetaObject::invokeMethod(this, [this, child = QPointer<QObject>(child)] {
            auto* reply = qobject_cast<QNetworkReply*>(child.data());
            if (!reply) return;
            connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64 total) {
                if (total > 0 && got == total) clock.start();
            });
        }, Qt::QueuedConnection);
        return false;
    }
    // Started when the answer was in.
    QElapsedTimer clock;
};

// When a window's next frame was painted: the first update request the
// window takes after arm() is handed on at once and timed to its end (the
// window painted), then let go.
class FrameClock : public QObject {
public:
    explicit FrameClock(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    void arm() {
        armed_ = true;
        paintedAt_ = -1;
    }
    // Ms on since's clock when the frame was painted; -1 until then.
    double paintedAt() const { return paintedAt_; }
    void setClock(const QElapsedTimer* since) { since_ = since; }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (!armed_ || passing_ || o != window_ || e->type() != QEvent::UpdateRequest) return false;
        passing_ = true;
        QCoreApplication::sendEvent(o, e);
        passing_ = false;
        armed_ = false;
        paintedAt_ = since_ && since_->isValid() ? msSince(*since_) : -1;
        return true;
    }

private:
    QWidget* window_;
    const QElapsedTimer* since_ = nullptr;
    bool armed_ = false;
    bool passing_ = false;
    double paintedAt_ = -1;
};

// Runs the event loop until done() or 20 s.
template <class Done>
bool waitUntil(Done done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The floor's client: the same request to the same server, answered,
// parsed, the texts laid out and painted.
class BareSync {
public:
    BareSync(const AccountServer& server, const QByteArray& token, int texts)
        : url_(QStringLiteral("https://%1/api/synchronization").arg(server.hostSetting())), token_(token), texts_(texts) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(ssl.caCertificates() + QSslCertificate::fromPath(server.caFile()));
        ssl_ = ssl;
    }
    // Ms from the request to the painted window; -1 when no answer came.
    double once() {
        arrival_.clock.invalidate();
        QNetworkRequest request{QUrl(url_)};
        request.setSslConfiguration(ssl_);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setRawHeader("Accept", "application/json");
        request.setRawHeader("Authorization", "Bearer " + token_);
        QNetworkReply* reply = manager_.post(request, QByteArrayLiteral("{}"));
        bool finished = false;
        QObject::connect(reply, &QNetworkReply::finished, reply, [&finished] { finished = true; });
        if (!waitUntil([&] { return finished; }) || !arrival_.clock.isValid()) return -1;
        const QElapsedTimer& t = arrival_.clock;
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        const auto j = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        if (!j.is_object() || !j.contains("user")) return -1;
        window_ = std::make_unique<bench::BareWindow>(kDesk, texts_,
                                                      bench::BareWindow::Tiles{1, dashboardColumns(kDesk.width()), {}});
        window_->window.show();
        QApplication::processEvents();
        window_->window.repaint();
        return msSince(t);
    }

private:
    QNetworkAccessManager manager_;
    Arrival arrival_{manager_};
    QString url_;
    QByteArray token_;
    QSslConfiguration ssl_;
    int texts_;
    std::unique_ptr<bench::BareWindow> window_;
};

// The user's catalogue of item types, as a server's record holds it: one
// type for each family of the generated building, its items of that type
// (else a synchronisation would drop them all as of no known type).
void addItemTypes(User& u) {
    for (const auto& b : u.buildings)
        for (const auto& item : b->items) {
            const std::optional<ItemTypes> kind = item ? item->kind() : std::nullopt;
            if (!kind) continue;
            const std::int64_t ot = std::int64_t(*kind) + 1;
            item->item_type_id = 500 + ot;
            const bool known = std::any_of(u.itemTypes.begin(), u.itemTypes.end(),
                                           [ot](const auto& t) { return t && t->ot == ot; });
            if (known) continue;
            auto type = std::make_shared<ItemType>();
            type->id = 500 + ot;
            type->ot = ot;
            type->name = QString::fromLatin1(itemTypesName(*kind));
            type->persian_name = type->name;
            u.itemTypes.push_back(type);
        }
}

// The items of the user's buildings.
std::size_t itemCount(const User& u) {
    std::size_t n = 0;
    for (const auto& b : u.buildings)
        if (b) n += b->items.size();
    return n;
}

// The texts the dashboard shows: its title and its cards' texts.
int shownTexts(QWidget* page) {
    int n = 0;
    for (const QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty()) ++n;
    return n;
}

void BM_SyncAnswerToDashboard(benchmark::State& state) {
    QTemporaryDir certDir;
    AccountServer server(certDir.path().toStdString());
    if (!server.start()) {
        state.SkipWithError("the account server peer did not start");
        return;
    }
    auto window = std::make_unique<test::DashboardWindow>();
    test::useAccountServer(window->settings, server);
    auto user = bench::generatedUser(bench::kFloors, bench::kBoards);
    user->mobile = QString::fromStdString(server.account.mobile);
    user->token = QString::fromStdString(AccountServer::sealToken(server.account.token, server.account.mobile));
    addItemTypes(*user);
    // The server holds the same record: the answer rebuilds the same tree.
    const std::string record = dumpCompact(user->toJson());
    server.syncUser = nlohmann::ordered_json::parse(record);
    Auth& auth = bench::engine().auth();
    KeyValueStore& store = bench::engine().store();
    auth.setUser(user);
    window->open(kDesk, Language::Fa, QStringLiteral("/dashboard"));
    auto* page = qobject_cast<DashboardPage*>(window->app->router().currentPage());
    if (!page) {
        state.SkipWithError("the dashboard is not shown");
        return;
    }
    const int texts = shownTexts(page);
    BareSync bare(server, QByteArray::fromStdString(server.account.token), texts);
    Arrival arrival(HttpClient::manager());
    FrameClock frame(window->app.get());
    frame.setClock(&arrival.clock);
    bench::Rounds rounds;
    int round = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            if ((k + round) % 2 == 0) {
                arrival.clock.invalidate();
                bool done = false, ok = false;
                auth.synchronize({}, [&](bool r) {
                    done = true;
                    ok = r;
                    // The frame that follows shows the new cards.
                    frame.arm();
                });
                if (!waitUntil([&] { return done; }) || !ok || !arrival.clock.isValid()) {
                    state.SkipWithError("the synchronisation did not complete");
                    return;
                }
                // What the answer left to the event loop (the cards' build), up
                // to the window's next frame.
                if (!waitUntil([&] { return frame.paintedAt() >= 0; })) {
                    state.SkipWithError("the dashboard was not painted");
                    return;
                }
                rounds.add("program", frame.paintedAt());
                // The user's record goes on to the store on the store's
                // writer thread; it is done before the next round (untimed).
                if (!store.flush()) {
                    state.SkipWithError("the user record was not stored");
                    return;
                }
                rounds.add("stored", msSince(arrival.clock));
            } else {
                const double ms = bare.once();
                if (ms < 0) {
                    state.SkipWithError("the floor got no answer");
                    return;
                }
                rounds.add("floor", ms);
            }
        }
        ++round;
        state.SetIterationTime(0.001);
    }
    std::printf("items before the synchronisations %zu, after %zu\n", itemCount(*user), itemCount(*auth.user()));
    state.counters["program_ms"] = rounds.median("program");
    state.counters["floor_ms"] = rounds.median("floor");
    state.counters["stored_ms"] = rounds.median("stored");
    std::printf("the user record is stored in the background, %.1f ms after the answer\n", rounds.median("stored"));
    std::printf("synchronisation answer (%.2f MB) to the dashboard painted: %.1f ms against the floor's %.1f ms "
                "(%d texts shown)\n",
                record.size() / 1e6, rounds.median("program"), rounds.median("floor"), texts);
    rounds.report(state, "synchronisation to the dashboard", "program", "floor", "ratio_vs_fair_floor");
    window.reset();
    auth.setUser(nullptr);
    server.stop();
}
BENCHMARK(BM_SyncAnswerToDashboard)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

MAHAL_GUI_BENCHMARK_MAIN()
