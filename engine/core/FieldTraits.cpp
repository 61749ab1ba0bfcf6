/*
 * Turns the JSON values of scene files into typed fields, and formats a Value as text. The field
 * readers check the shape of the JSON first; on a mismatch they report it through
 * LoadContext::Fail, quoting the JSON, and return false. References take two steps: reading only
 * queues a fix-up with the context, and the target is looked up when that runs, because the object
 * may be built later than the field that names it. Rotations are held as quaternions but written
 * as Euler degrees, so the two conversions must keep the same axis order.
 */
#include "engine/core/FieldTraits.h"

#include "engine/core/JsonNumber.h"
#include "engine/core/TypeRegistry.h"

#include <glm/gtx/euler_angles.hpp>
#include <nlohmann/json.hpp>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace engine {

std::string Value::ToString() const {
    switch (kind) {
        case Kind::None: return "none";
        case Kind::Bool: return boolean ? "true" : "false";
        case Kind::Text: return text;
        case Kind::Number: {
            char buf[64];
            // Whole numbers below 1e15 print in full, so 1200000000 does not become 1.2e+09 as
            // "%.7g" would have it. The rest get seven significant digits, which hides the noise
            // of a float widened to double: 0.1f prints as 0.1. NaN fails the equality and
            // infinity the limit, so both take the second format.
            if (std::nearbyint(number) == number && std::fabs(number) < 1e15)
                std::snprintf(buf, sizeof buf, "%.0f", number);
            else std::snprintf(buf, sizeof buf, "%.7g", number);
            return buf;
        }
    }
    return {};
}

template <class T>
bool FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>>::Read(
    T& out, const nlohmann::json& j, LoadContext& ctx) {
    // Type and range are tested apart so that text in a number field and a number the field cannot
    // hold get different messages.
    if (!j.is_number()) {
        ctx.Fail("expected a number, got " + j.dump());
        return false;
    }
    if (NumberFits(j, out)) return true;
    ctx.Fail("number out of range: " + j.dump());
    return false;
}

// The header declares these same instantiations extern and has no body for Read, so a further
// arithmetic type needs a line in both places or it fails to link.
template struct FieldTraits<char>;
template struct FieldTraits<signed char>;
template struct FieldTraits<unsigned char>;
template struct FieldTraits<short>;
template struct FieldTraits<unsigned short>;
template struct FieldTraits<int>;
template struct FieldTraits<unsigned>;
template struct FieldTraits<long>;
template struct FieldTraits<unsigned long>;
template struct FieldTraits<long long>;
template struct FieldTraits<unsigned long long>;
template struct FieldTraits<float>;
template struct FieldTraits<double>;

// Strict: 0, 1 and "true" in quotes are refused, not converted.
bool FieldTraits<bool>::Read(bool& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Fail("expected true or false, got " + j.dump());
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool FieldTraits<std::string>::Read(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.Fail("expected text, got " + j.dump());
        return false;
    }
    out = j.get_ref<const std::string&>();
    return true;
}

// An integer is taken without consulting `names`, because an enum with no EnumNames specialisation
// passes an empty list and can be read only by number. Text must match a name exactly, case
// included: with names {"Off", "On"}, "On" gives 1 and "on" fails.
bool ReadEnumIndex(int& out, const nlohmann::json& j, std::span<const char* const> names, LoadContext& ctx) {
    if (j.is_number_integer() && NumberFits(j, out)) return true;
    if (j.is_string()) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (j.get<std::string>() == names[i]) {
                out = static_cast<int>(i);
                return true;
            }
        }
    }
    ctx.Fail("unknown enum value " + j.dump());
    return false;
}

template <glm::length_t N>
bool FieldTraits<glm::vec<N, float, glm::defaultp>>::Read(V& out, const nlohmann::json& j, LoadContext& ctx) {
    if constexpr (N == 4) {
        if (j.is_string()) {
            if (ReadColor(out, j)) return true;
            ctx.Fail("bad colour " + j.dump());
            return false;
        }
    }
    // Four-component vectors may leave out the last number, so [1, 0, 0] becomes (1, 0, 0, 1).
    // Items beyond N are ignored.
    if (!j.is_array() || j.size() < static_cast<size_t>(N == 4 ? 3 : N)) {
        ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + j.dump());
        return false;
    }
    for (glm::length_t i = 0; i < N; ++i) {
        if (static_cast<size_t>(i) >= j.size()) {
            out[i] = 1.0f;  // alpha
            continue;
        }
        if (!NumberFits(j[i], out[i])) {
            ctx.Fail("expected numbers, got " + j.dump());
            return false;
        }
    }
    return true;
}

template struct FieldTraits<glm::vec2>;
template struct FieldTraits<glm::vec3>;
template struct FieldTraits<glm::vec4>;

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Logs nothing itself; the caller reports a false result. `out` is written only after every pair
// has been read, so a failure leaves it as it was. "#FF8000" gives 255, 128, 0 and the preset
// alpha 255, hence about (1, 0.502, 0, 1).
bool ReadColor(glm::vec4& out, const nlohmann::json& j) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    unsigned v[4] = {0, 0, 0, 255};
    // Seven characters give three pairs and nine give four, so the alpha preset to 255 is replaced
    // only by the long form.
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        const char* pair = s.c_str() + 1 + 2 * i;
        unsigned x = 0;
        // Two hex digits, as colours are written, are what "%2x" reads of them; sscanf reads
        // anything else (signs, spaces, "0x").
        if (const int hi = HexDigit(pair[0]), lo = HexDigit(pair[1]); hi >= 0 && lo >= 0)
            x = static_cast<unsigned>(hi * 16 + lo);
        else if (std::sscanf(pair, "%2x", &x) != 1)
            return false;
        v[i] = x;
    }
    out = glm::vec4(v[0], v[1], v[2], v[3]) / 255.0f;
    return true;
}

