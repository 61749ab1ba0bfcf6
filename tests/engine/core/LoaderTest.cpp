/*
 * Checks how the scene loader turns JSON into objects, and what it logs when the JSON is wrong.
 * One group loads named scenes and reads back fields, references and log lines; another builds
 * from malformed texts and expects an error while the rest still loads. The last fixture writes
 * its own template files and compares copies made from the prepared form with copies built from
 * JSON, by their dump and their log. The captured log, the asset roots and the prepared-template
 * switch are global, so tests clear the log before a run and that fixture puts the other two back.
 */
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/SceneDump.h"
#include "SceneComponents.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using engine::SceneManager;
using testsupport::Linker;

namespace {

class LoaderTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Scene files name component types by text, so the types have to be registered before a
        // test loads anything.
        testsupport::RegisterSceneTestTypes();
    }
};

TEST_F(LoaderTest, FieldsAndForwardReferencesAreSetBeforeAwake) {
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("Refs"));
    auto* l = SceneManager::Instance().Find("Holder")->GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    // Holds what the component found when Awake ran, so this fails if references are resolved only
    // afterwards.
    EXPECT_EQ(l->seenInAwake, "Inner");
    EXPECT_EQ(l->probe->label, "later");
    // Stops the test here if the size is wrong, since the next lines index both entries.
    ASSERT_EQ(l->list.size(), 2u);
    EXPECT_EQ(l->list[0]->name, "Holder");
    EXPECT_EQ(l->list[1]->name, "Inner");
    EXPECT_EQ(l->prefab.path, "Templates/Box");
    EXPECT_FLOAT_EQ(l->number, 2.5f);
    EXPECT_TRUE(l->flag);
    EXPECT_EQ(l->text, "hello");
    EXPECT_EQ(l->vec, glm::vec3(1, 2, 3));
    // The alpha byte 128 becomes 128 / 255, about 0.502, hence a comparison with a tolerance.
    EXPECT_NEAR(l->color.a, 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(l->target->transform().position().x, 5.0f);
    EXPECT_FLOAT_EQ(l->target->transform().position().y, 2.0f);
}

TEST_F(LoaderTest, TemplateInstanceTakesNameTransformAndOverrides) {
    SceneManager::Instance().LoadSceneNow("Refs");
    auto* box = SceneManager::Instance().Find("BoxCopy");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->transform().position().z, 7.0f);
    auto* lid = box->transform().Find("Lid")->gameObject();
    EXPECT_EQ(lid->GetComponent<testsupport::Probe>()->label, "lid-override");
    // Compared by pointer: a reference written inside the template must lead to the Lid of this
    // very copy.
    EXPECT_EQ(box->GetComponent<Linker>()->target.Get(), lid);
}

TEST_F(LoaderTest, ErrorsNameFileObjectAndFieldAndTheRestLoads) {
    // Errors inside objects do not fail the load. It still returns true, and even the object with
    // the bad parts is kept.
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("Broken"));
    EXPECT_NE(SceneManager::Instance().Find("Good"), nullptr);
    EXPECT_NE(SceneManager::Instance().Find("Bad"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("Bad: unknown component type \"NoSuchType\""));
    EXPECT_TRUE(engine::Log::Contains("Bad: Linker.nosuchfield: unknown field"));
    EXPECT_TRUE(engine::Log::Contains("reference target not found: Nowhere/AtAll"));
    EXPECT_TRUE(engine::Log::Contains("Linker.number: expected a number"));
    EXPECT_TRUE(engine::Log::Contains("template not found: Templates/DoesNotExist"));
}

TEST_F(LoaderTest, BadJsonIsAnErrorNotACrash) {
    bool ok = true;
    // The first text is cut off and does not parse. The others are valid JSON of the wrong shape:
    // array items that are not objects, "objects" or "children" that are not arrays, and a null
    // root.
    for (const char* text : {"{", "[1, 2]", "{\"objects\": 5}", "{\"objects\": [{\"children\": 3}]}", "null"}) {
        engine::Log::ClearCapture();
        SceneManager::Instance().BuildFromJson(text, "inline", nullptr, &ok);
        EXPECT_FALSE(ok) << text;
        EXPECT_TRUE(engine::Log::Contains("loader: inline")) << text;
    }
}

