#pragma once
// The telegrams a scene holds, in capture order, with an index by target
// item and command so that recording a telegram costs the same however long
// the scene already is: a scene of thousands of remote key presses still
// takes its next light telegram at once.

#include "core/json.h"

#include <cstddef>
#include <initializer_list>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace mahal {

class ScenePackets {
public:
    using List = std::list<Json>;
    using const_iterator = List::const_iterator;

    ScenePackets() = default;
    ScenePackets(std::initializer_list<Json> packets) : list_(packets) {}
    ScenePackets(const ScenePackets& other) : list_(other.list_) {}
    ScenePackets& operator=(const ScenePackets& other);
    ScenePackets(ScenePackets&&) noexcept = default;
    ScenePackets& operator=(ScenePackets&&) noexcept = default;

    const_iterator begin() const { return list_.begin(); }
    const_iterator end() const { return list_.end(); }
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const Json& front() const { return list_.front(); }
    const Json& back() const { return list_.back(); }

    // Appends as it is (a file's packets, null entries included).
    void push_back(Json packet);
    // The recording rule: unless packet holds "remoteId", every held packet
    // whose "id" and "com" equal packet's (as JSON values) goes; then packet
    // is appended.
    void record(Json packet);
    // Removes the packets pred holds for; returns how many.
    template <class Pred>
    std::size_t removeIf(Pred pred) {
        const std::size_t n = list_.remove_if(pred);
        if (n) indexed_ = false;
        return n;
    }
    void clear();

    // The list as a JSON array.
    Json toJson() const;
    std::vector<Json> toVector() const { return {list_.begin(), list_.end()}; }

    bool operator==(const ScenePackets& other) const { return list_ == other.list_; }

private:
    static std::string keyOf(const Json& packet);
    void reindex();
    void add(Json packet);

    List list_;
    std::unordered_map<std::string, std::vector<List::iterator>> index_;
    bool indexed_ = false;  // index_ describes list_
};

}  // namespace mahal
