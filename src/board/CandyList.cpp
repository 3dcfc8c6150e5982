#include "board/CandyList.h"

int CandyList::_nextId = 1;

CandyList::CandyList(int capacity)
    : candies(capacity < 1 ? List<CandyHandle>::DEFAULT_CAPACITY : capacity), id(_nextId++) {}

CandyList* CandyList::clone() const {
    auto* copy = new CandyList(candies.capacity());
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
