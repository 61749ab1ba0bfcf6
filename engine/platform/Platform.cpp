/*
 * Holds the process-wide platform pointer, which it does not own, and a headless clock that counts
 * seconds from the first call to Now.
 */
#include "engine/platform/Platform.h"

#include <chrono>

namespace engine {

namespace {
Platform*& CurrentPlatform() {
    static Platform* p = nullptr;
    return p;
}
}  // namespace

Platform* Platform::Current() { return CurrentPlatform(); }
void Platform::SetCurrent(Platform* p) { CurrentPlatform() = p; }

double HeadlessPlatform::Now() const {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

}  // namespace engine
