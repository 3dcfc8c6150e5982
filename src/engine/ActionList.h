#pragma once
// A short list kept inside its owner: the parts of a sequence or spawn, their
// end times, their finished flags. The first N items need no memory of their
// own (nearly every composite has fewer); a longer list (a long fall's
// route) moves to a block of the action pool, growing by N, so that it too
// is made from blocks the last long ones gave back.

#include <cstddef>
#include <type_traits>

#include "engine/ActionPool.h"

namespace engine {

template <typename T, size_t N = 8>
class ActionList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "items live in raw pool blocks");

public:
    ActionList() = default;
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;
    ~ActionList() { release(); }

    void push_back(T value) {
        if (_size == _capacity) grow(_capacity + N);
        _data[_size++] = value;
    }
    // n copies of value, replacing what was there.
    void assign(size_t n, T value) {
        clear();
        if (n > _capacity) grow(n);
        for (size_t i = 0; i < n; ++i)
            _data[i] = value;
        _size = n;
    }
    void clear() { _size = 0; }

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T& operator[](size_t i) { return _data[i]; }
    const T& operator[](size_t i) const { return _data[i]; }
    T& back() { return _data[_size - 1]; }
    T* begin() { return _data; }
    T* end() { return _data + _size; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _size; }

private:
    void grow(size_t capacity) {
        T* grown = static_cast<T*>(ActionPool::allocate(capacity * sizeof(T)));
        for (size_t i = 0; i < _size; ++i)
            grown[i] = _data[i];
        release();
        _data = grown;
        _capacity = capacity;
    }
    void release() {
        if (_data != _inline) ActionPool::deallocate(_data, _capacity * sizeof(T));
        _data = _inline;
    }

    T _inline[N] = {};
    T* _data = _inline;
    size_t _size = 0;
    size_t _capacity = N;
};

}  // namespace engine
