#pragma once
// A checked handle to a node or component that may be destroyed while the handle is kept.
// get() answers nullptr once the target is gone; operator-> throws MissingObject instead of
// following a dangling pointer.
#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include <cstddef>
#include <type_traits>

namespace engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) {
            slot_ = target->handleSlot();
            generation_ = target->handleGeneration();
        }
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return ptr_ && Object::HandleAlive(slot_, generation_) ? ptr_ : nullptr; }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        T* p = get();
        if (!p) throw MissingObject("reference to a destroyed or unset object");
        return *p;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

} // namespace engine