namespace {
// x == 0 (either sign) on the bits, without the float compare's NaN handling.
bool IsZero(float x) { return (std::bit_cast<uint32_t>(x) << 1) == 0u; }

// glm::angleAxis, bit for bit, without the sine and cosine of a zero angle (most rotations
// turn about one axis): sin(±0) is that zero and cos(±0) is 1.
glm::quat AngleAxis(float angle, const glm::vec3& axis) {
    const float half = angle * 0.5f;
    // Multiplying the axis by `half`, where a plain zero vector would seem enough, carries the
    // sign of a -0 angle into the result just as sin(-0) would.
    if (half == 0.0f) return glm::quat(1.0f, axis * half);
    return glm::quat(std::cos(half), axis * std::sin(half));
}
}  // namespace

// The right-hand factor of a quaternion product turns first, so the product at the end reads Y * X
// * Z for the order Z, X, Y. Changing the order here means changing ToEulerDegrees too.
glm::quat EulerDegrees(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    // A turn about Y or Z alone (most keyed and scripted ones): the products below give, bit for
    // bit, its cosine and sine with +0 in the other places (the zero turns' signed zeros cancel
    // to +0), as long as neither is zero.
    if (IsZero(r.x) && IsZero(r.y) != IsZero(r.z)) {
        const bool aboutZ = IsZero(r.y);
        const float half = (aboutZ ? r.z : r.y) * 0.5f;
        // An infinite or NaN angle goes on to the full product. For a finite one such as (0, 0,
        // 90), half is about 0.785 and the result is (0.707, 0, 0, 0.707), w first.
        if (std::isfinite(half)) {
            const float c = std::cos(half);
            const float s = std::sin(half);
            if (!IsZero(c) && !IsZero(s)) return aboutZ ? glm::quat(c, 0.0f, 0.0f, s) : glm::quat(c, 0.0f, s, 0.0f);
        }
    }
    // Z first, then X, then Y.
    return AngleAxis(r.y, glm::vec3(0, 1, 0)) * AngleAxis(r.x, glm::vec3(1, 0, 0)) *
           AngleAxis(r.z, glm::vec3(0, 0, 1));
}

// Extracts in Y, X, Z order to undo EulerDegrees, then lifts negative angles by a full turn, so
// -90 is reported as 270. Other angles describing the same rotation may come back than the ones
// read in.
glm::vec3 ToEulerDegrees(const glm::quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i)
        if (d[i] < 0) d[i] += 360.0f;
    return d;
}

// The angles are collected in a local first, so a bad third number leaves `out` unchanged.
bool FieldTraits<glm::quat>::Read(glm::quat& out, const nlohmann::json& j, LoadContext& ctx) {
    glm::vec3 d{};
    if (!j.is_array() || j.size() != 3 || !NumberFits(j[0], d.x) || !NumberFits(j[1], d.y) ||
        !NumberFits(j[2], d.z)) {
        ctx.Fail("expected Euler angles [x, y, z], got " + j.dump());
        return false;
    }
    out = EulerDegrees(d);
    return true;
}

// Takes null, a bare path or {"template": "path"}. Null and an empty path mean the same to
// TemplateRef::empty().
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

namespace {

// `component` is left alone when the key is absent. ReadReference passes it in empty, and an empty
// name tells the assigner to search by the field's own type.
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

}  // namespace

bool ReadReference(const nlohmann::json& j, LoadContext& ctx, const std::function<void()>& reset, RefAssign assign) {
    if (j.is_null()) {
        reset();
        return true;
    }
    std::string path, component;
    if (!ReadRefPath(j, ctx, path, component)) return false;
    // The fix-up outlives this call: it copies the path and component name but holds `ctx` by
    // reference, and the assigners in the header hold the field by reference too. Both must still
    // be at the same address when it runs, so a vector field must not be resized after its items
    // have been read. A true result therefore means only that the reference is well formed; a
    // missing target is reported later.
    ctx.Defer([&ctx, path, component, assign = std::move(assign)] {
        GameObject* target = ctx.ResolvePath(path);
        if (!target) {
            ctx.Fail("reference target not found: " + path);
            return;
        }
        assign(*target, path, component);
    });
    return true;
}

// `size` is set only on success. With `exact` 3, an array of two fails; without it an empty array
// passes with size 0.
bool ReadArraySize(const nlohmann::json& j, LoadContext& ctx, size_t& size, std::optional<size_t> exact) {
    if (!j.is_array() || (exact && j.size() != *exact)) {
        ctx.Fail((exact ? "expected an array of " + std::to_string(*exact) : std::string("expected an array")) +
                 ", got " + j.dump());
        return false;
    }
    size = j.size();
    return true;
}

// Lets the header's templates index an array while seeing only the JSON forward declarations. `i`
// must be below the size from ReadArraySize, since indexing a const array past its end is
// undefined.
const nlohmann::json& ArrayItem(const nlohmann::json& j, size_t i) { return j[i]; }

// Returns the first match in the order the components were attached, passing over those without
// type information.
Component* FindComponentByTypeName(GameObject* obj, const std::string& typeName) {
    if (!obj) return nullptr;
    for (const auto& c : obj->components())
        if (const TypeInfo* t = c->typeInfo(); t && t->IsA(typeName)) return c.get();
    return nullptr;
}

}  // namespace engine
