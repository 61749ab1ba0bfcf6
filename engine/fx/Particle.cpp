#include "engine/fx/Particle.h"

#include "engine/core/JsonNumber.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

bool FieldTraits<ParticleBurst>::Read(ParticleBurst& out, const nlohmann::json& j, LoadContext& ctx) {
    // Filled in place of out, which keeps its old value when a check fails.
    ParticleBurst b;
    const bool asPair = j.is_array() && j.size() == 2 && NumberFits(j[0], b.time) && j[1].is_number_integer() &&
                        NumberFits(j[1], b.count);
    // The time may be missing and then stays 0, but count must be a JSON integer: 3.0 is refused.
    const bool asObject = !asPair && j.is_object() && j.contains("count") && j["count"].is_number_integer() &&
                          NumberFits(j["count"], b.count) && (!j.contains("time") || NumberFits(j["time"], b.time));
    if (!asPair && !asObject) {
        ctx.Fail("expected a burst {\"time\": seconds, \"count\": n} or [seconds, n], got " + j.dump());
        return false;
    }
    if (b.time < 0.0f || b.count < 0) {
        ctx.Fail("a burst needs a time and count of at least 0, got " + j.dump());
        return false;
    }
    out = b;
    return true;
}

Value FieldTraits<ParticleBurst>::ToValue(const ParticleBurst& b) {
    return Value::Text(fmt::format("{}@{}", b.count, b.time));
}

}  // namespace engine
