#pragma once
// The store's writes made on its own writer thread (KeyValueStore::
// writeLater): one queue, run in the order the writes were asked for, so a
// later value of a key is never overwritten by an earlier one. The store
// keeps what it hands out consistent: a read or a write of a key waits for
// the queued writes of that key, and clear, open and close wait for all of
// them.

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace mahal::store_detail {

class WriteQueue {
public:
    // A job writes the keys it was queued with and tells whether it did.
    using Job = std::function<bool()>;

    WriteQueue() = default;
    // Runs what is queued, then ends the thread.
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    // Queues job, which writes keys; the thread is started on first use.
    void push(std::vector<QString> keys, Job job);
    // Returns once no queued or running job writes key.
    void waitFor(const QString& key);
    // Returns once nothing is queued or running.
    void waitAll();
    // waitAll; false when a job failed since the last call.
    bool flush();

private:
    struct Entry {
        std::vector<QString> keys;
        Job job;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Entry> queue_;
    // Queued or running jobs of each key.
    std::map<QString, int> pending_;
    bool running_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    std::thread thread_;
};

// What KeyValueStore::writeSoon asked for: makers of writes, run on the
// thread that asked, in the order asked. Each maker is taken out before it
// runs, so one that reads the store does not run again.
class SoonWrites {
public:
    using Make = std::function<void()>;
    // Replaces an ask for the same keys.
    void ask(std::vector<QString> keys, Make make);
    // Runs the asks that write key (every ask when key is empty), when
    // called on the thread that asked; false when there were none.
    bool run(const QString& key);
    // Forgets every ask.
    void drop();

private:
    struct Ask {
        std::vector<QString> keys;
        Make make;
        std::thread::id thread;
    };
    std::mutex mutex_;
    std::vector<Ask> asks_;
};

}  // namespace mahal::store_detail
