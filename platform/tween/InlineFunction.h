/*
 * Hides the type of a callable behind a pointer to a static table of call, move and destroy
 * functions. The storage holds either the callable itself or a pointer to a heap copy, and the
 * table picked in Emplace knows which. ops_ doubles as the empty flag, so it has to change
 * together with the contents of the storage.
 */
#pragma once
// A move-only callable that keeps small captures inside itself, so making a tween or a delayed
// call with the usual lambda (a `this`, a handle or two, a few numbers) never touches the heap.
// Larger captures still work: they spill to the heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// Capacity must be at least the size of a pointer, because the heap case keeps one in the storage.
template <class Signature, std::size_t Capacity = 40> class InlineFunction;

template <class R, class... Args, std::size_t Capacity> class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    // InlineFunction itself is excluded, so moving one uses the move constructor instead of
    // wrapping it in another.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::remove_cvref_t<F>&, Args...>) InlineFunction(F&& f) {
        Emplace<std::remove_cvref_t<F>>(std::forward<F>(f));
    }
    InlineFunction(InlineFunction&& other) noexcept { TakeFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        // Without this check a self-move would destroy the callable before taking it.
        if (this != &other) {
            reset();
            TakeFrom(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Must not be called while empty, as ops_ is then null. The cast lets a callable change its
    // own captures through a const wrapper.
    R operator()(Args... args) const {
        return ops_->call(const_cast<unsigned char*>(storage_), std::forward<Args>(args)...);
    }
    void reset() {
        if (!ops_) return;
        ops_->destroy(storage_);
        ops_ = nullptr;
    }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        // Leaves nothing to destroy at from: the object there has ended or its heap pointer has
        // changed hands.
        void (*move)(void* to, void* from) noexcept;
        void (*destroy)(void*) noexcept;
    };

    // Moves are noexcept, so a callable whose move may throw goes to the heap, as does one aligned
    // more strictly than a pointer.
    template <class F>
    static constexpr bool
        kFitsInside = sizeof(F) <= Capacity &&
                      alignof(F) <= alignof(void*) && std::is_nothrow_move_constructible_v<F>;

    template <class F> static R CallInside(void* s, Args&&... args) {
        return (*static_cast<F*>(s))(std::forward<Args>(args)...);
    }
    template <class F> static void MoveInside(void* to, void* from) noexcept {
        ::new (to) F(std::move(*static_cast<F*>(from)));
        static_cast<F*>(from)->~F();
    }
    template <class F> static void DestroyInside(void* s) noexcept { static_cast<F*>(s)->~F(); }
    template <class F> static R CallOnHeap(void* s, Args&&... args) {
        return (**static_cast<F**>(s))(std::forward<Args>(args)...);
    }
    static void MoveOnHeap(void* to, void* from) noexcept {
        *static_cast<void**>(to) = *static_cast<void**>(from);
    }
    template <class F> static void DestroyOnHeap(void* s) noexcept { delete *static_cast<F**>(s); }

    template <class F> static constexpr Ops kInsideOps{&CallInside<F>, &MoveInside<F>, &DestroyInside<F>};
    template <class F> static constexpr Ops kHeapOps{&CallOnHeap<F>, &MoveOnHeap, &DestroyOnHeap<F>};

    template <class F, class G> void Emplace(G&& f) {
        if constexpr (kFitsInside<F>) {
            ::new (static_cast<void*>(storage_)) F(std::forward<G>(f));
            // Set after construction, so a constructor that throws leaves the wrapper empty.
            ops_ = &kInsideOps<F>;
        } else {
            *reinterpret_cast<F**>(storage_) = new F(std::forward<G>(f));
            ops_ = &kHeapOps<F>;
        }
    }
    void TakeFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(storage_, other.storage_);
        ops_ = other.ops_;
        // Keeps the source's destructor from destroying what was just handed over.
        other.ops_ = nullptr;
    }

    alignas(void*) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

} // namespace engine
