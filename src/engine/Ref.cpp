#include "engine/Ref.h"

namespace engine {

// Reference counting

void releaseWeakControl(WeakControl* control) {
    if (--control->handles == 0 && control->object == nullptr) delete control;
}

Ref::~Ref() {
    // An object deleted with references left would leave dangling owners.
    assert(_referenceCount == 0 && "Ref destroyed while still referenced");
    if (_weak) {
        _weak->object = nullptr;
        if (_weak->handles == 0) delete _weak;
    }
}

WeakControl* Ref::weakControl() {
    if (!_weak) {
        _weak = new WeakControl;
        _weak->object = this;
    }
    return _weak;
}

void Ref::renewIdentity() {
    if (!_weak) return;
    _weak->object = nullptr;
    if (_weak->handles == 0) delete _weak;
    _weak = nullptr;
}

// The deferred-release pool

AutoreleasePool* AutoreleasePool::createInstance() {
    _instance = new AutoreleasePool();
    return _instance;
}

void AutoreleasePool::resetInstance() {
    if (!_instance) return;
    // Releasing may autorelease more objects (a destructor creating one);
    // drain until nothing is left so the reset leaks nothing.
    while (!_instance->_objects.empty())
        _instance->clear();
    delete _instance;
    _instance = nullptr;
}

void AutoreleasePool::clear() {
    if (_isClearing) return;
    _isClearing = true;
    // Swap into a second buffer so that objects autoreleased by destructors
    // land in the (now empty) live list and wait for the next drain; both
    // buffers keep their capacity, so a steady frame allocates nothing.
    _draining.swap(_objects);
    for (Ref* object : _draining)
        object->release();
    _draining.clear();
    _isClearing = false;
}

bool AutoreleasePool::contains(const Ref* object) const {
    for (const Ref* o : _objects)
        if (o == object) return true;
    return false;
}

}  // namespace engine
