/*
 * Checks component look-up on a game object against a plain dynamic_cast scan, and checks when the
 * global tree change count moves. The look-up tests build objects through the scene manager and
 * compare both getters with the scan. The destroy test looks up from inside OnDestroy and carries
 * its findings out in static members, because the component is gone by the time the test reads
 * them. The change-count test runs a table of changes, each on a fresh root and child, and
 * compares the counter before and after.
 */
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using engine::Component;
using engine::Engine;
using engine::GameObject;
using engine::SceneManager;

namespace {

// Two leaves under one base: a look-up by Shape must gather different exact types, while a look-up
// by Square must leave Circle out.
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
    // The count is also given by hand, so a scan and a look-up that are both wrongly empty cannot
    // pass by agreeing with each other.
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
    // The value is read back through a Ticking pointer below, which shows that the look-up
    // returned the adjusted address and not that of the Component base.
    g->AddComponent<Clock>()->ticks = 3;
    g->AddComponent<Circle>();
    g->AddComponent<Square>();
    GameObject* other = SceneManager::Instance().CreateObject("other");
    other->AddComponent<Circle>();

    // g holds Square, Clock, Circle, Square: two exact Squares, and three Shapes because Clock is
    // not one.
    ExpectLookUps<Square>(*g, 2);
    ExpectLookUps<Circle>(*g, 1);
    ExpectLookUps<Shape>(*g, 3);
    ExpectLookUps<Clock>(*g, 1);
    ExpectLookUps<Ticking>(*g, 1);
    ExpectLookUps<const Ticking>(*g, 1);
    EXPECT_EQ(g->GetComponent<Ticking>()->ticks, 3);
    // The same types are now asked of an object with a single Circle, so an answer learnt on g
    // must not be given for this one.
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
    // Starts as a live pointer, so the null checked below can only come from a look-up made inside
    // OnDestroy.
    Dying::seenSelf = dying;
    // Destroy only queues the component; its OnDestroy runs at the end of the frame that follows.
    Engine::Get().Destroy(dying);
    Frames(1);
    EXPECT_EQ(Dying::seenShapes, std::vector<Shape*>{square});
    EXPECT_EQ(Dying::seenSelf, nullptr);
    // Dying is a Square too and was added first, so the first match has to move on to the plain
    // one.
    EXPECT_EQ(g->GetComponent<Square>(), square);
    EXPECT_EQ(g->GetComponent<Dying>(), nullptr);
}

TEST_F(GameObjectTest, TreeChangeCountMovesForWhatAWalkOfTheSceneSees) {
    auto& scene = SceneManager::Instance();
    struct Case {
        std::string name;
        std::function<void(GameObject& root, GameObject& child)> change;
        bool moves;
    };
    const Case cases[] = {
        {"an object is made in the scene", [&](GameObject& root, GameObject&) { scene.CreateObject("new", &root.transform()); }, true},
        {"a root is made", [&](GameObject&, GameObject&) { scene.CreateObject("new root"); }, true},
        {"an object turns inactive", [](GameObject&, GameObject& child) { child.SetActive(false); }, true},
        {"an object is set active as it was", [](GameObject&, GameObject& child) { child.SetActive(true); }, false},
        {"an object moves to another parent", [](GameObject&, GameObject& child) { child.transform().SetParent(nullptr); }, true},
        {"an object changes its place among its siblings",
         [&](GameObject& root, GameObject& child) {
             // Making the sibling moves the count by itself, so a second reading is taken right
             // before the reorder. Without it the outer check would pass even if SetAsLastSibling
             // counted nothing.
             scene.CreateObject("sibling", &root.transform());
             const uint64_t before = GameObject::treeChanges();
             child.transform().SetAsLastSibling();
             EXPECT_NE(GameObject::treeChanges(), before);
         },
         true},
        {"a component is added", [](GameObject&, GameObject& child) { child.AddComponent<Square>(); }, true},
        {"a component is destroyed",
         [](GameObject&, GameObject& child) {
             // Adding the component already counts, hence the inner reading around the destroy
             // alone.
             auto* square = child.AddComponent<Square>();
             const uint64_t before = GameObject::treeChanges();
             Engine::Get().DestroyImmediate(square);
             EXPECT_NE(GameObject::treeChanges(), before);
         },
         true},
        {"an object is destroyed", [](GameObject&, GameObject& child) { Engine::Get().DestroyImmediate(&child); }, true},
        {"an object is only moved", [](GameObject&, GameObject& child) { child.transform().SetPosition({1, 2, 3}); }, false},
        {"objects are built outside every scene",
         [](GameObject&, GameObject&) {
             // Neither object is handed to the scene. The holder owns the part and dies with the
             // lambda, so building, switching off, adopting and destroying must all leave the
             // count alone.
             auto holder = std::make_unique<GameObject>("holder", false);
             auto part = std::make_unique<GameObject>("part", false);
             part->AddComponent<Square>();
             part->SetActive(false);
             holder->transform().AdoptChild(std::move(part));
         },
         false},
        {"a tree built outside joins the scene",
         [&](GameObject& root, GameObject&) {
             auto holder = std::make_unique<GameObject>("holder", false);
             holder->transform().AdoptChild(std::make_unique<GameObject>("part", false));
             // Read after the tree is complete, so the inner check covers just the moment of
             // joining.
             const uint64_t before = GameObject::treeChanges();
             root.transform().AdoptChild(std::move(holder));
             EXPECT_NE(GameObject::treeChanges(), before);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* root = scene.CreateObject("root");
        GameObject* child = scene.CreateObject("child", &root->transform());
        EXPECT_TRUE(child->inScene());
        const uint64_t before = GameObject::treeChanges();
        c.change(*root, *child);
        // Only a difference is asked for, not its size: one change may move the count by more than
        // one.
        EXPECT_EQ(GameObject::treeChanges() != before, c.moves);
        // Objects outside the root's subtree, such as "new root" or the child moved to no parent,
        // stay in the scene. Later cases work through their own pointers, so leftovers do not
        // disturb them.
        Engine::Get().DestroyImmediate(root);
    }
    // Gone from the scene: no longer in it.
    auto loose = scene.ReleaseRoot(scene.CreateObject("loose"));
    EXPECT_FALSE(loose->inScene());
}

}  // namespace
