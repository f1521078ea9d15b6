// Allocation for the scene's heap objects. Running out of memory ends the
// program with one line on standard error, so nothing ever goes on with a
// null object.
#pragma once

#include <new>
#include <utility>

[[noreturn]] void OutOfMemory();

template <class T, class... Args>
T* HeapNew(Args&&... args) {
    T* object = new (std::nothrow) T(std::forward<Args>(args)...);
    if (object == nullptr) {
        OutOfMemory();
    }
    return object;
}
