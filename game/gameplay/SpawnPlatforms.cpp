#include "game/gameplay/SpawnPlatforms.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonNumber.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StagedCopy.h"
#include "game/gameplay/LevelsSettings.h"
#include "game/gameplay/PrefabSize.h"
#include "game/shell/GameController.h"
#include "game/shell/SaveController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <string>

namespace game {

using engine::GameObject;
using engine::Log;

namespace {

constexpr float kTrackRemovalDistance = 200.0f;
constexpr float kDecorRemovalDistance = 1000.0f;
// Scene objects of the next piece built ahead per physics step: the largest stage piece (about
// 200) is ready in 9 steps, and once the track is full a piece is placed every 300 or so.
constexpr int kObjectsAheadPerStep = 24;
// Templates that are instances of templates, this deep at most.
constexpr int kMaxTemplateChain = 8;

template <class Table>
const typename Table::value_type* RowOf(const Table& table, int32_t level) {
    if (level < 0 || static_cast<size_t>(level) >= table.size()) return nullptr;
    return &table[static_cast<size_t>(level)];
}

// What the spawner needs of a template before it is built: its PrefabSize length and the
// local x it would be built at.
struct PieceInfo {
    bool found = false;
    bool sized = false;
    int32_t length = 0;
    float x = 0.0f;
};

void ReadLength(const nlohmann::json& fields, PieceInfo& info) {
    if (!fields.is_object()) return;
    info.sized = true;
    if (auto it = fields.find("length"); it != fields.end() && it->is_number()) engine::NumberFits(*it, info.length);
}

void ReadX(const nlohmann::json& transform, PieceInfo& info) {
    if (!transform.is_object()) return;
    auto it = transform.find("position");
    if (it != transform.end() && it->is_array() && !it->empty() && (*it)[0].is_number()) engine::NumberFits((*it)[0], info.x);
}

PieceInfo ReadPiece(const std::string& path, int depth = 0) {
    PieceInfo info;
    const nlohmann::json* j = depth < kMaxTemplateChain ? engine::SceneLoader::LoadTemplateJson(path) : nullptr;
    if (!j) return info;
    if (auto base = j->find("template"); base != j->end() && base->is_string()) {
        info = ReadPiece(base->get<std::string>(), depth + 1);
        if (!info.found) return info;
    } else if (auto comps = j->find("components"); comps != j->end() && comps->is_array()) {
        for (const auto& c : *comps)
            if (c.is_object() && c.contains("type") && c["type"] == "PrefabSize") ReadLength(c, info);
    }
    info.found = true;
    if (auto t = j->find("transform"); t != j->end()) ReadX(*t, info);
    if (auto o = j->find("overrides"); o != j->end() && o->is_object()) {
        if (auto root = o->find(""); root != o->end() && root->is_object()) {
            if (auto size = root->find("PrefabSize"); size != root->end()) ReadLength(*size, info);
            if (auto t = root->find("transform"); t != root->end()) ReadX(*t, info);
        }
    }
    return info;
}

}  // namespace

void SpawnPlatforms::Reflect(engine::TypeBuilder<SpawnPlatforms>& t) {
    t.Field("first", &SpawnPlatforms::first);
    t.Field("second", &SpawnPlatforms::second);
    t.Field("piecesQueue", &SpawnPlatforms::piecesQueue);
    t.Field("levelPieces", &SpawnPlatforms::levelPieces);
    t.Field("levelstarted", &SpawnPlatforms::levelstarted);
    t.Field("activeParts", &SpawnPlatforms::activeParts);
    t.Field("activePartCount", &SpawnPlatforms::activePartCount);
    t.Field("distance", &SpawnPlatforms::distance);
    t.Field("nextPosition", &SpawnPlatforms::nextPosition);
    t.Field("remove", &SpawnPlatforms::remove);
    t.Field("firstActive", &SpawnPlatforms::firstActive);
    t.Field("distanceTraveled", &SpawnPlatforms::distanceTraveled);
    t.Field("player", &SpawnPlatforms::player);
    t.Field("activePartsNumber", &SpawnPlatforms::activePartsNumber);
    t.Field("distanceBetweenParts", &SpawnPlatforms::distanceBetweenParts);
    t.Field("currentLevel", &SpawnPlatforms::currentLevel);
    t.Field("indexForDistance", &SpawnPlatforms::indexForDistance);
    t.Field("stopChangeDistance", &SpawnPlatforms::stopChangeDistance);
    t.Field("decorParts", &SpawnPlatforms::decorParts);
    t.Field("saveController", &SpawnPlatforms::saveController);
    t.Field("lastPrefab", &SpawnPlatforms::lastPrefab);
}

SpawnPlatforms::SpawnPlatforms() = default;
SpawnPlatforms::~SpawnPlatforms() = default;

void SpawnPlatforms::Awake() {
    // While the stage loads: `first`, `second` and a copy of every template are built, so that
    // the fill, a piece a step from the first running frame on, places ready-made copies.
    PrepareTemplates();
    std::vector<const engine::TemplateRef*> pieces{&first, &second};
    for (const engine::TemplateRef& piece : levelPieces)
        if (std::none_of(pieces.begin() + 2, pieces.end(), [&](const auto* p) { return p->path == piece.path; }))
            pieces.push_back(&piece);
    for (const engine::TemplateRef* piece : pieces) {
        if (piece->path.empty()) continue;
        auto copy = std::make_unique<engine::StagedCopy>(piece->path);
        copy->Advance(INT_MAX);
        ready_.push_back(std::move(copy));
    }
}

void SpawnPlatforms::Start() {
    if (GameController* gc = GameController::current.Get()) saveController = gc->GetSaveController();
    if (SaveController* save = saveController.Get()) currentLevel = save->currentLevel;
    stopChangeDistance = false;
    if (!RowOf(LevelsSettings::speedChangeDistances, currentLevel) ||
        !RowOf(LevelsSettings::distanceChangeBetweenPlatformsValues, currentLevel))
        Log::Error("{}: no gap table for level {}; the gap stays {}", ToString(), currentLevel, distanceBetweenParts);

    piecesQueue.push_back(first);
    piecesQueue.push_back(second);
    allBuilt_ = false;
    // Templates set after Awake are prepared here.
    PrepareTemplates();
    levelstarted = true;
}

void SpawnPlatforms::PrepareTemplates() {
    // Parsed and measured once and kept parsed while the track runs, so that no track frame
    // reads a template file. Pinned, `first` measures the same until it is set to another.
    if (!firstMeasured_ || first.path != measuredFirst_) {
        firstTemplateX_ = ReadPiece(first.path).x;
        measuredFirst_ = first.path;
        firstMeasured_ = true;
    }
    for (const engine::TemplateRef* piece : {&first, &second}) Prepare(*piece);
    for (const engine::TemplateRef& piece : levelPieces) Prepare(piece);
}

void SpawnPlatforms::FixedUpdate() {
    if (!levelstarted) return;
    const size_t placed = activeParts.size();
    GenerateLevel();
    const bool placing = activeParts.size() > placed;
    if (remove) DeleteLevelPiece();
    // A step that placed a piece into a full track has its work; while the track fills, every
    // step places one and builds on.
    if (!placing || activePartCount < activePartsNumber) BuildAhead();

    const engine::Transform* hero = player.Get();
    if (!hero || (removedOnce_ && !firstActive)) return;
    distanceTraveled = hero->position().x - FirstActiveX();
    if (distanceTraveled > (decorParts ? kDecorRemovalDistance : kTrackRemovalDistance)) remove = true;
}

float SpawnPlatforms::FirstActiveX() const {
    if (const engine::Transform* oldest = firstActive.Get()) return oldest->localPosition().x;
    return firstTemplateX_;
}

int32_t SpawnPlatforms::LengthOf(const engine::TemplateRef& piece) {
    auto it = pieceInfo_.find(piece.path);
    if (it == pieceInfo_.end()) {
        const PieceInfo info = ReadPiece(piece.path);
        if (info.found && !info.sized) Log::Error("{}: template {} has no PrefabSize; its length counts as 0", ToString(), piece.path);
        it = pieceInfo_.emplace(piece.path, info.length).first;
    }
    return it->second;
}

void SpawnPlatforms::Prepare(const engine::TemplateRef& piece) {
    if (piece.path.empty() || std::find(pinned_.begin(), pinned_.end(), piece.path) != pinned_.end()) return;
    engine::SceneLoader::PinTemplate(piece.path);
    pinned_.push_back(piece.path);
    LengthOf(piece);
}

void SpawnPlatforms::BuildAhead() {
    // Nothing to build until a copy is taken or the queue moves. A list changed from outside
    // in place at most costs a placement its copy built ahead: it is then built as it goes.
    if (allBuilt_ && allBuiltSizes_ == std::pair{piecesQueue.size(), levelPieces.size()}) return;
    allBuilt_ = false;
    // The next piece first, then the one after it (both drawn already), then a copy of every
    // template, so that whichever is drawn is ready.
    const auto wanted = [this](const std::string& path) {
        if (path.empty()) return false;
        engine::StagedCopy* copy = ReadyCopy(path);
        if (copy && copy->complete()) return false;
        if (!copy) copy = ready_.emplace_back(std::make_unique<engine::StagedCopy>(path)).get();
        copy->Advance(kObjectsAheadPerStep);
        return true;
    };
    for (const engine::TemplateRef& piece : piecesQueue)
        if (wanted(piece.path)) return;
    for (const engine::TemplateRef& piece : levelPieces)
        if (wanted(piece.path)) return;
    allBuilt_ = true;
    allBuiltSizes_ = {piecesQueue.size(), levelPieces.size()};
}

engine::StagedCopy* SpawnPlatforms::ReadyCopy(const std::string& path) const {
    const auto it = std::find_if(ready_.begin(), ready_.end(), [&](const auto& c) { return c->path() == path; });
    return it == ready_.end() ? nullptr : it->get();
}

std::unique_ptr<engine::StagedCopy> SpawnPlatforms::TakeReady(const std::string& path) {
    const auto it = std::find_if(ready_.begin(), ready_.end(), [&](const auto& c) { return c->path() == path; });
    if (it == ready_.end()) return nullptr;
    std::unique_ptr<engine::StagedCopy> copy = std::move(*it);
    ready_.erase(it);
    allBuilt_ = false;
    return copy;
}

size_t SpawnPlatforms::builtAhead() const {
    const engine::StagedCopy* next = piecesQueue.empty() ? nullptr : ReadyCopy(piecesQueue.front().path);
    return next ? next->built() : 0;
}

std::vector<GameObject*> SpawnPlatforms::copiesBuiltAhead() const {
    std::vector<GameObject*> roots;
    for (const auto& copy : ready_)
        if (copy->complete() && copy->root()) roots.push_back(copy->root());
    return roots;
}

void SpawnPlatforms::OnDestroy() {
    ready_.clear();
    allBuilt_ = false;
    for (const std::string& path : pinned_) engine::SceneLoader::UnpinTemplate(path);
    pinned_.clear();
}

void SpawnPlatforms::GenerateLevel() {
    if (activePartCount >= activePartsNumber || piecesQueue.empty()) return;

    const engine::TemplateRef piece = piecesQueue.front();
    piecesQueue.erase(piecesQueue.begin());
    allBuilt_ = false;
    // A missing or broken template is logged by the loader; the track goes on without it.
    GameObject* copy = nullptr;
    const std::unique_ptr<engine::StagedCopy> ahead = TakeReady(piece.path);
    if (!ahead || !ahead->Place(transform(), copy))
        copy = engine::SceneManager::Instance().Instantiate(piece, transform());
    if (!copy) {
        EnqueueRandomPiece();
        return;
    }
    activeParts.emplace_back(copy);

    if (!stopChangeDistance) CalculatingNewDistanceBetweenPart(nextPosition.x);
    const PrefabSize* size = copy->GetComponent<PrefabSize>();
    const int32_t copyLength = size ? size->length : LengthOf(piece);
    const int32_t nextLength = piecesQueue.empty() ? 0 : LengthOf(piecesQueue.front());
    distance = distanceBetweenParts + static_cast<float>(copyLength + nextLength);

    copy->transform().SetLocalPosition(nextPosition);
    ++activePartCount;
    nextPosition.x += distance;
    EnqueueRandomPiece();
}

void SpawnPlatforms::EnqueueRandomPiece() {
    const int count = static_cast<int>(levelPieces.size());
    if (count == 0) {
        if (!noPiecesLogged_) Log::Error("{}: no level pieces to draw from", ToString());
        noPiecesLogged_ = true;
        return;
    }
    int b = engine::Random::Range(0, count);
    // With a single template there is nothing else to draw: it follows itself.
    while (count > 1 && b == lastPrefab) b = engine::Random::Range(0, count);
    lastPrefab = b;
    piecesQueue.push_back(levelPieces[static_cast<size_t>(b)]);
}

void SpawnPlatforms::CalculatingNewDistanceBetweenPart(float d) {
    const auto* bands = RowOf(LevelsSettings::speedChangeDistances, currentLevel);
    const auto* gaps = RowOf(LevelsSettings::distanceChangeBetweenPlatformsValues, currentLevel);
    if (!bands || !gaps) return;
    if (indexForDistance < 0 || indexForDistance + 1 >= LevelsSettings::kColumns) {
        stopChangeDistance = true;
        return;
    }
    const auto i = static_cast<size_t>(indexForDistance);
    const bool holds = static_cast<float>((*bands)[i]) <= d && d < static_cast<float>((*bands)[i + 1]);
    if (!holds) ++indexForDistance;
    distanceBetweenParts += (*gaps)[static_cast<size_t>(indexForDistance)];
    if (indexForDistance >= LevelsSettings::kColumns - 1) stopChangeDistance = true;
}

void SpawnPlatforms::DeleteLevelPiece() {
    --activePartCount;
    if (!activeParts.empty()) {
        GameObject* oldest = activeParts.front().Get();
        activeParts.erase(activeParts.begin());
        if (oldest) engine::Engine::Get().Destroy(oldest);
    }
    GameObject* next = activeParts.empty() ? nullptr : activeParts.front().Get();
    firstActive = next ? &next->transform() : nullptr;
    removedOnce_ = true;
    remove = false;
}

}  // namespace game