TEST_F(LoaderTest, EveryBadShapeIsLoggedWithFileObjectAndFieldAndTheNextObjectLoads) {
    // One malformed object and a fragment of the line it must log. Only a part of the line is
    // matched, so most entries leave out the file name.
    struct Case {
        const char* object;
        const char* logged;
    };
    // Two numbers sit just outside their target: 1e300 fits a double but not a float, whose
    // largest value is about 3.4e38, and layer 4294967296 is 2 to the 32nd, which would turn into
    // 0 if it were cut to 32 bits.
    const Case cases[] = {
        {R"({"name": 5})", "inline: GameObject: \"name\" must be text, got 5"},
        {R"({"name": ["A"]})", "\"name\" must be text"},
        {R"({"template": "Templates/Box", "name": {"x": 1}})", "\"name\" must be text"},
        {R"({"name": "T", "components": [{"type": 7}]})", "T: components: a component needs a \"type\" that is text"},
        {R"({"name": "T", "components": [{"type": null}]})", "a component needs a \"type\" that is text"},
        {R"({"name": "T", "components": [{"label": "x"}]})", "a component needs a \"type\" that is text"},
        {R"({"name": "T", "components": [3]})", "a component needs a \"type\" that is text"},
        {R"({"name": "T", "components": {}})", "T: \"components\" must be an array"},
        {R"({"name": "T", "components": [{"type": "Linker", "number": 1e300}]})", "T: Linker.number: number out of range"},
        {R"({"name": "T", "components": [{"type": "Linker", "vec": [1, 1e300, 0]}]})", "T: Linker.vec: expected numbers"},
        {R"({"name": "T", "components": [{"type": "Linker", "text": 4}]})", "T: Linker.text: expected text"},
        {R"({"name": "T", "components": [{"type": "Linker", "flag": "yes"}]})", "T: Linker.flag: expected true or false"},
        {R"({"name": "T", "components": [{"type": "Linker", "target": {"ref": 3}}]})", "T: Linker.target: expected {\"ref\""},
        {R"({"name": "T", "layer": 4294967296})", "T: unknown layer 4294967296"},
        {R"({"name": "T", "tag": 1})", "T: \"tag\" must be text"},
        {R"({"name": "T", "active": "no"})", "T: \"active\" must be true or false"},
        {R"({"name": "T", "transform": {"position": [0, "a", 0]}})", "T: Transform.position: expected numbers"},
        {R"({"name": "T", "transform": [1, 2]})", "fields of Transform must be an object"},
        {R"({"name": "T", "children": {"name": "C"}})", "T: \"children\" must be an array"},
        {R"({"template": 5})", "\"template\" must be an asset path"},
        {R"({"template": "Templates/Box", "overrides": []})", "\"overrides\" must be an object of paths"},
        {R"({"template": "Templates/Box", "overrides": {"Lid": {"active": 1}}})", "override of Lid: \"active\" must be true or false"},
        {R"({"template": "Templates/Box", "overrides": {"Lid": {"Probe": 1}}})", "fields of Probe must be an object"},
        {R"({"template": "Templates/Box", "overrides": {"Lid": 2}})", "override of Lid must be an object of components"},
        {R"({"template": "Templates/Box", "overrides": {"Nowhere": {}}})", "override target not found: Nowhere"},
    };
    for (const Case& c : cases) {
        engine::Log::ClearCapture();
        const std::string text = std::string("[") + c.object + R"(, {"name": "After"}])";
        // Fresh for each case, so a false below was set by this very build.
        bool ok = true;
        auto built = SceneManager::Instance().BuildFromJson(text, "inline", nullptr, &ok);
        EXPECT_FALSE(ok) << c.object;
        EXPECT_TRUE(engine::Log::Contains(c.logged)) << c.object;
        // back() on an empty vector is undefined, so an empty result has to stop the test first.
        ASSERT_FALSE(built.empty()) << c.object;
        // The last object built is the good one that followed, whether or not the malformed one
        // was kept.
        EXPECT_EQ(built.back()->name, "After") << c.object;
        SceneManager::Instance().Clear();
    }
}

TEST_F(LoaderTest, ASceneThatDoesNotParseLeavesTheCurrentSceneInPlace) {
    ASSERT_TRUE(SceneManager::Instance().LoadSceneNow("TestA"));
    // Both the deferred and the immediate load must refuse the file at the call itself, with the
    // old scene untouched.
    for (bool now : {false, true}) {
        engine::Log::ClearCapture();
        const bool requested = now ? SceneManager::Instance().LoadSceneNow("Unparsable")
                                   : SceneManager::Instance().LoadScene("Unparsable");
        EXPECT_FALSE(requested);
        EXPECT_FALSE(SceneManager::Instance().loadPending());
        // A load that was queued in spite of the error would take effect in this frame and replace
        // TestA.
        Frames(1);
        EXPECT_EQ(SceneManager::Instance().activeSceneName(), "TestA");
        EXPECT_NE(SceneManager::Instance().Find("Stage"), nullptr);
        EXPECT_TRUE(engine::Log::Contains("Unparsable.json: not valid JSON"));
        EXPECT_TRUE(engine::Log::Contains("scene Unparsable is not loaded; the current scene stays"));
    }
}

}  // namespace

