#pragma once
// List: the game's own growable array, used for pieces, cells, candy lists,
// hint pieces, sources, conveyer paths and the ingredient pool.
//
// A heap array, a capacity and a count. It starts with capacity 8 unless
// told otherwise; appending to a full list grows the capacity by 8 (not by
// doubling: the lists are small and their sizes are part of the game's
// memory budget); removing an element shifts the tail down by one, so the
// order of the others is kept. Pointers held in a list are not owned.
//
// T must be default-constructible and copy-assignable. Indexes are checked
// only by assertions; the checked calls (removeAt, insertAt) refuse a bad
// index and return false.

#include <cassert>
#include <initializer_list>
#include <memory>
#include <utility>

template <typename T>
class List {
public:
    static constexpr int DEFAULT_CAPACITY = 8;
    static constexpr int GROW_BY = 8;

    // Construction
    explicit List(int capacity = DEFAULT_CAPACITY) { reserveExactly(capacity > 0 ? capacity : 0); }
    List(std::initializer_list<T> items) : List(static_cast<int>(items.size())) {
        for (const T& item : items)
            append(item);
    }
    List(const List& other) : List(other._capacity) {
        for (int i = 0; i < other._count; ++i)
            _data[i] = other._data[i];
        _count = other._count;
    }
    List(List&& other) noexcept
        : _data(std::move(other._data)), _capacity(other._capacity), _count(other._count) {
        other._capacity = 0;
        other._count = 0;
    }
    List& operator=(List other) noexcept {
        swap(other);
        return *this;
    }
    ~List() = default;

    void swap(List& other) noexcept {
        std::swap(_data, other._data);
        std::swap(_capacity, other._capacity);
        std::swap(_count, other._count);
    }

    // Size
    int count() const { return _count; }
    int capacity() const { return _capacity; }
    bool empty() const { return _count == 0; }

    // Access (index must lie in 0 .. count - 1)
    T& operator[](int i) {
        assert(i >= 0 && i < _count);
        return _data[i];
    }
    const T& operator[](int i) const {
        assert(i >= 0 && i < _count);
        return _data[i];
    }
    T* data() { return _data.get(); }
    const T* data() const { return _data.get(); }
    T* begin() { return _data.get(); }
    T* end() { return _data.get() + _count; }
    const T* begin() const { return _data.get(); }
    const T* end() const { return _data.get() + _count; }
    T& last() {
        assert(_count > 0);
        return _data[_count - 1];
    }

    // Adding
    void append(const T& item) {
        if (_count == _capacity) reserveExactly(_capacity + GROW_BY);
        _data[_count++] = item;
    }
    // Inserts before index (index == count appends); false for a bad index.
    bool insertAt(int index, const T& item) {
        if (index < 0 || index > _count) return false;
        if (_count == _capacity) reserveExactly(_capacity + GROW_BY);
        for (int i = _count; i > index; --i)
            _data[i] = std::move(_data[i - 1]);
        _data[index] = item;
        ++_count;
        return true;
    }

    // Removing (the tail shifts down; order kept)
    bool removeAt(int index) {
        if (index < 0 || index >= _count) return false;
        for (int i = index; i + 1 < _count; ++i)
            _data[i] = std::move(_data[i + 1]);
        --_count;
        _data[_count] = T();
        return true;
    }
    // Removes the first element equal to item; false when there is none.
    bool remove(const T& item) { return removeAt(indexOf(item)); }
    void clear() {
        for (int i = 0; i < _count; ++i)
            _data[i] = T();
        _count = 0;
    }

    // Searching
    // The index of the first element equal to item, -1 when there is none.
    int indexOf(const T& item) const {
        for (int i = 0; i < _count; ++i) {
            if (_data[i] == item) return i;
        }
        return -1;
    }
    bool contains(const T& item) const { return indexOf(item) >= 0; }

    bool operator==(const List& other) const {
        if (_count != other._count) return false;
        for (int i = 0; i < _count; ++i) {
            if (!(_data[i] == other._data[i])) return false;
        }
        return true;
    }

private:
    void reserveExactly(int capacity) {
        std::unique_ptr<T[]> grown(capacity > 0 ? new T[capacity]() : nullptr);
        for (int i = 0; i < _count; ++i)
            grown[i] = std::move(_data[i]);
        _data = std::move(grown);
        _capacity = capacity;
    }

    std::unique_ptr<T[]> _data;
    int _capacity = 0;
    int _count = 0;
};
