#pragma once
// A process-wide slot for a service that a higher layer provides: the
// provider installs itself, users ask current() and cope with none.

namespace mahal {

template <typename T>
class InstallPoint {
public:
    static void install(T* service) { slot() = service; }
    static T* current() { return slot(); }

protected:
    // A service that goes away uninstalls itself.
    ~InstallPoint() {
        if (static_cast<const void*>(slot()) == static_cast<const void*>(this)) slot() = nullptr;
    }

private:
    static T*& slot() {
        static T* service = nullptr;
        return service;
    }
};

}  // namespace mahal