namespace {

// Template files in a folder of their own, searched before the tests' assets.
class PreparedTemplateTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        // Kept for TearDown, and also searched after the new folder, so that Templates/Box from
        // the tests' assets can still be found.
        saved_ = engine::AssetFiles::roots();
        folder_ = dataDir / "templates";
        std::vector<std::filesystem::path> roots{folder_};
        roots.insert(roots.end(), saved_.begin(), saved_.end());
        engine::AssetFiles::SetRoots(roots);
    }
    void TearDown() override {
        // Instantiate leaves the switch at whatever it was last given, so it is turned on again
        // for the tests that follow.
        engine::SceneLoader::usePreparedTemplates() = true;
        engine::AssetFiles::SetRoots(saved_);
        LoaderTest::TearDown();
    }
    // Takes an asset path without extension, such as "T/Inner", and makes its folders first. The
    // unnamed stream closes at the end of its statement, so the text is on disk before anything
    // loads it.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((folder_ / path).parent_path());
        std::ofstream(folder_ / (path + ".json")) << text;
    }
    // What two copies are compared by: the text of the whole tree and the log lines in their
    // order.
    struct Copy {
        std::string dump;
        std::vector<std::string> logged;
    };
    // Instantiates, dumps the copy with what was logged meanwhile, and destroys it.
    static Copy Instantiate(const std::string& path, bool prepared) {
        engine::SceneLoader::usePreparedTemplates() = prepared;
        // Cleared right before the copy is made, so that lines from an earlier one are not counted
        // with it.
        engine::Log::ClearCapture();
        engine::GameObject* g = SceneManager::Instance().Instantiate(path);
        Copy c{testsupport::Dump(g), {}};
        for (const auto& line : engine::Log::Captured()) c.logged.push_back(line.text);
        // The dump is text taken beforehand, so the copy can go at once and does not stay in the
        // scene beside the next one.
        engine::Engine::Get().DestroyImmediate(g);
        return c;
    }
    std::vector<std::filesystem::path> saved_;
    std::filesystem::path folder_;
};

