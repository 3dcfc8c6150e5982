#include "board/CandyList.h"

#include <cassert>

int CandyList::_nextId = 1;
int CandyList::_alive = 0;
std::vector<std::unique_ptr<CandyList>> CandyList::_recycled;

CandyList::CandyList(int capacity)
    : candies(capacity < 1 ? List<CandyHandle>::DEFAULT_CAPACITY : capacity), id(_nextId++) {
    ++_alive;
}

CandyList::~CandyList() {
    --_alive;
}

CandyList* CandyList::make(int capacity) {
    // Room for a whole board: a kept list then serves any later group
    // without growing.
    if (_recycled.empty())
        return new CandyList(capacity > MAKE_CAPACITY ? capacity : MAKE_CAPACITY);
    CandyList* list = _recycled.back().release();
    _recycled.pop_back();
    list->_isRecycled = false;
    // Everything but the storage as a new list has it; the id is drawn just
    // as the constructor draws it, so ids do not depend on reuse.
    list->delay = 0.0f;
    list->swapped = false;
    list->reason = REASON_MATCH;
    list->direction = DIR_NONE;
    list->candies.clear();
    list->special = CONVERT_NONE;
    list->id = _nextId++;
    return list;
}

void CandyList::recycle(CandyList* list) {
    if (!list) return;
    // Kept twice, the list would be handed out to two owners at once.
    assert(!list->_isRecycled && "a list was given back twice");
    if (list->_isRecycled) return;
    list->_isRecycled = true;
    list->candies.clear();
    _recycled.emplace_back(list);
}

void CandyList::freeRecycled() {
    _recycled.clear();
    _recycled.shrink_to_fit();
}

CandyList* CandyList::clone() const {
    auto* copy = make(candies.capacity());
    copy->reason = reason;
    for (const CandyHandle& h : candies)
        copy->candies.append(h);
    return copy;
}

void CandyList::append(CandySprite* piece) {
    candies.append(CandyHandle(piece));
}

void CandyList::insertAt(int index, CandySprite* piece) {
    candies.insertAt(index, CandyHandle(piece));
}

void CandyList::setAt(int index, CandySprite* piece) {
    if (index >= 0 && index < candies.count()) candies[index] = CandyHandle(piece);
}

bool CandyList::contains(const CandySprite* piece) const {
    if (!piece) return false;
    for (const CandyHandle& h : candies) {
        if (h.get() == piece) return true;
    }
    return false;
}

bool CandyList::remove(const CandySprite* piece) {
    for (int i = 0; i < candies.count(); ++i) {
        if (candies[i].get() == piece) return candies.removeAt(i);
    }
    return false;
}

void CandyList::removeNulls() {
    // Entries whose piece has died since keep their place: they are skipped
    // when the list explodes, and the list still counts as a wave.
    const CandyHandle none;
    int kept = 0;
    for (int i = 0; i < candies.count(); ++i) {
        if (!(candies[i] == none)) candies[kept++] = candies[i];
    }
    while (candies.count() > kept)
        candies.removeAt(candies.count() - 1);
}
