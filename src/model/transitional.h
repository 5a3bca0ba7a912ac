#pragma once
// Transitional: the engine's parts of the model (session, reply routes, board
// controller, family registry) are plain objects the engine makes and hands
// on. Code outside the model that has not been handed them yet still asks
// X::instance() / Session::current(), which answer with the first one made
// (the engine's) for as long as it lives. Nothing in the model asks them;
// they go once every caller is handed its part.

namespace mahal {

template <typename T>
class TransitionalCurrent {
public:
    // The first one made and still alive, or null.
    static T* made() { return slot() ? static_cast<T*>(slot()) : nullptr; }

protected:
    // The slot holds this base: a T is only a T once made, so it is cast
    // when asked for, never while it is being made or unmade.
    TransitionalCurrent() {
        if (!slot()) slot() = this;
    }
    ~TransitionalCurrent() {
        if (slot() == this) slot() = nullptr;
    }
    TransitionalCurrent(const TransitionalCurrent&) = delete;
    TransitionalCurrent& operator=(const TransitionalCurrent&) = delete;

private:
    static TransitionalCurrent*& slot() {
        static TransitionalCurrent* first = nullptr;
        return first;
    }
};

}  // namespace mahal
