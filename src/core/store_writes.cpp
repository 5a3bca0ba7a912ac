/*
 * Runs jobs one at a time on a writer thread that the first push starts, and separately keeps
 * makers that run on the thread which asked for them. In WriteQueue one mutex guards the queue,
 * the counts per key and the flags, and one condition variable wakes both the worker and those
 * waiting for it. SoonWrites has a mutex of its own and no thread: its makers run when run is
 * called.
 */
#include "core/store_writes.h"

#include "core/log/categories.h"

#include <algorithm>
#include <exception>

namespace mahal::store_detail {

WriteQueue::~WriteQueue() {
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
    }
    // The worker may be asleep on an empty queue, and join would not return unless it woke to see
    // stopping_.
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WriteQueue::push(std::vector<QString> keys, Job job) {
    {
        std::unique_lock lock(mutex_);
        for (const QString& k : keys) ++pending_[k];
        queue_.push_back({std::move(keys), std::move(job)});
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void WriteQueue::waitFor(const QString& key) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return pending_.find(key) == pending_.end(); });
}

void WriteQueue::waitAll() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !running_; });
}

bool WriteQueue::flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !running_; });
    const bool ok = !failed_;
    failed_ = false;
    return ok;
}

void WriteQueue::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        // Stopping still runs what was queued: nothing asked for is lost.
        if (queue_.empty()) return;
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        // The entry has left queue_, so running_ alone tells waitAll and flush that a job is still
        // at work.
        running_ = true;
        lock.unlock();
        bool ok = false;
        try {
            ok = entry.job();
        } catch (const std::exception& e) {
            qCWarning(lcCore) << "a store write failed:" << e.what();
        }
        // The job's values (large texts) are freed here, off the lock.
        entry.job = nullptr;
        lock.lock();
        running_ = false;
        if (!ok) failed_ = true;
        // A key queued twice stands at 2 and drops to 1 here; waitFor returns once the count
        // reaches 0 and the key is erased.
        for (const QString& k : entry.keys)
            if (auto it = pending_.find(k); it != pending_.end() && --it->second <= 0) pending_.erase(it);
        changed_.notify_all();
    }
}

void SoonWrites::ask(std::vector<QString> keys, Make make) {
    std::lock_guard lock(mutex_);
    const std::thread::id here = std::this_thread::get_id();
    // A replaced ask keeps its old place in the order.
    for (Ask& a : asks_)
        if (a.keys == keys && a.thread == here) {
            a.make = std::move(make);
            return;
        }
    asks_.push_back({std::move(keys), std::move(make), here});
}

bool SoonWrites::run(const QString& key) {
    const std::thread::id here = std::this_thread::get_id();
    bool ran = false;
    for (;;) {
        Make make;
        {
            std::lock_guard lock(mutex_);
            const auto it = std::find_if(asks_.begin(), asks_.end(), [&](const Ask& a) {
                return a.thread == here &&
                       (key.isEmpty() || std::find(a.keys.begin(), a.keys.end(), key) != a.keys.end());
            });
            if (it == asks_.end()) return ran;
            // Taken out under the lock but run without it, so a maker may itself call ask or run
            // without a deadlock.
            make = std::move(it->make);
            asks_.erase(it);
        }
        if (make) make();
        ran = true;
    }
}

void SoonWrites::drop() {
    std::lock_guard lock(mutex_);
    asks_.clear();
}

}  // namespace mahal::store_detail
