/*
 * Fetches a scene's file from the board, cleans its text and applies it to the record, with a
 * deadline on the wait. loadScenarioAsync first puts a FileWait into the session's Waits, then
 * starts loadScenario; a usable file or the deadline, whichever comes first, takes the wait off
 * the list and calls done. The list owns the waits and callers hold weak handles, so a file that
 * comes after its wait has ended or been cleared is ignored.
 */
#include "model/scenarios/scene_files.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "model/session.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace mahal {

// Cutting at the last brace first keeps what follows it out of the UTF-8 decoding. The second trim
// matters when removing a NUL bares a space: NUL, space, "{}" comes out as "{}".
QString cleanSceneFileText(const QByteArray& bytes) {
    const qsizetype lastBrace = bytes.lastIndexOf('}');
    if (lastBrace < 0) return {};
    QString text = QString::fromUtf8(bytes.left(lastBrace + 1)).trimmed();
    text.remove(QChar(0));
    text.remove(QChar(8));
    const qsizetype brace = text.lastIndexOf(QLatin1Char('}'));
    return brace < 0 ? QString() : text.left(brace + 1).trimmed();
}

bool Scenario::loadScenario(KnxDevice& board, std::function<void(const QString&)> callback) {
    const QString path = filePath();
    if (path.isEmpty()) {
        qCWarning(lcModelScenarios) << "scene" << id << "not read: its id is no scene id";
        return false;
    }
    const BoardFileTransfer* files = tableOf<SceneFileTransfer>(board.session());
    if (!files || !files->receive) {
        qCWarning(lcModelScenarios) << "scene" << id << "not read: no file transfer installed";
        return false;
    }
    // The id is copied because the handlers may run after this record is gone; neither captures
    // this.
    const QString sceneId = id;
    return files->receive(
        board, path,
        [sceneId, callback = std::move(callback)](const QByteArray& bytes) {
            // The callback may throw, as Scenario::fromJson does on a wrong type; the error is
            // logged here and does not reach the transfer.
            try {
                const QString text = cleanSceneFileText(bytes);
                if (callback) callback(text);
            } catch (const std::exception& e) {
                qCWarning(lcModelScenarios) << "scene" << sceneId << "file not taken:" << e.what();
            }
        },
        [sceneId](int code) { qCInfo(lcModelScenarios) << "scene" << sceneId << "not read, transfer code" << code; });
}

// One read waiting for its file, until its time is up.
class FileWait {
public:
    FileWait(file_loads::Waits& owner, std::function<void(const QString&)> done, qint64 dueMs)
        : owner_(owner), done_(std::move(done)), dueMs_(dueMs) {
        timer_.setSingleShot(true);
        // A timer ticks the whole list, so other waits already due end with it, and one whose
        // timer fired ahead of the clock is armed again.
        QObject::connect(&timer_, &QTimer::timeout, [waits = &owner] { file_loads::tick(*waits); });
        arm();
    }
    file_loads::Waits& owner() const { return owner_; }
    // A due time already past gives 0. The upper bound keeps the value within int: a wait of 30
    // hours fires after 24, is found not due and is armed for the remaining 6.
    void arm() { timer_.start(int(std::clamp<qint64>(dueMs_ - Clock::nowMs(), 0, 24 * 3600 * 1000))); }
    bool due() const { return Clock::nowMs() >= dueMs_; }
    // Hands the result over once; false when it was handed before.
    bool finish(const QString& text) {
        // done_ is emptied before the call, so a callback that ends the same wait again gets false
        // instead of a second run.
        if (!done_) return false;
        auto done = std::move(done_);
        done_ = nullptr;
        timer_.stop();
        done(text);
        return true;
    }
    bool finished() const { return !done_; }

private:
    file_loads::Waits& owner_;
    std::function<void(const QString&)> done_;
    qint64 dueMs_;
    QTimer timer_;
};

namespace {

void forget(const FileWait* wait) {
    std::erase_if(wait->owner().list, [wait](const auto& w) { return w.get() == wait; });
}

}  // namespace

namespace file_loads {

Waiting start(Waits& waits, qint64 timeoutMs, std::function<void(const QString&)> done) {
    auto wait = std::make_shared<FileWait>(waits, std::move(done), Clock::nowMs() + timeoutMs);
    waits.list.push_back(wait);
    return wait;
}

bool waiting(const Waiting& wait) {
    const auto w = wait.lock();
    return w && !w->finished();
}

void finish(const Waiting& wait, const QString& text) {
    const auto w = wait.lock();
    if (!w || w->finished()) return;
    // The wait leaves the list before done runs, so running() no longer counts it there; w keeps
    // it alive meanwhile.
    forget(w.get());
    w->finish(text);
}

void tick(Waits& from) {
    // A callback may start another read: go over a copy.
    const auto waits = from.list;
    for (const auto& w : waits) {
        // An earlier callback in this pass may have ended this one.
        if (w->finished()) continue;
        if (!w->due()) {
            w->arm();
            continue;
        }
        forget(w.get());
        w->finish(QString());
    }
}

int running(const Waits& waits) { return int(waits.list.size()); }

void clear(Waits& waits) { waits.list.clear(); }

Waiting start(Session& session, qint64 timeoutMs, std::function<void(const QString&)> done) {
    return start(session.roads().table<Waits>(), timeoutMs, std::move(done));
}
void tick(Session& session) { tick(session.roads().table<Waits>()); }
int running(Session& session) { return running(session.roads().table<Waits>()); }
void clear(Session& session) { clear(session.roads().table<Waits>()); }

std::optional<Waiting> startFor(KnxDevice& board, const QString& what, qint64 timeoutMs,
                                std::function<void(const QString&)> done) {
    if (Waits* waits = tableOf<Waits>(board.session())) return start(*waits, timeoutMs, std::move(done));
    qCWarning(lcModelScenarios).noquote() << what << "not read: board" << board.id << "has no session";
    // Posted, not called, so done runs only after startFor has returned.
    if (done) QTimer::singleShot(0, [done] { done(QString()); });
    return std::nullopt;
}

}  // namespace file_loads

void Scenario::loadScenarioAsync(KnxDevice& board, std::function<void(const QString&)> done) {
    // The wait starts before any check: when the record has no owner, loadScenario returns false
    // or the file is unusable, nothing below calls done, and the deadline does it with the empty
    // text.
    const std::optional<file_loads::Waiting> started =
        file_loads::startFor(board, QStringLiteral("scene %1").arg(id), kLoadTimeoutMs, std::move(done));
    if (!started) return;
    const file_loads::Waiting wait = *started;
    const std::weak_ptr<Scenario> self = weak_from_this();
    if (self.expired()) {
        qCWarning(lcModelScenarios) << "scene" << id << "not read: the record has no owner";
        return;
    }
    loadScenario(board, [self, wait](const QString& text) {
        if (!file_loads::waiting(wait)) return;  // the time was up before the file came
        const auto scene = self.lock();
        if (!scene) return;
        const auto json = parseJson(text);
        if (!json || !json->is_object()) {
            qCWarning(lcModelScenarios) << "scene" << scene->id << "file is no JSON object; nothing applied";
            return;
        }
        // Read whole first: a file that fails leaves the record as it was.
        const auto read = Scenario::fromJson(*json);
        // The record is filled before the wait ends, so done already sees the new contents.
        scene->fillFromScenario(*read);
        file_loads::finish(wait, text);
    });
}

BoardFileTransfer& sceneFileTransfer(Session& session) { return session.roads().table<SceneFileTransfer>(); }

}  // namespace mahal
