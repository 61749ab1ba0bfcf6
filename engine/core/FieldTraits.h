#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

// What a field reader needs from the loader: deferred reference fix-ups and error lines.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // Runs after the whole file is built.
    virtual void Defer(std::function<void()> fixup) = 0;
    // Finds an object of the file being loaded by its path from the file's root.
    virtual GameObject* ResolvePath(const std::string& path) = 0;
    virtual void Fail(const std::string& what) = 0;
};

// A reference to an object template by asset path (e.g. "Popups/PausePopup").
struct TemplateRef {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// Optional names for enum fields: specialise with `static constexpr std::array names{...}`.
template <class E>
struct EnumNames {
    static constexpr std::array<const char*, 0> names{};
};

template <class T, class = void>
struct FieldTraits;

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Fail("expected a number, got " + j.dump());
            return false;
        }
        out = j.get<T>();
        return true;
    }
    static Value ToValue(const T& v) { return Value::Number(static_cast<double>(v)); }
};

template <>
struct FieldTraits<bool> {
    static bool Read(bool& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_boolean()) {
            ctx.Fail("expected true or false, got " + j.dump());
            return false;
        }
        out = j.get<bool>();
        return true;
    }
    static Value ToValue(bool v) { return Value::Bool(v); }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(std::string& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_string()) {
            ctx.Fail("expected text, got " + j.dump());
            return false;
        }
        out = j.get<std::string>();
        return true;
    }
    static Value ToValue(const std::string& v) { return Value::Text(v); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(E& out, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int>());
            return true;
        }
        if (j.is_string()) {
            const auto& names = EnumNames<E>::names;
            for (size_t i = 0; i < names.size(); ++i) {
                if (j.get<std::string>() == names[i]) {
                    out = static_cast<E>(i);
                    return true;
                }
            }
        }
        ctx.Fail("unknown enum value " + j.dump());
        return false;
    }
    static Value ToValue(E v) {
        const auto& names = EnumNames<E>::names;
        const auto i = static_cast<size_t>(v);
        if (i < names.size()) return Value::Text(names[i]);
        return Value::Number(static_cast<double>(static_cast<int>(v)));
    }
};

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(V& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const V& v) {
        std::string s;
        for (glm::length_t i = 0; i < N; ++i) s += (i ? " " : "") + Value::Number(v[i]).ToString();
        return Value::Text(s);
    }
};

// Colours: [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool ReadColor(glm::vec4& out, const nlohmann::json& j);

template <glm::length_t N>
bool FieldTraits<glm::vec<N, float, glm::defaultp>>::Read(V& out, const nlohmann::json& j, LoadContext& ctx) {
    if constexpr (N == 4) {
        if (j.is_string()) {
            if (ReadColor(out, j)) return true;
            ctx.Fail("bad colour " + j.dump());
            return false;
        }
    }
    if (!j.is_array() || j.size() < static_cast<size_t>(N == 4 ? 3 : N)) {
        ctx.Fail("expected an array of " + std::to_string(N) + " numbers, got " + j.dump());
        return false;
    }
    for (glm::length_t i = 0; i < N; ++i) {
        if (static_cast<size_t>(i) >= j.size()) {
            out[i] = 1.0f;  // alpha
            continue;
        }
        if (!j[i].is_number()) {
            ctx.Fail("expected numbers, got " + j.dump());
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

// Rotations: Euler angles in degrees [x, y, z] (applied z, x, y as usual for scenes).
glm::quat EulerDegrees(const glm::vec3& degrees);
glm::vec3 ToEulerDegrees(const glm::quat& q);

template <>
struct FieldTraits<glm::quat> {
    static bool Read(glm::quat& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
            ctx.Fail("expected Euler angles [x, y, z], got " + j.dump());
            return false;
        }
        out = EulerDegrees({j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
        return true;
    }
    static Value ToValue(const glm::quat& q) { return FieldTraits<glm::vec3>::ToValue(ToEulerDegrees(q)); }
};

template <>
struct FieldTraits<TemplateRef> {
    static bool Read(TemplateRef& out, const nlohmann::json& j, LoadContext& ctx);
    static Value ToValue(const TemplateRef& v) { return Value::Text(v.path.empty() ? "none" : v.path); }
};

// {"ref": "Path/From/Root"} or {"ref": "...", "component": "Type"}; null is empty.
bool ReadRefPath(const nlohmann::json& j, LoadContext& ctx, std::string& path, std::string& component);
Component* FindComponentByTypeName(GameObject* obj, const std::string& typeName);

template <>
struct FieldTraits<Ref<GameObject>> {
    static bool Read(Ref<GameObject>& out, const nlohmann::json& j, LoadContext& ctx) {
        std::string path, component;
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (!ReadRefPath(j, ctx, path, component)) return false;
        ctx.Defer([&out, path, &ctx] {
            GameObject* target = ctx.ResolvePath(path);
            if (!target) {
                ctx.Fail("reference target not found: " + path);
                return;
            }
            out = target;
        });
        return true;
    }
    static Value ToValue(const Ref<GameObject>& r) { return Value::Text(r ? r->name : "none"); }
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(Ref<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        std::string path, component;
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (!ReadRefPath(j, ctx, path, component)) return false;
        ctx.Defer([&out, path, component, &ctx] {
            GameObject* target = ctx.ResolvePath(path);
            if (!target) {
                ctx.Fail("reference target not found: " + path);
                return;
            }
            T* c = nullptr;
            if (!component.empty()) c = dynamic_cast<T*>(FindComponentByTypeName(target, component));
            else c = target->GetComponent<T>();
            if (!c) {
                ctx.Fail("no component " + (component.empty() ? std::string("of the field's type") : component) +
                         " on " + path);
                return;
            }
            out = c;
        });
        return true;
    }
    static Value ToValue(const Ref<T>& r) { return Value::Text(r ? r->gameObject()->name : "none"); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static bool Read(std::vector<T>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Fail("expected an array, got " + j.dump());
            return false;
        }
        out.clear();
        out.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) ok = FieldTraits<T>::Read(out[i], j[i], ctx) && ok;
        return ok;
    }
    static Value ToValue(const std::vector<T>& v) { return Value::Number(static_cast<double>(v.size())); }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static bool Read(std::array<T, N>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N) {
            ctx.Fail("expected an array of " + std::to_string(N) + ", got " + j.dump());
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < N; ++i) ok = FieldTraits<T>::Read(out[i], j[i], ctx) && ok;
        return ok;
    }
    static Value ToValue(const std::array<T, N>&) { return Value::Number(static_cast<double>(N)); }
};

}  // namespace engine
