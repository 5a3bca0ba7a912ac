#include "core/store_writes.h"

#include "core/log/categories.h"

#include <exception>

namespace mahal::store_detail {

WriteQueue::~WriteQueue() {
    {
        std::unique_lock lock(mutex_);
        stopping_ = true;
    }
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
        for (const QString& k : entry.keys)
            if (auto it = pending_.find(k); it != pending_.end() && --it->second <= 0) pending_.erase(it);
        changed_.notify_all();
    }
}

}  // namespace mahal::store_detail
