#pragma once
// Function: a copyable call-back, like std::function, that keeps what it
// calls inside itself when that fits in INLINE_SIZE bytes.
//
// The game hands call-backs to actions by the thousand (the end of a fall, a
// light landing, an effect's last frame). std::function keeps only small,
// trivially copyable call-backs in place; one that holds a weak reference
// or a few handles goes to the heap, every time, in every frame of a
// cascade. Here any call-back up to INLINE_SIZE bytes that moves without
// throwing lives in place; larger ones still work, on the heap.
//
// Empty when default-made, made from nullptr, from a null function pointer
// or from an empty std::function; calling an empty Function is a bug
// (asserted). Copies copy the call-back; a moved-from Function is empty.

#include <cassert>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <typename Signature>
class Function;

namespace detail {
// What may arrive empty: function pointers and std::functions.
template <typename T>
struct CanBeEmpty : std::bool_constant<std::is_pointer_v<T> || std::is_member_pointer_v<T>> {};
template <typename S>
struct CanBeEmpty<std::function<S>> : std::true_type {};
}  // namespace detail

template <typename R, typename... Args>
class Function<R(Args...)> {
public:
    // Room for a few handles and numbers beside one Function of a caller's
    // (a call-back that ends by calling the one it was given).
    static constexpr std::size_t INLINE_SIZE = 120;

    Function() noexcept = default;
    Function(std::nullptr_t) noexcept {}  // NOLINT: as std::function
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, Function> &&
                                          std::is_invocable_r_v<R, D&, Args...>>>
    Function(F&& f) {  // NOLINT: implicit, as std::function
        if constexpr (detail::CanBeEmpty<D>::value) {
            if (!f) return;
        }
        if constexpr (fitsInline<D>) {
            ::new (static_cast<void*>(_storage)) D(std::forward<F>(f));
        } else {
            ::new (static_cast<void*>(_storage)) D*(new D(std::forward<F>(f)));
        }
        _ops = &opsFor<D>;
    }
    Function(const Function& other) {
        if (other._ops) other._ops->copy(other, *this);
    }
    Function(Function&& other) noexcept {
        if (other._ops) other._ops->move(other, *this);
    }
    Function& operator=(const Function& other) {
        if (this != &other) {
            Function copy(other);
            reset();
            if (copy._ops) copy._ops->move(copy, *this);
        }
        return *this;
    }
    Function& operator=(Function&& other) noexcept {
        if (this != &other) {
            reset();
            if (other._ops) other._ops->move(other, *this);
        }
        return *this;
    }
    Function& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    ~Function() { reset(); }

    explicit operator bool() const noexcept { return _ops != nullptr; }
    // True when the call-back lives in place (tests).
    bool isInline() const noexcept { return _ops && _ops->isInline; }

    R operator()(Args... args) const {
        assert(_ops && "an empty Function was called");
        return _ops->invoke(const_cast<unsigned char*>(_storage), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void* storage, Args&&... args);
        // Makes `to` (empty) a copy of `from`.
        void (*copy)(const Function& from, Function& to);
        // Moves `from` into `to` (empty); `from` is left empty.
        void (*move)(Function& from, Function& to) noexcept;
        void (*destroy)(void* storage) noexcept;
        bool isInline;
    };

    template <typename D>
    static constexpr bool fitsInline =
        sizeof(D) <= INLINE_SIZE &&
        alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

    template <typename D>
    static D& target(void* storage) {
        if constexpr (fitsInline<D>)
            return *std::launder(static_cast<D*>(storage));
        else
            return **std::launder(static_cast<D**>(storage));
    }

    template <typename D>
    static R invokeTarget(void* storage, Args&&... args) {
        return std::invoke(target<D>(storage), std::forward<Args>(args)...);
    }
    template <typename D>
    static void copyTarget(const Function& from, Function& to) {
        const D& source = target<D>(const_cast<unsigned char*>(from._storage));
        if constexpr (fitsInline<D>)
            ::new (static_cast<void*>(to._storage)) D(source);
        else
            ::new (static_cast<void*>(to._storage)) D*(new D(source));
        to._ops = from._ops;
    }
    template <typename D>
    static void moveTarget(Function& from, Function& to) noexcept {
        if constexpr (fitsInline<D>) {
            D& source = target<D>(from._storage);
            ::new (static_cast<void*>(to._storage)) D(std::move(source));
            source.~D();
        } else {
            // The heap copy changes hands.
            ::new (static_cast<void*>(to._storage)) D*(&target<D>(from._storage));
        }
        to._ops = from._ops;
        from._ops = nullptr;
    }
    template <typename D>
    static void destroyTarget(void* storage) noexcept {
        if constexpr (fitsInline<D>)
            target<D>(storage).~D();
        else
            delete &target<D>(storage);
    }

    template <typename D>
    static constexpr Ops opsFor = {&invokeTarget<D>, &copyTarget<D>, &moveTarget<D>,
                                   &destroyTarget<D>, fitsInline<D>};

    void reset() noexcept {
        if (_ops) {
            const Ops* ops = _ops;
            _ops = nullptr;
            ops->destroy(_storage);
        }
    }

    alignas(std::max_align_t) unsigned char _storage[INLINE_SIZE];
    const Ops* _ops = nullptr;
};

// The call-back of an action's end, an animation's last frame, a landing.
using Callback = Function<void()>;

}  // namespace engine
