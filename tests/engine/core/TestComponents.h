/*
 * Provides a component that turns lifecycle order into strings a test can compare, with each
 * callback appending to one static journal. The journal is shared by all instances and outlives
 * them, so tests should clear it first and use distinct labels to tell instances apart.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace testsupport {

// Records its lifecycle calls into a shared journal as "name:Call".
class Recorder : public engine::Component {
public:
    static inline std::vector<std::string> journal;
    std::string label = "r";

    void Awake() override { journal.push_back(label + ":Awake"); }
    void OnEnable() override { journal.push_back(label + ":OnEnable"); }
    void Start() override { journal.push_back(label + ":Start"); }
    void Update() override { journal.push_back(label + ":Update"); }
    void FixedUpdate() override { journal.push_back(label + ":FixedUpdate"); }
    void LateUpdate() override { journal.push_back(label + ":LateUpdate"); }
    void OnDisable() override { journal.push_back(label + ":OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ":OnDestroy"); }
};

}  // namespace testsupport
