#pragma once
// The long-lived controllers, registered by type and owned by the
// application object. Permanent ones live as long as the registry; lazy ones
// are made at their first lookup and again after a release.
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace mahal {

class ControllerRegistry {
public:
    template <typename T>
    T* put(std::unique_ptr<T> c, const char* name = nullptr) {
        T* raw = c.get();
        Slot& s = slots_[typeid(T)];
        s.object = std::move(c);
        s.permanent = true;
        order_.push_back(name ? name : typeid(T).name());
        return raw;
    }
    template <typename T>
    void lazyPut(std::function<std::unique_ptr<T>()> make, const char* name = nullptr) {
        Slot& s = slots_[typeid(T)];
        s.permanent = false;
        s.make = [make]() -> std::unique_ptr<QObject> { return make(); };
        order_.push_back(name ? name : typeid(T).name());
    }
    template <typename T>
    T* find() {
        auto it = slots_.find(typeid(T));
        if (it == slots_.end()) return nullptr;
        if (!it->second.object && it->second.make) it->second.object = it->second.make();
        return static_cast<T*>(it->second.object.get());
    }
    template <typename T>
    bool isRegistered() const { return slots_.count(typeid(T)) != 0; }
    // Releases a lazy controller (its route went away); permanent ones stay.
    template <typename T>
    void release() {
        auto it = slots_.find(typeid(T));
        if (it != slots_.end() && !it->second.permanent) it->second.object.reset();
    }
    const std::vector<const char*>& registrationOrder() const { return order_; }

private:
    struct Slot {
        std::unique_ptr<QObject> object;
        std::function<std::unique_ptr<QObject>()> make;
        bool permanent = true;
    };
    std::map<std::type_index, Slot> slots_;
    std::vector<const char*> order_;
};

}  // namespace mahal
