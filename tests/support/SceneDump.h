#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace testsupport {

// An object and its subtree as text: names, tags, layers, active flags and every reflected
// field of every component (references as the names they point at), children in order.
inline void DumpObject(const engine::GameObject& g, std::string& out, int depth = 0) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + g.name + " tag=" + g.tag + " layer=" +
           std::to_string(g.layer) + (g.activeSelf() ? " on" : " off") + (g.activeInHierarchy() ? "" : " hidden") + "\n";
    for (const auto& c : g.components()) {
        out += std::string(static_cast<size_t>(depth) * 2 + 1, ' ') + c->typeName() +
               (c->enabled() ? "" : " disabled") + (c->isActiveAndEnabled() ? "" : " idle") + ":";
        for (const engine::TypeInfo* t = c->typeInfo(); t; t = t->base)
            for (const auto& f : t->fields) out += " " + f.name + "=" + f.get(*c).ToString();
        out += "\n";
    }
    for (const auto& child : g.transform().childrenStorage()) DumpObject(*child, out, depth + 1);
}

inline std::string Dump(const engine::GameObject* g) {
    std::string out;
    if (g) DumpObject(*g, out);
    return out;
}

}  // namespace testsupport
