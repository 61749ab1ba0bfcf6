#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <vector>

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::SceneManager;

namespace {

class Shape : public Component {};
class Square : public Shape {};
class Circle : public Shape {};
// An interface outside the component tree, in front of the Component base, so a look-up by it
// is a cross cast and the Component base sits at an offset.
class Ticking {
public:
    virtual ~Ticking() = default;
    int ticks = 0;
};
class Clock : public Ticking, public Component {};

using GameObjectTest = testsupport::EngineFixture;

// What a look-up must answer while nothing is destroyed: every component dynamic_cast finds, in order.
template <class T>
std::vector<T*> Expected(const GameObject& g) {
    std::vector<T*> out;
    for (const auto& c : g.components())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void ExpectLookUps(const GameObject& g, size_t count) {
    const std::vector<T*> want = Expected<T>(g);
    ASSERT_EQ(want.size(), count);
    // Twice: the second pass answers from what the first one learnt.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(g.GetComponents<T>(), want);
        EXPECT_EQ(g.GetComponent<T>(), want.empty() ? nullptr : want.front());
    }
}

TEST_F(GameObjectTest, LookUpsByExactTypeBaseAndInterfaceMatchDynamicCast) {
    GameObject* g = SceneManager::Instance().CreateObject("g");
    g->AddComponent<Square>();
    g->AddComponent<Clock>()->ticks = 3;
    g->AddComponent<Circle>();
    g->AddComponent<Square>();
    GameObject* other = SceneManager::Instance().CreateObject("other");
    other->AddComponent<Circle>();

    ExpectLookUps<Square>(*g, 2);
    ExpectLookUps<Circle>(*g, 1);
    ExpectLookUps<Shape>(*g, 3);
    ExpectLookUps<Clock>(*g, 1);
    ExpectLookUps<Ticking>(*g, 1);
    ExpectLookUps<const Ticking>(*g, 1);
    EXPECT_EQ(g->GetComponent<Ticking>()->ticks, 3);
    ExpectLookUps<Square>(*other, 0);
    ExpectLookUps<Ticking>(*other, 0);
    ExpectLookUps<Shape>(*other, 1);
}

// Looks up its own kinds while it is being destroyed, still in the component list.
class Dying : public Square {
public:
    static inline std::vector<Shape*> seenShapes;
    static inline Dying* seenSelf = nullptr;
    void OnDestroy() override {
        seenShapes = gameObject()->GetComponents<Shape>();
        seenSelf = gameObject()->GetComponent<Dying>();
    }
};

TEST_F(GameObjectTest, ComponentBeingDestroyedIsNotFound) {
    GameObject* g = SceneManager::Instance().CreateObject("g");
    auto* dying = g->AddComponent<Dying>();
    auto* square = g->AddComponent<Square>();
    ExpectLookUps<Shape>(*g, 2);
    ExpectLookUps<Dying>(*g, 1);
    Dying::seenShapes.clear();
    Dying::seenSelf = dying;
    Engine::Get().Destroy(dying);
    Frames(1);
    EXPECT_EQ(Dying::seenShapes, std::vector<Shape*>{square});
    EXPECT_EQ(Dying::seenSelf, nullptr);
    EXPECT_EQ(g->GetComponent<Square>(), square);
    EXPECT_EQ(g->GetComponent<Dying>(), nullptr);
}

}  // namespace
