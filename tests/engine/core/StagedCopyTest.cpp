// A template copy built ahead, out of the scene, and placed later against one instantiated at
// the moment of placing: the same objects, handles, step order and lifecycle order.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/StagedCopy.h"
#include "support/EngineFixture.h"
#include "support/SceneDump.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::SceneManager;
using engine::StagedCopy;

namespace {

// Journals its lifecycle and steps as "label:Call"; counts the live ones.
class Journal : public engine::Component {
public:
    static inline std::vector<std::string> entries;
    static inline int live = 0;
    std::string label = "j";
    static void Reflect(engine::TypeBuilder<Journal>& t) { t.Field("label", &Journal::label); }
    Journal() { ++live; }
    ~Journal() override { --live; }
    void Awake() override { entries.push_back(label + ":Awake"); }
    void OnEnable() override { entries.push_back(label + ":OnEnable"); }
    void Start() override { entries.push_back(label + ":Start"); }
    void FixedUpdate() override { entries.push_back(label + ":FixedUpdate"); }
    void Update() override { entries.push_back(label + ":Update"); }
    void OnDisable() override { entries.push_back(label + ":OnDisable"); }
};

class StagedCopyTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::TypeRegistry::Instance().Register<Journal>("Journal");
        saved_ = engine::AssetFiles::roots();
        folder_ = dataDir / "templates";
        std::vector<std::filesystem::path> roots{folder_};
        roots.insert(roots.end(), saved_.begin(), saved_.end());
        engine::AssetFiles::SetRoots(roots);
        Journal::entries.clear();
        Write("S/Part", R"({"name": "Part", "components": [{"type": "Journal", "label": "part"}],
            "children": [{"name": "Knob", "components": [{"type": "Journal", "label": "knob"}]}]})");
        Write("S/Piece", R"({"name": "Piece", "tag": "Track", "components": [{"type": "Journal", "label": "root"}],
            "children": [
              {"name": "A", "transform": {"position": [1, 2, 3]}, "components": [{"type": "Journal", "label": "a"}],
               "children": [{"name": "A1", "components": [{"type": "Journal", "label": "a1"}, {"type": "Journal", "label": "a2"}]}]},
              {"template": "S/Part", "name": "P", "overrides": {"Knob": {"Journal": {"label": "knob2"}}},
               "children": [{"name": "Under", "components": [{"type": "Journal", "label": "under"}]}]},
              {"name": "Off", "active": false, "components": [{"type": "Journal", "label": "off"}]},
              {"name": "Idle", "components": [{"type": "Journal", "label": "idle", "enabled": false}]}]})");
    }
    void TearDown() override {
        engine::AssetFiles::SetRoots(saved_);
        engine::SceneLoader::ClearCache();
        EngineFixture::TearDown();
    }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((folder_ / path).parent_path());
        std::ofstream(folder_ / (path + ".json")) << text;
    }
    // The handles of a copy, parents first, each object's before its components'.
    static std::vector<engine::Handle> Handles(const engine::GameObject* g) {
        std::vector<engine::Handle> out;
        g->VisitSubtree([&](engine::GameObject& o) {
            out.push_back(o.handle());
            for (const auto& c : o.components()) out.push_back(c->handle());
        });
        return out;
    }
    static size_t InUse(const engine::detail::SlotTable& t = engine::detail::slotTable) {
        return static_cast<size_t>(std::count_if(t.slots.begin(), t.slots.end(), [](const auto& s) { return s.target; }));
    }
    struct Seen {
        std::string dump;
        std::vector<engine::Handle> handles;
        std::vector<std::string> journal;
    };
    Seen Look(engine::GameObject* copy) {
        Seen s{testsupport::Dump(copy), Handles(copy), {}};
        // The first frame after: Start, then the fixed step and Update in step-list order.
        Frames(1, 0.02f);
        s.journal = Journal::entries;
        return s;
    }
    std::vector<std::filesystem::path> saved_;
    std::filesystem::path folder_;
};

