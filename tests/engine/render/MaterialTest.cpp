/*
 * Checks how a material is read from JSON and how the library hands it out. FromJson is tried
 * alone with good and bad keys, where a failure must return false and name the culprit in the
 * error text. The library tests load files by path and compare pointers and log lines, since the
 * library keeps state between calls and has to be cleared before each test.
 */
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using engine::Material;
using engine::MaterialLibrary;

struct JsonCase {
    const char* json;
    bool ok;
    // Text that the error must contain; not looked at when ok is true.
    const char* errorPart;
};

class MaterialJsonTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(MaterialJsonTest, AcceptsOnlyWellFormedKeys) {
    const JsonCase& c = GetParam();
    Material m;
    std::string error;
    EXPECT_EQ(Material::FromJson(nlohmann::json::parse(c.json), m, error), c.ok) << c.json;
    if (!c.ok) {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, MaterialJsonTest,
                         ::testing::Values(JsonCase{R"({})", true, ""},
                                           JsonCase{R"({"color": "#10203040", "unlit": true})", true, ""},
                                           JsonCase{R"({"emissive": [1, 0.5, 0]})", true, ""},
                                           JsonCase{R"({"color": "red"})", false, "color"},
                                           JsonCase{R"({"color": [1, 2]})", false, "color"},
                                           JsonCase{R"({"emissive": [1, "a", 0]})", false, "emissive"},
                                           JsonCase{R"({"texture": 3})", false, "texture"},
                                           JsonCase{R"({"unlit": 1})", false, "unlit"},
                                           JsonCase{R"({"colour": "#FFFFFF"})", false, "colour"},
                                           JsonCase{R"([1, 2, 3])", false, "object"}));

TEST(MaterialJson, ReadsEveryKey) {
    Material m;
    std::string error;
    ASSERT_TRUE(Material::FromJson(
        nlohmann::json::parse(R"({"color": "#FF000080", "emissive": [0, 0.5, 1], "texture": "Textures/a.png", "unlit": true})"),
        m, error));
    EXPECT_NEAR(m.color.r, 1.0f, 1e-6f);
    // The last two hex digits are alpha: 80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(m.color.a, 128.0f / 255.0f, 1e-6f);
    // An emissive colour given with three numbers gets 1 as its fourth.
    EXPECT_EQ(m.emissive, glm::vec4(0.0f, 0.5f, 1.0f, 1.0f));
    EXPECT_EQ(m.texture, "Textures/a.png");
    EXPECT_TRUE(m.unlit);
}

class MaterialLibraryTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The library is static, so without this a material loaded by an earlier test would still
        // be held here.
        MaterialLibrary::Clear();
    }
};

TEST_F(MaterialLibraryTest, LoadsOnceAndSharesByPathWithOrWithoutExtension) {
    auto a = MaterialLibrary::Load("Materials/TestRed");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(a->name, "Materials/TestRed");
    // Compares pointers: both spellings must lead to the same shared object, not to an equal copy.
    EXPECT_EQ(MaterialLibrary::Load("Materials/TestRed.json"), a);
}

TEST_F(MaterialLibraryTest, MissingAndBrokenFilesAreReportedOnce) {
    EXPECT_EQ(MaterialLibrary::Load("Materials/NoSuch"), nullptr);
    EXPECT_EQ(MaterialLibrary::Load("Materials/NoSuch"), nullptr);
    // Two loads failed but one line was logged, so a failed path is remembered too.
    EXPECT_EQ(engine::Log::Count("material not found: Materials/NoSuch"), 1u);
    EXPECT_EQ(MaterialLibrary::Load("Materials/TestBroken"), nullptr);
    EXPECT_TRUE(engine::Log::Contains("material Materials/TestBroken: bad colour for color"));
}

}  // namespace
