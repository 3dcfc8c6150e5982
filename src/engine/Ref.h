#pragma once
// Object lifetime of the engine: intrusive reference counts, the deferred-
// release pool and handles that can tell whether an object is still alive.
//
// Ownership rules, all in one place:
//  1. A Ref starts with one reference, owned by whoever called `new`. The
//     `create()` functions hand that reference to the deferred-release pool
//     (`autorelease()`), so a freshly created object lives until the end of
//     the current frame unless someone retains it.
//  2. The pool is drained once a frame, after the frame's update, by the
//     Director (tests drain it with `AutoreleasePool::getInstance()->clear()`).
//     Draining releases each pooled reference once; an object added twice is
//     released twice.
//  3. A parent node holds one reference to each child; a child's parent
//     pointer is plain. Removing a child from its parent releases it.
//  4. A running action is held by the action manager, and so is its target
//     node; both are let go when the action ends or is stopped. The
//     manager's reference to the target goes through the pool, so a node
//     whose last action removed it from the tree (a remove-self, a
//     call-back) lives to the end of the frame, never dying inside its own
//     call. An action that is not running holds nothing, and one action runs
//     on one node at a time (run clones for several).
//     Composite actions (sequence, spawn, repeat, easing) hold their parts.
//  5. Input listeners and schedules do not retain their node; they are bound
//     to its life: a node's destructor removes them. The dispatcher holds a
//     reference to each registered listener. A scene is held by the
//     Director's scene stack; a transition holds the scenes it joins; a
//     progress timer holds its sprite and a clipping node its stencil.
//  6. Anything that outlives the call that made it and points at an object
//     that may die holds a WeakRef and checks it before use. An object
//     renewed with `renewIdentity()` (a pooled piece handed out again) is a
//     new object to every handle taken before.
//  7. Code that calls out to a call-back which may drop the last other
//     reference to an object it still uses holds a RefPtr across the call.
//  8. Releasing below zero or destroying an object with a reference left is
//     a programming error and asserts.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/ActionPool.h"

namespace engine {

class Ref;

// Shared between an object and its weak handles; outlives the object while
// handles remain. `object` is cleared when the object dies or is renewed.
struct WeakControl {
    // Every node a scene file's timeline binds takes one: reused like actions.
    ENGINE_POOLED_ALLOCATION
    Ref* object = nullptr;
    uint32_t handles = 0;
};

// Drops one handle's share of a control block, freeing it when the object is
// gone and no other handle remains.
void releaseWeakControl(WeakControl* control);

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: every action step and every handle copy counts references.
    void retain() {
        assert(_referenceCount > 0 && "retain on a dead object");
        ++_referenceCount;
    }
    // Drops one reference; the last one deletes the object at once.
    void release() {
        assert(_referenceCount > 0 && "release below zero");
        if (--_referenceCount == 0) delete this;
    }
    // Hands one reference to the deferred-release pool; returns this.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return _referenceCount; }

    // Every WeakRef taken before this call reports the object as gone; the
    // references themselves are untouched.
    void renewIdentity();

protected:
    Ref() = default;
    virtual ~Ref();

private:
    template <typename T>
    friend class WeakRef;
    WeakControl* weakControl();

    uint32_t _referenceCount = 1;
    WeakControl* _weak = nullptr;
};

// Deferred release: holds references handed over by autorelease() until the
// next clear(). There is one pool; tests may reset it.
class AutoreleasePool {
public:
    // Inline, as is adding: every create() and every finished action's
    // target comes through here.
    static AutoreleasePool* getInstance() { return _instance ? _instance : createInstance(); }
    // Drains the pool and destroys it; the next getInstance() makes a new one.
    static void resetInstance();

    void addObject(Ref* object) {
        assert(object);
        _objects.push_back(object);
    }
    // Releases every pooled reference once. Objects autoreleased while the
    // pool is being drained are kept for the next clear().
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

private:
    AutoreleasePool() { _objects.reserve(256); }
    static AutoreleasePool* createInstance();

    static inline AutoreleasePool* _instance = nullptr;
    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;
    bool _isClearing = false;
};

inline Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

// A strong, counted pointer for C++ code that owns a Ref outside the tree.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : _object(object) {  // NOLINT: implicit by design
        if (_object) _object->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._object) {}
    RefPtr(RefPtr&& o) noexcept : _object(std::exchange(o._object, nullptr)) {}
    ~RefPtr() {
        if (_object) _object->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(_object, o._object);
        return *this;
    }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(_object, o._object); }

    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    bool operator==(const RefPtr& o) const { return _object == o._object; }
    bool operator==(const T* o) const { return _object == o; }

private:
    T* _object = nullptr;
};

// A handle that does not keep its object alive and tells whether the object
// it was taken from is still the same live object.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) { reset(object); }  // NOLINT: implicit by design
    // Never throw: call-backs holding a handle are kept in place only when
    // they move without throwing (see Function.h).
    WeakRef(const WeakRef& o) noexcept : _control(o._control) {
        if (_control) ++_control->handles;
    }
    WeakRef(WeakRef&& o) noexcept : _control(std::exchange(o._control, nullptr)) {}
    WeakRef& operator=(const WeakRef& o) noexcept {
        if (this != &o) {
            drop();
            _control = o._control;
            if (_control) ++_control->handles;
        }
        return *this;
    }
    WeakRef& operator=(WeakRef&& o) noexcept {
        if (this != &o) {
            drop();
            _control = std::exchange(o._control, nullptr);
        }
        return *this;
    }
    ~WeakRef() { drop(); }

    void reset(T* object = nullptr) {
        drop();
        if (object) {
            _control = static_cast<Ref*>(object)->weakControl();
            ++_control->handles;
        }
    }
    // The object, or null when it died or was renewed since the handle was taken.
    T* get() const { return _control ? static_cast<T*>(_control->object) : nullptr; }
    bool alive() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return alive(); }

private:
    void drop() noexcept {
        if (_control) releaseWeakControl(_control);
        _control = nullptr;
    }
    WeakControl* _control = nullptr;
};

// Creates T with `new`, runs its init with the arguments and autoreleases it;
// null (and nothing leaked) when init fails.
template <typename T, typename... Args>
T* createAndInit(Args&&... args) {
    T* object = new T();
    if (!object->init(std::forward<Args>(args)...)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace engine