TEST_F(StagedCopyTest, APlacedCopyIsTheOneInstantiateMakesAtThatMoment) {
    auto& scenes = SceneManager::Instance();
    engine::Transform* spawner = &scenes.CreateObject("Spawner")->transform();
    scenes.CreateObject("Before")->AddComponent<Journal>()->label = "before";
    // Freed slots, so that handles come from the free list as well as from new slots.
    for (int i = 0; i < 5; ++i) scenes.CreateObject("Gone" + std::to_string(i));
    for (int i = 0; i < 5; i += 2) engine::Engine::Get().DestroyImmediate(scenes.Find("Gone" + std::to_string(i)));
    Frames(1, 0.02f);
    ASSERT_TRUE(scenes.Instantiate("S/Piece"));  // parsed and prepared
    engine::Engine::Get().DestroyImmediate(scenes.Find("Piece"));
    Frames(2, 0.02f);
    const engine::detail::SlotTable start = engine::detail::slotTable;

    // At once: others make objects and free one, then the piece is built in place.
    Journal::entries.clear();
    scenes.CreateObject("Later")->AddComponent<Journal>()->label = "later";
    engine::Engine::Get().DestroyImmediate(scenes.CreateObject("Meanwhile"));
    const Seen atOnce = Look(scenes.Instantiate("S/Piece", spawner));
    ASSERT_FALSE(atOnce.dump.empty());
    engine::Engine::Get().DestroyImmediate(scenes.Find("Piece"));
    engine::Engine::Get().DestroyImmediate(scenes.Find("Later"));
    Frames(2, 0.02f);
    // Back to where the world stood, the same objects alive: the stale step entries are gone.
    engine::detail::slotTable = start;

    // Ahead: the same, with the copy built in slices around it.
    Journal::entries.clear();
    StagedCopy ahead("S/Piece");
    ahead.Advance(2);
    scenes.CreateObject("Later")->AddComponent<Journal>()->label = "later";
    engine::GameObject* meanwhile = scenes.CreateObject("Meanwhile");
    ahead.Advance(3);
    engine::Engine::Get().DestroyImmediate(meanwhile);
    ahead.Advance(1);
    EXPECT_FALSE(ahead.complete());
    EXPECT_EQ(ahead.built(), 6u);
    // Unseen while it is built: no lifecycle call, no handle, not in the scene.
    EXPECT_EQ(Journal::entries, (std::vector<std::string>{"j:Awake", "j:OnEnable"}));
    // Only "Later" took slots: its object, transform and journal.
    EXPECT_EQ(InUse(), InUse(start) + 3);
    EXPECT_EQ(scenes.FindAny("A1"), nullptr);
    EXPECT_EQ(spawner->childCount(), 0);

    engine::GameObject* placed = nullptr;
    const uint64_t before = StagedCopy::placedCopies();
    ASSERT_TRUE(ahead.Place(spawner, placed));
    EXPECT_EQ(StagedCopy::placedCopies(), before + 1);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().parent(), spawner);
    const Seen built = Look(placed);
    EXPECT_EQ(built.dump, atOnce.dump);
    EXPECT_EQ(built.journal, atOnce.journal);
    ASSERT_EQ(built.handles.size(), atOnce.handles.size());
    for (size_t i = 0; i < built.handles.size(); ++i) {
        EXPECT_EQ(built.handles[i].slot, atOnce.handles[i].slot) << i;
        EXPECT_EQ(built.handles[i].gen, atOnce.handles[i].gen) << i;
    }
    // What the journal holds is what it says: the piece steps after what was made before it.
    EXPECT_EQ(built.journal[2], "root:Awake");
    EXPECT_LT(std::find(built.journal.begin(), built.journal.end(), "later:FixedUpdate"),
              std::find(built.journal.begin(), built.journal.end(), "a:FixedUpdate"));
    EXPECT_NE(std::find(built.journal.begin(), built.journal.end(), "knob2:OnEnable"), built.journal.end());
    EXPECT_EQ(std::find(built.journal.begin(), built.journal.end(), "off:Awake"), built.journal.end());
    EXPECT_EQ(std::find(built.journal.begin(), built.journal.end(), "idle:OnEnable"), built.journal.end());
}

