#pragma once

#include "engine/core/Component.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class GameObject;
class StagedCopy;
class Transform;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class SaveController;

// Lays the endless track (or, with decorParts, the scenery) ahead of the hero: one piece per
// physics step up to activePartsNumber, each next template drawn at random, the gap widening
// with the level's bands; the oldest piece goes once the hero is far enough past it.
class SpawnPlatforms : public engine::Component {
public:
    engine::TemplateRef first;
    engine::TemplateRef second;
    // Front is the next template to place; the one behind it is needed for the spacing.
    std::vector<engine::TemplateRef> piecesQueue;
    std::vector<engine::TemplateRef> levelPieces;
    bool levelstarted = false;
    std::vector<engine::Ref<engine::GameObject>> activeParts;
    int32_t activePartCount = 0;
    float distance = 0.0f;
    glm::vec3 nextPosition{0.0f};
    bool remove = false;
    // Empty until the first removal: the template `first` is measured until then.
    engine::Ref<engine::Transform> firstActive;
    float distanceTraveled = 0.0f;
    engine::Ref<engine::Transform> player;
    int32_t activePartsNumber = 0;
    float distanceBetweenParts = 0.0f;
    int32_t currentLevel = 1;
    int32_t indexForDistance = 0;
    bool stopChangeDistance = false;
    bool decorParts = false;
    engine::Ref<SaveController> saveController;
    int32_t lastPrefab = 0;

    static void Reflect(engine::TypeBuilder<SpawnPlatforms>& t);

    SpawnPlatforms();
    ~SpawnPlatforms() override;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    // Scene objects of the next piece's copy built so far, ahead of its placement (tests, benchmarks).
    size_t builtAhead() const;
    // The roots of the copies built ahead in full, in no scene; one placed becomes a child of
    // this object as it stands.
    std::vector<engine::GameObject*> copiesBuiltAhead() const;

private:
    void GenerateLevel();
    void DeleteLevelPiece();
    void CalculatingNewDistanceBetweenPart(float d);
    void EnqueueRandomPiece();
    float FirstActiveX() const;
    // The PrefabSize length of a template not yet built.
    int32_t LengthOf(const engine::TemplateRef& piece);
    void Prepare(const engine::TemplateRef& piece);
    void PrepareTemplates();
    engine::StagedCopy* ReadyCopy(const std::string& path) const;
    std::unique_ptr<engine::StagedCopy> TakeReady(const std::string& path);
    // Builds part of a copy out of sight, so that placing it costs less.
    void BuildAhead();

    // Local x of the template `first`, measured until the first removal, and its path.
    float firstTemplateX_ = 0.0f;
    std::string measuredFirst_;
    bool firstMeasured_ = false;
    bool removedOnce_ = false;
    bool noPiecesLogged_ = false;
    std::map<std::string, int32_t> pieceInfo_;
    std::vector<std::string> pinned_;
    // Copies built ahead, out of sight, at most one a template but for first and second; each
    // placement takes the one of its template.
    std::vector<std::unique_ptr<engine::StagedCopy>> ready_;
    // Set when BuildAhead found a finished copy for every piece it looks at, with the sizes of
    // the queue and of levelPieces then; cleared when a copy is taken or the queue moves.
    bool allBuilt_ = false;
    std::pair<size_t, size_t> allBuiltSizes_{0, 0};
};

}  // namespace game
