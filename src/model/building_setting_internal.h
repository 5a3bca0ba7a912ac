#pragma once
// What the building's two stores share (building_setting.cpp and
// building_remotes.cpp): the chain their uploads run in, the server side of
// a building's stores, the user's messages and the delayed calls.

#include "core/l10n/localization.h"
#include "model/building.h"
#include "model/building_setting.h"
#include "model/session.h"

#include <QString>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

namespace mahal {

// Uploads run one after another: a job is given the function that starts
// the next one, and calls it when its request has finished.
struct UploadChain {
    using Job = std::function<void(std::function<void()> next)>;
    void push(Job job) {
        jobs.push_back(std::move(job));
        if (!busy) runNext();
    }
    void runNext() {
        if (jobs.empty()) {
            busy = false;
            return;
        }
        busy = true;
        Job job = std::move(jobs.front());
        jobs.pop_front();
        job([this] { runNext(); });
    }
    bool busy = false;
    std::deque<Job> jobs;
};
namespace {

QString local(const Tr& t) { return AppLocalizations::current().text(t); }

// The server side of building's stores: its session's, if any.
BuildingStoreServer* storeServer(const Building& building) {
    ModelRoads* roads = roadsOf(building.session);
    return roads ? roads->stores : nullptr;
}

void tell(const Building& building, const QString& title, const Tr& text) {
    if (auto* server = storeServer(building)) server->showMessage(title, local(text));
}

// Runs fn after ms on the event loop, unless the store has gone by then.
void later(int ms, const std::weak_ptr<const bool>& alive, std::function<void()> fn) {
    QTimer::singleShot(std::max(0, ms), [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

}  // namespace

}  // namespace mahal
