#pragma once
// ScratchLists: piece lists that a rule borrows for the length of one call.
// The rules collect pieces into a list on every turn (the victims of a
// blast, the ice cream and its neighbours, the time bombs); a list made and
// freed each time would put the heap into every frame of a cascade. A
// borrowed list comes empty and goes back on return with its capacity kept.
//
// Borrowing nests: a rule that borrows and then calls a rule that borrows
// gets a list of its own at each depth. Leases end in the reverse order of
// taking (they are scoped locals), so the lists form a stack.

#include <cassert>
#include <memory>
#include <vector>

#include "level/List.h"

class CandySprite;

class ScratchLists {
public:
    using Pieces = List<CandySprite*>;
    // Room a list starts with: a whole board, so it never grows on 9 x 9.
    static constexpr int INITIAL_CAPACITY = 81;

    class Lease {
    public:
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            assert(_owner._inUse > 0 && _owner._lists[_owner._inUse - 1].get() == _list);
            _list->clear();
            --_owner._inUse;
        }
        Pieces& operator*() const { return *_list; }
        Pieces* operator->() const { return _list; }

    private:
        friend class ScratchLists;
        Lease(ScratchLists& owner, Pieces* list) : _owner(owner), _list(list) {}
        ScratchLists& _owner;
        Pieces* _list;
    };

    // An empty list, the next one down the stack; a new one only the first
    // time a depth is reached.
    Lease take() {
        if (_inUse == static_cast<int>(_lists.size()))
            _lists.push_back(std::make_unique<Pieces>(INITIAL_CAPACITY));
        Pieces* list = _lists[static_cast<size_t>(_inUse++)].get();
        return Lease(*this, list);
    }
    // Lists on loan now (tests).
    int inUse() const { return _inUse; }

private:
    std::vector<std::unique_ptr<Pieces>> _lists;
    int _inUse = 0;
};
