#include "engine/scene/StagedCopy.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace engine {

namespace detail {
int& LoaderBuildDepth();
}

namespace {
// While open, whatever is made takes no handle and joins no step list. Transforms in no
// scene move nothing a system watches: what they count as changes is taken back.
class Hold {
public:
    Hold(std::vector<Object*>& made, std::vector<Component*>& attached)
        : changes_(Transform::changeCount), parents_(Transform::parentChanges) {
        Object::HoldHandles(&made);
        GameObject::HoldAttachments(&attached);
        ++detail::LoaderBuildDepth();
    }
    ~Hold() {
        --detail::LoaderBuildDepth();
        GameObject::HoldAttachments(nullptr);
        Object::HoldHandles(nullptr);
        Transform::changeCount = changes_;
        Transform::parentChanges = parents_;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    uint64_t changes_, parents_;
};
}  // namespace

StagedCopy::StagedCopy(std::string templatePath) : path_(std::move(templatePath)), loader_(path_) {
    loader_.quiet_ = true;
    prepared_ = SceneLoader::PrepareAhead(path_);
    if (!prepared_) {
        failed_ = true;
        return;
    }
    // The holder never gets a handle either: it is freed with the copy or once the copy left it.
    std::vector<Object*> never;
    std::vector<Component*> none;
    Hold hold(never, none);
    holder_ = std::make_unique<GameObject>("built ahead", false);
    holder_->activeSelf_ = false;
    frames_.push_back(SceneLoader::FirstFrame(*prepared_, &holder_->transform()));
    const auto [objects, attached] = SceneLoader::CopySize(*prepared_);
    made_.reserve(objects);
    attached_.reserve(attached);
}

StagedCopy::~StagedCopy() { Discard(); }

void StagedCopy::Advance(int objects) {
    if (complete()) return;
    {
        Hold hold(made_, attached_);
        try {
            built_ += static_cast<size_t>(loader_.BuildSteps(frames_, root_, objects));
        } catch (const nlohmann::json::exception&) {
            failed_ = true;
        }
    }
    if (!loader_.ok()) failed_ = true;
    if (failed_) Discard();
    else if (complete()) Object::ReserveHandles(made_.size());
}

bool StagedCopy::Place(Transform* parent, GameObject*& root) {
    Advance(INT_MAX);
    // Instantiate would build from the template as it is now parsed and prepared.
    if (!failed_ && SceneLoader::PrepareAhead(path_) != prepared_) failed_ = true;
    if (failed_ || !root_) {
        Discard();
        return false;
    }
    // Handles and step lists as the objects would have taken them, made now and in this order.
    Object::GiveHandles(made_);
    made_.clear();
    for (Component* c : attached_) Engine::Get().OnComponentAttached(c);
    attached_.clear();
    std::unique_ptr<GameObject> copy = holder_->transform().ReleaseChild(root_);
    if (parent) parent->AdoptChild(std::move(copy));
    else SceneManager::Instance().AdoptRoot(std::move(copy));
    ++SceneLoader::preparedCopies();
    ++placedCopies();
    Ref<GameObject> placed(root_);
    root_ = nullptr;
    Discard();
    if (GameObject* g = placed.Get(); g && g->activeInHierarchy()) g->PropagateActive(true);
    root = placed.Get();
    return true;
}

uint64_t& StagedCopy::placedCopies() {
    static uint64_t placed = 0;
    return placed;
}

void StagedCopy::Discard() {
    // Nothing of it was ever called: freed without a callback, as it has no handle.
    frames_.clear();
    made_.clear();
    attached_.clear();
    root_ = nullptr;
    std::vector<Object*> none;
    std::vector<Component*> nothing;
    Hold hold(none, nothing);
    holder_.reset();
    failed_ = failed_ || !prepared_;
}

}  // namespace engine
