// A thread's own T, kept for the thread's life, or none once the thread has destroyed it at its exit:
// objects destroyed after it (other thread-locals, statics) may still ask, and must then do without.
#pragma once

namespace kx {

template <class T>
T* threadKept() {
    // Trivially destructible: readable until the thread ends.
    static thread_local bool gone = false;
    struct Held {
        T value;
        ~Held() { gone = true; }
    };
    thread_local Held held;
    return gone ? nullptr : &held.value;
}

}  // namespace kx
