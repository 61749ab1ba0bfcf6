#include "engine/core/FieldTraits.h"

#include "engine/core/TypeRegistry.h"

#include <glm/gtx/euler_angles.hpp>

#include <cmath>
#include <cstdio>

namespace engine {

std::string Value::ToString() const {
    switch (kind) {
        case Kind::None: return "none";
        case Kind::Bool: return boolean ? "true" : "false";
        case Kind::Text: return text;
        case Kind::Number: {
            char buf[64];
            if (std::nearbyint(number) == number && std::fabs(number) < 1e15)
                std::snprintf(buf, sizeof buf, "%.0f", number);
            else std::snprintf(buf, sizeof buf, "%.7g", number);
            return buf;
        }
    }
    return {};
}

bool ReadColor(glm::vec4& out, const nlohmann::json& j) {
    if (!j.is_string()) return false;
    std::string s = j.get<std::string>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        unsigned x = 0;
        if (std::sscanf(s.c_str() + 1 + 2 * i, "%2x", &x) != 1) return false;
        v[i] = x;
    }
    out = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
    return true;
}

glm::quat EulerDegrees(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    // Z first, then X, then Y.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEulerDegrees(const glm::quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}

bool FieldTraits<TemplateRef>::Read(TemplateRef& out, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        out.path.clear();
        return true;
    }
    if (j.is_string()) {
        out.path = j.get<std::string>();
        return true;
    }
    if (j.is_object() && j.contains("template") && j["template"].is_string()) {
        out.path = j["template"].get<std::string>();
        return true;
    }
    ctx.Fail("expected {\"template\": \"path\"}, got " + j.dump());
    return false;
}

bool ReadRefPath(const nlohmann::json& j, LoadContext& ctx, std::string& path, std::string& component) {
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        path = j["ref"].get<std::string>();
        if (j.contains("component")) {
            if (!j["component"].is_string()) {
                ctx.Fail("\"component\" must be a type name");
                return false;
            }
            component = j["component"].get<std::string>();
        }
        return true;
    }
    ctx.Fail("expected {\"ref\": \"path\"}, got " + j.dump());
    return false;
}

Component* FindComponentByTypeName(GameObject* obj, const std::string& typeName) {
    if (!obj) return nullptr;
    for (const auto& c : obj->components())
        if (const TypeInfo* t = c->typeInfo(); t && t->IsA(typeName)) return c.get();
    return nullptr;
}

}  // namespace engine