TEST_F(StagedCopyTest, AHalfBuiltCopyThatGoesLeavesNothing) {
    engine::Engine::Get().DestroyImmediate(SceneManager::Instance().Instantiate("S/Piece"));  // parsed
    Journal::entries.clear();
    const int liveBefore = Journal::live;
    {
        StagedCopy ahead("S/Piece");
        ahead.Advance(4);
        EXPECT_GT(Journal::live, liveBefore);
    }
    EXPECT_EQ(Journal::live, liveBefore);
    EXPECT_TRUE(Journal::entries.empty());
    EXPECT_EQ(SceneManager::Instance().FindAny("A"), nullptr);
    Frames(2, 0.02f);
    EXPECT_TRUE(Journal::entries.empty());
}

TEST_F(StagedCopyTest, TemplatesThatCouldComeOutOtherwiseAreBuiltInPlace) {
    // Each would differ when built ahead: a reference resolved, Awake run while it is built, a
    // UI rect laid out under its parent, or an error logged before its time.
    const char* cases[] = {
        R"({"name": "R", "children": [{"name": "C", "components": [{"type": "Journal", "label": {"ref": "R"}}]}]})",
        R"({"name": "R", "children": [{"name": "C", "active": true}]})",
        R"({"name": "R", "components": [{"type": "Journal", "enabled": true}]})",
        R"({"name": "R", "children": [{"template": "S/Part", "overrides": {"Knob": {"active": true}}}]})",
        R"({"name": "R", "rect": {}})",
        R"({"name": "R", "components": [{"type": "Journal", "nosuchfield": 1}]})",
        R"({"name": "R", "children": [{"template": "S/Missing"}]})",
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i]);
        const std::string path = "S/Case" + std::to_string(i);
        Write(path, cases[i]);
        engine::Log::ClearCapture();
        ASSERT_TRUE(engine::SceneLoader::LoadTemplateJson(path));
        const size_t logged = engine::Log::Captured().size();
        StagedCopy ahead(path);
        ahead.Advance(100);
        EXPECT_EQ(engine::Log::Captured().size(), logged);
        engine::GameObject* placed = nullptr;
        EXPECT_FALSE(ahead.Place(nullptr, placed));
        EXPECT_EQ(placed, nullptr);
        EXPECT_EQ(SceneManager::Instance().FindAny("R"), nullptr);
        EXPECT_EQ(engine::Log::Captured().size(), logged);
    }
    // The template read again since (other asset folders): the copy is of what it was.
    {
        StagedCopy ahead("S/Part");
        ahead.Advance(100);
        ASSERT_TRUE(ahead.complete());
        engine::AssetFiles::SetRoots(engine::AssetFiles::roots());
        ASSERT_TRUE(SceneManager::Instance().TemplateExists("S/Part"));
        engine::GameObject* placed = nullptr;
        EXPECT_FALSE(ahead.Place(nullptr, placed));
    }
    // Not parsed yet: nothing is read ahead.
    StagedCopy unread("S/NeverLoaded");
    engine::GameObject* placed = nullptr;
    EXPECT_FALSE(unread.Place(nullptr, placed));
}

TEST_F(StagedCopyTest, ReleasedTemplatesAreFreedOverFramesAndAHalfBuiltCopyKeepsWhatItReads) {
    engine::SceneLoader::PinTemplate("S/Piece");
    StagedCopy ahead("S/Piece");
    ahead.Advance(2);
    ASSERT_FALSE(ahead.complete());
    engine::SceneLoader::UnpinTemplate("S/Piece");
    engine::SceneLoader::ClearCache();
    EXPECT_GT(engine::SceneLoader::releasedTemplates(), 0u);
    Frames(20);
    EXPECT_EQ(engine::SceneLoader::releasedTemplates(), 0u);
    // It finishes from the template it began with, which is no longer the one Instantiate reads.
    ahead.Advance(100);
    EXPECT_TRUE(ahead.complete());
    engine::GameObject* placed = nullptr;
    EXPECT_FALSE(ahead.Place(nullptr, placed));
    EXPECT_EQ(SceneManager::Instance().FindAny("Piece"), nullptr);
}

}  // namespace
