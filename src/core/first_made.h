#pragma once
// The first object of a class that was made and is still there, for the
// transitional X::instance() of an engine part: the engine makes its parts
// before anything asks for them, so the first one made is the engine's. One
// made later (a test's own) never takes its place; when the first goes, the
// class has none until another is made.
//
// Only the accessors of code that is not yet handed its part use this; it
// goes with the last of them.

namespace mahal {

template <typename T>
class FirstMade {
public:
    static T* firstMade() { return slot() ? static_cast<T*>(slot()) : nullptr; }

protected:
    FirstMade() {
        if (!slot()) slot() = this;
    }
    FirstMade(const FirstMade&) : FirstMade() {}
    FirstMade& operator=(const FirstMade&) { return *this; }
    ~FirstMade() {
        if (slot() == this) slot() = nullptr;
    }

private:
    static FirstMade*& slot() {
        static FirstMade* first = nullptr;
        return first;
    }
};

}  // namespace mahal
