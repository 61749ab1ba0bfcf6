/*
 * Raises the C library's trim threshold to 64 MiB and its mmap threshold to 4 MiB, where both
 * settings exist.
 */
#include "engine/platform/HeapSettings.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace engine {

void HeapSettings::KeepFreedMemory() {
#if defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD)
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
}

}  // namespace engine
