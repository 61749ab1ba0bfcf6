#include "engine/fx/Particle.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

bool FieldTraits<ParticleBurst>::Read(ParticleBurst& out, const nlohmann::json& j, LoadContext& ctx) {
    ParticleBurst b;
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number_integer()) {
        b.time = j[0].get<float>();
        b.count = j[1].get<int>();
    } else if (j.is_object() && j.contains("count") && j["count"].is_number_integer() &&
               (!j.contains("time") || j["time"].is_number())) {
        b.time = j.value("time", 0.0f);
        b.count = j["count"].get<int>();
    } else {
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
