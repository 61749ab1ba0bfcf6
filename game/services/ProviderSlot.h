#pragma once

#include "game/services/ServiceFiles.h"

#include <filesystem>
#include <memory>
#include <utility>

namespace game {

// The provider behind a services facade: one put in place by SetProvider, or else the
// desktop one, made anew whenever the data directory changes (a new launch, a new test).
template <class P>
class ProviderSlot {
public:
    template <class Make>
    P& Get(Make&& make) {
        if (!provider_ || (!installed_ && dir_ != ServiceFiles::DataDir())) {
            dir_ = ServiceFiles::DataDir();
            provider_.reset();
            provider_ = make(dir_);
        }
        return *provider_;
    }
    void Set(std::unique_ptr<P> provider) {
        provider_ = std::move(provider);
        installed_ = provider_ != nullptr;
    }
    P* current() const { return provider_.get(); }

private:
    std::unique_ptr<P> provider_;
    std::filesystem::path dir_;
    bool installed_ = false;
};

}  // namespace game
