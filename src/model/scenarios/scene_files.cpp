#include "model/scenarios/scene_files.h"

#include "core/clock.h"
#include "core/json.h"
#include "core/log/categories.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

namespace mahal {

BoardFileTransfer& sceneFileTransfer() {
    static BoardFileTransfer transfer;
    return transfer;
}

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
    auto& files = sceneFileTransfer();
    if (!files.receive) {
        qCWarning(lcModelScenarios) << "scene" << id << "not read: no file transfer installed";
        return false;
    }
    const QString sceneId = id;
    return files.receive(
        board, path,
        [sceneId, callback = std::move(callback)](const QByteArray& bytes) {
            try {
                const QString text = cleanSceneFileText(bytes);
                if (callback) callback(text);
            } catch (const std::exception& e) {
                qCWarning(lcModelScenarios) << "scene" << sceneId << "file not taken:" << e.what();
            }
        },
        [sceneId](int code) { qCInfo(lcModelScenarios) << "scene" << sceneId << "not read, transfer code" << code; });
}

namespace {

// One loadScenarioAsync waiting for its file, until its time is up.
class SceneLoad {
public:
    SceneLoad(std::function<void(const QString&)> done, qint64 dueMs) : done_(std::move(done)), dueMs_(dueMs) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] { scene_loads::tick(); });
        arm();
    }
    void arm() { timer_.start(int(std::clamp<qint64>(dueMs_ - Clock::nowMs(), 0, Scenario::kLoadTimeoutMs))); }
    bool due() const { return Clock::nowMs() >= dueMs_; }
    // Hands the result over once; false when it was handed before.
    bool finish(const QString& text) {
        if (!done_) return false;
        auto done = std::move(done_);
        done_ = nullptr;
        timer_.stop();
        done(text);
        return true;
    }
    bool finished() const { return !done_; }

private:
    std::function<void(const QString&)> done_;
    qint64 dueMs_;
    QTimer timer_;
};

std::vector<std::shared_ptr<SceneLoad>>& loads() {
    static std::vector<std::shared_ptr<SceneLoad>> list;
    return list;
}

void forget(const SceneLoad* load) {
    std::erase_if(loads(), [load](const auto& l) { return l.get() == load; });
}

}  // namespace

namespace scene_loads {

void tick() {
    // A callback may start another read: go over a copy.
    const auto waiting = loads();
    for (const auto& l : waiting) {
        if (l->finished()) continue;
        if (!l->due()) {
            l->arm();
            continue;
        }
        forget(l.get());
        l->finish(QString());
    }
}

int running() { return int(loads().size()); }

void clear() { loads().clear(); }

}  // namespace scene_loads

void Scenario::loadScenarioAsync(KnxDevice& board, std::function<void(const QString&)> done) {
    auto load = std::make_shared<SceneLoad>(std::move(done), Clock::nowMs() + kLoadTimeoutMs);
    loads().push_back(load);
    const std::weak_ptr<Scenario> self = weak_from_this();
    if (self.expired()) {
        qCWarning(lcModelScenarios) << "scene" << id << "not read: the record has no owner";
        return;
    }
    const std::weak_ptr<SceneLoad> waiting = load;
    loadScenario(board, [self, waiting](const QString& text) {
        const auto l = waiting.lock();
        if (!l || l->finished()) return;  // the time was up before the file came
        const auto scene = self.lock();
        if (!scene) return;
        const auto json = parseJson(text);
        if (!json || !json->is_object()) {
            qCWarning(lcModelScenarios) << "scene" << scene->id << "file is no JSON object; nothing applied";
            return;
        }
        // Read whole first: a file that fails leaves the record as it was.
        const auto read = Scenario::fromJson(*json);
        scene->fillFromScenario(*read);
        forget(l.get());
        l->finish(text);
    });
}

}  // namespace mahal