TEST_F(PreparedTemplateTest, ACopyOfAPreparedTemplateEqualsTheOneBuiltFromItsJson) {
    // Knob refers to its own root by name. Where another template nests this one under a new name,
    // the reference has to follow: the copy called A must show target=A.
    Write("T/Inner", R"({"name": "Inner", "tag": "InnerTag", "layer": 3,
        "components": [{"type": "Probe", "label": "in"}],
        "children": [{"name": "Knob", "transform": {"position": [1, 2, 3], "scale": [2, 2, 2]},
                      "components": [{"type": "Linker", "target": {"ref": "Inner"}, "number": 3, "enabled": false}]}]})");
    // Nests T/Inner in four ways: renamed with overrides, switched off with an added child, deeper
    // down with another layer, and through T/Middle. The root also refers forward to objects that
    // appear only later in the text.
    Write("T/Outer", R"({"name": "Outer", "transform": {"rotation": [0, 90, 0]},
        "components": [{"type": "Linker", "target": {"ref": "Outer/A/Knob"}, "list": [{"ref": "Plain"}, {"ref": "Deep"}],
                        "prefab": {"template": "T/Inner"}, "vec": [1, 2, 3], "color": "#336699", "text": "t"},
                       {"type": "Probe", "label": "outer"}],
        "children": [
          {"template": "T/Inner", "name": "A", "transform": {"position": [5, 0, 0]},
           "overrides": {"Knob": {"Linker": {"number": 9}, "transform": {"position": [0, 1, 0]}}, "": {"active": false}}},
          {"template": "T/Inner", "tag": "Other", "active": false, "children": [{"name": "Extra"}]},
          {"name": "Plain", "rect": {}, "children": [{"template": "T/Inner", "name": "Deep", "layer": "Water"}]},
          {"template": "T/Middle"}]})");
    // The root is itself a copy of another template. Its override names a Probe on Knob, which has
    // only a Linker, so both ways of building must treat a missing component alike.
    Write("T/Middle", R"({"template": "T/Inner", "name": "Middle", "overrides": {"Knob": {"Probe": {"label": "x"}}}})");
    // A template that nests itself, and the shapes the loader reports, each beside a good object.
    Write("T/Loop", R"({"name": "Loop", "children": [{"template": "T/Loop"}]})");
    // Values the loader reports while reading them are read from the prepared form too; a
    // malformed structure is built from the JSON every time.
    struct Bad {
        const char* object;
        bool prepared;
    };
    // The position in this table becomes the file name: entry 5 is written as T/Bad5 and is looked
    // up by that name near the end, so a new entry placed before it would shift that check.
    const Bad bad[] = {
        {R"({"name": 5})", false},
        {R"({"template": "Templates/Box", "name": {"x": 1}})", false},
        {R"({"name": "T", "components": [{"type": 7}]})", false},
        {R"({"name": "T", "components": [{"type": "NoSuchType"}]})", false},
        {R"({"name": "T", "components": {}})", false},
        {R"({"name": "T", "components": [{"type": "Linker", "number": 1e300, "nofield": 1, "enabled": "yes"}]})", true},
        {R"({"name": "T", "components": [{"type": "Linker", "target": {"ref": "Nowhere"}}]})", true},
        {R"({"name": "T", "layer": 4294967296, "tag": 1, "active": "no"})", true},
        {R"({"name": "T", "transform": {"position": [0, "a", 0], "size": 1}})", true},
        {R"({"name": "T", "transform": [1, 2]})", true},
        {R"({"name": "T", "children": {"name": "C"}})", false},
        {R"({"template": 5})", false},
        {R"({"template": "T/Missing"})", false},
        {R"({"template": "Templates/Box", "overrides": {"Lid": {"Probe": 1}, "Nowhere": {}}})", true},
        {R"({"template": "Templates/Box", "overrides": []})", true},
        {R"({"template": "T/Loop"})", false},
    };
    // The flag says whether later copies must come from the prepared form. T/Loop cannot, since it
    // nests itself without end.
    std::vector<std::pair<std::string, bool>> paths{{"T/Inner", true}, {"T/Outer", true}, {"T/Middle", true}, {"T/Loop", false}};
    for (size_t i = 0; i < std::size(bad); ++i) {
        paths.emplace_back("T/Bad" + std::to_string(i), bad[i].prepared);
        // The bad object sits between a good root and a good sibling, so the dump also shows that
        // the rest of the tree was built.
        Write(paths.back().first, std::string(R"({"name": "Root", "children": [)") + bad[i].object + R"(, {"name": "After"}]})");
    }
    for (const auto& [path, preparable] : paths) {
        SCOPED_TRACE(path);
        engine::SceneLoader::ClearCache();
        // The reference: built with prepared templates off, from an empty cache.
        const Copy fromJson = Instantiate(path, false);
        // Emptied again, so the rounds below cannot start from files the reference copy has
        // already parsed.
        engine::SceneLoader::ClearCache();
        // The first copy parses what it nests; from the second on every template is prepared.
        for (int round = 0; round < 3; ++round) {
            const uint64_t before = engine::SceneLoader::preparedCopies();
            const Copy prepared = Instantiate(path, true);
            EXPECT_EQ(prepared.dump, fromJson.dump) << round;
            // Errors in the values must be logged on each copy, not just on the one that first
            // reads the file.
            EXPECT_EQ(prepared.logged, fromJson.logged) << round;
            if (round > 0) {
                // The count rises by one for a whole copy, however many templates it nests:
                // T/Outer adds 1, not one for each T/Inner inside it. A template that cannot be
                // prepared adds 0.
                EXPECT_EQ(engine::SceneLoader::preparedCopies(), before + (preparable ? 1 : 0)) << round;
            }
        }
    }
    // The cases above do what they say.
    const Copy outer = Instantiate("T/Outer", true);
    EXPECT_NE(outer.dump.find("Linker: target=Knob probe=none list=2 prefab=T/Inner"), std::string::npos) << outer.dump;
    // The override has replaced Inner's number 3 with 9, while the component keeps its "enabled":
    // false from the template.
    EXPECT_NE(outer.dump.find("Linker disabled idle: target=A probe=none list=0 prefab=none number=9"), std::string::npos);
    // The nested copy keeps the template's tag, but its layer 3 gives way to "Water", which
    // resolves to 4.
    EXPECT_NE(outer.dump.find("Deep tag=InnerTag layer=4 on"), std::string::npos);
    // One line each for the number out of range, the unknown field and the "enabled" that is not a
    // boolean.
    EXPECT_EQ(Instantiate("T/Bad5", true).logged.size(), 3u);
    const Copy loop = Instantiate("T/Loop", true);
    // back() needs at least one line. The nesting is cut off at a depth limit, and the last line
    // logged must name the template where that happened.
    ASSERT_FALSE(loop.logged.empty());
    EXPECT_NE(loop.logged.back().find("templates nest too deep at T/Loop"), std::string::npos);
}

}  // namespace
