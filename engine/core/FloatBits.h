#pragma once

#include <glm/gtc/quaternion.hpp>

#include <cstring>

namespace engine {

// Equal bit for bit: -0 differs from +0, and a NaN equals the same NaN.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Exactly (1, +0, +0, +0).
inline bool IsIdentityBits(const glm::quat& q) {
    static constexpr glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
    return SameBits(q, kIdentity);
}

}  // namespace engine
