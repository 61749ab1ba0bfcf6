#pragma once

namespace engine {

// How the C library's heap treats freed memory, set once at process start.
class HeapSettings {
public:
    // Freed memory stays with the process instead of going back to the system and being
    // faulted in again by the next frame that allocates; blocks up to a few megabytes come
    // from the heap rather than mappings of their own.
    static void KeepFreedMemory();
};

}  // namespace engine
