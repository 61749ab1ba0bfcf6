/*
 * Drives Animator components built from JSON and checks their states, poses, hashes and log lines.
 * The shared rig is rebuilt by SetUp for each AnimatorTest case; a case sets parameters, runs
 * frames so that transitions can be taken, then reads the state or a bone's local rotation. Play
 * needs no frame and poses the bones at once. The bit tests compare with a directly computed
 * product or with an AnimClip sampled alongside, and the runner tests load controllers from asset
 * files by name.
 */
#include "engine/anim/Animator.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/AssetFiles.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::Animator;

// A rig with an arm (rest rotation 0) and a nested leg (rest rotation 10 degrees about X).
// Idle holds the arm at 0, Move at 90, Fall at -90 degrees about Z.
constexpr const char* kRig = R"({
  "name": "Rig",
  "components": [{
    "type": "Animator",
    "defaultState": "Idle",
    "crossFade": 0.2,
    "parameters": ["go", {"name": "grounded", "value": true}, "tired"],
    "states": ["Idle", "Move", {"name": "Fall", "clip": "Down"}, {"name": "Rest", "clip": ""}],
    "transitions": [
      {"from": "any", "to": "Fall", "conditions": ["!grounded"]},
      {"from": "Idle", "to": "Move", "conditions": [{"param": "go", "value": true}]},
      {"from": "Move", "to": "Idle", "conditions": ["!go"], "duration": 0},
      {"from": "Move", "to": "Rest", "conditions": ["tired"], "exitTime": 2.0},
      {"from": "Fall", "to": "Idle", "conditions": ["grounded"], "duration": 0}
    ],
    "clips": [
      {"name": "Idle", "keys": [[0, "Arm", [0, 0, 0]]]},
      {"name": "Move", "loop": true, "length": 0.5, "keys": [[0, "Arm", [0, 0, 90]], [0, "Body/Leg", [0, 0, 30]]]},
      {"name": "Down", "keys": [{"time": 0, "bone": "Arm", "rotation": [0, 0, -90]}]}
    ]
  }],
  "children": [
    {"name": "Arm"},
    {"name": "Body", "children": [{"name": "Leg", "transform": {"rotation": [10, 0, 0]}}]}
  ]
})";

class AnimatorTest : public testsupport::EngineFixture {
protected:
    // Returns the animator on the first root, or null when the JSON builds nothing. The local list
    // of roots ends here while the pointer is used on, so the objects must be kept alive outside
    // it.
    Animator* Build(const std::string& json) {
        auto roots = engine::SceneManager::Instance().BuildFromJson(json, "test", nullptr);
        return roots.empty() ? nullptr : roots.front()->GetComponent<Animator>();
    }
    void SetUp() override {
        EngineFixture::SetUp();
        anim = Build(kRig);
        ASSERT_NE(anim, nullptr);
        arm = anim->FindBone("Arm");
        leg = anim->FindBone("Body/Leg");
        Frames(1);
    }
    // The arm's swing about Z in degrees.
    float ArmAngle() const { return engine::ToEulerDegrees(arm->localRotation()).z; }

    Animator* anim = nullptr;
    engine::Transform* arm = nullptr;
    engine::Transform* leg = nullptr;
};

TEST_F(AnimatorTest, TransitionsFollowTheParameters) {
    struct Step {
        const char* param;
        bool value;
        const char* state;
    };
    // Parameters keep their values from step to step. Setting go in Fall changes nothing, as no
    // transition leaves Fall on it. When grounded returns, the frame ends in Idle although go is
    // already true: one frame takes one transition.
    const Step steps[] = {
        {"go", true, "Move"},        {"go", false, "Idle"},     {"grounded", false, "Fall"},
        {"go", true, "Fall"},        {"grounded", true, "Idle"}, {"go", true, "Move"},
        {"grounded", false, "Fall"},
    };
    EXPECT_EQ(anim->currentState(), "Idle");
    for (const Step& s : steps) {
        anim->SetBool(s.param, s.value);
        EXPECT_EQ(anim->GetBool(s.param), s.value);
        Frames(1);
        EXPECT_EQ(anim->currentState(), s.state) << s.param << " = " << s.value;
    }
}

// The condition !grounded stays true throughout. If the transition fired again each frame, the
// state's time would start over and could not pass the value read after the first frame.
TEST_F(AnimatorTest, AnAnyStateTransitionDoesNotRestartItsOwnState) {
    anim->SetBool("grounded", false);
    Frames(1);
    ASSERT_EQ(anim->currentState(), "Fall");
    const float before = anim->GetCurrentStateNormalizedTime();
    Frames(10);
    EXPECT_EQ(anim->currentState(), "Fall");
    EXPECT_GT(anim->GetCurrentStateNormalizedTime(), before);
}

// Of the transitions that could fire in one frame, an any-state one goes first, then the
// current state's in the order written.
TEST_F(AnimatorTest, AnyStateTransitionsWinThenTheFirstWritten) {
    anim->SetBool("go", true);
    Frames(1);
    ASSERT_EQ(anim->currentState(), "Move");
    anim->SetBool("go", false);
    // Now any -> Fall and Move -> Idle are both ready; ending in Idle would mean that the current
    // state's own transition went first.
    anim->SetBool("grounded", false);
    Frames(1);
    EXPECT_EQ(anim->currentState(), "Fall");

    anim->SetBool("grounded", true);
    anim->SetBool("go", true);
    // Two frames for two transitions: Fall -> Idle, then Idle -> Move.
    Frames(2);
    ASSERT_EQ(anim->currentState(), "Move");
    Seconds(1.1f);  // past the exit time of Move -> Rest
    // 1.1 s of a 0.5 s clip is 2.2 plays, beyond the 2.0 needed, so Move -> Rest and Move -> Idle
    // are both ready. Setting tired only now keeps Rest from being entered during the wait.
    anim->SetBool("tired", true);
    anim->SetBool("go", false);
    Frames(1);
    EXPECT_EQ(anim->currentState(), "Idle");
}

// A hint from another animator or a stale one never sets the wrong parameter.
TEST_F(AnimatorTest, AHintedSetBoolSetsTheNamedParameterWhereverTheHintPoints) {
    struct Case {
        const char* name;
        bool value;
        int hint, hintAfter;
    };
    // Parameters are indexed in the order declared: go 0, grounded 1, tired 2. A hint that is
    // negative, out of range or on another name is replaced by the index found, and an unknown
    // name leaves -1. Values carry over between rows.
    const Case cases[] = {
        {"tired", true, -1, 2}, {"tired", false, 2, 2}, {"tired", true, 0, 2},
        {"go", true, 99, 0},    {"grounded", false, 1, 1}, {"missing", true, 1, -1},
    };
    for (const Case& c : cases) {
        const bool before[] = {anim->GetBool("go"), anim->GetBool("grounded"), anim->GetBool("tired")};
        int hint = c.hint;
        anim->SetBool(c.name, c.value, hint);
        EXPECT_EQ(hint, c.hintAfter) << c.name << " from " << c.hint;
        const char* names[] = {"go", "grounded", "tired"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(anim->GetBool(names[i]), std::string(names[i]) == c.name ? c.value : before[i])
                << names[i] << " after " << c.name << " from " << c.hint;
    }
}

TEST_F(AnimatorTest, AnExitTimeHoldsTheTransitionUntilItIsReached) {
    anim->SetBool("go", true);
    Frames(1);
    anim->SetBool("tired", true);
    Seconds(0.9f);  // Move's clip is 0.5 s: 1.8 of it has played
    EXPECT_EQ(anim->currentState(), "Move");
    // Brings the total to 1.1 s, or 2.2 plays, past the exit time of 2.0. The condition has been
    // true all along, so only the time held the transition back.
    Seconds(0.2f);
    EXPECT_EQ(anim->currentState(), "Rest");
}

TEST_F(AnimatorTest, TheFullPathHashNamesLayerAndState) {
    anim->SetBool("grounded", false);
    Frames(1);
    // The layer's name is part of the hashed text, so a caller has to hash "default.Fall" and not
    // the state name alone.
    EXPECT_EQ(anim->GetCurrentStateFullPathHash(), Animator::StringToHash("default.Fall"));
    EXPECT_NE(anim->GetCurrentStateFullPathHash(), Animator::StringToHash("default.Idle"));
    // FNV-1a, 32 bits.
    EXPECT_EQ(Animator::StringToHash(""), 0x811c9dc5u);
    EXPECT_EQ(Animator::StringToHash("a"), 0xe40c292cu);
    EXPECT_EQ(Animator::StringToHash("foobar"), 0xbf9cf968u);
}

TEST_F(AnimatorTest, FrozenKeepsStateAndPose) {
    anim->SetBool("go", true);
    Frames(3);  // halfway into the fade to Move
    const auto state = anim->GetCurrentStateFullPathHash();
    const float angle = ArmAngle();
    const float time = anim->GetCurrentStateNormalizedTime();
    // Makes sure the freeze catches a blend between the two poses; with the fade already finished,
    // a fade that kept running while frozen would go unnoticed.
    ASSERT_GT(angle, 1.0f);
    ASSERT_LT(angle, 89.0f);
    anim->SetFrozen(true);
    // A frozen animator still stores parameters but does not act on them: the first frame after it
    // is released takes any -> Fall.
    anim->SetBool("grounded", false);
    Seconds(1.0f);
    EXPECT_EQ(anim->GetCurrentStateFullPathHash(), state);
    EXPECT_FLOAT_EQ(ArmAngle(), angle);
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), time);
    anim->SetFrozen(false);
    Frames(1);
    EXPECT_EQ(anim->currentState(), "Fall");
}

TEST_F(AnimatorTest, ACrossFadeMovesBonesBetweenThePoses) {
    EXPECT_NEAR(ArmAngle(), 0.0f, 1e-3f);
    anim->SetBool("go", true);
    // Starting from 0 requires the very first frame to move the arm. The loop stops one frame
    // short of the twelfth, where rounding may decide whether the fade has ended; the two frames
    // after it pass that point.
    float last = 0.0f;
    for (int i = 0; i < 11; ++i) {  // the fade is 0.2 s: 12 frames
        Frames(1);
        ASSERT_TRUE(anim->IsInTransition()) << i;
        EXPECT_GT(ArmAngle(), last) << i;
        EXPECT_LT(ArmAngle(), 90.0f) << i;
        last = ArmAngle();
    }
    Frames(2);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_NEAR(ArmAngle(), 90.0f, 1e-3f);
    // Without a fade the pose changes at once.
    anim->SetBool("go", false);
    // Move -> Idle sets its own duration of 0, which overrides the rig's crossFade of 0.2, so one
    // frame shows the full pose.
    Frames(1);
    EXPECT_NEAR(ArmAngle(), 0.0f, 1e-3f);
}

// Rotations compose as rest * turn, so the 30 degrees about Z happen in the leg's own frame,
// already tilted 10 degrees about X. The reverse order would give another pose.
TEST_F(AnimatorTest, KeysTurnBonesFromTheirRestRotation) {
    const glm::quat rest = engine::EulerDegrees({10, 0, 0});
    EXPECT_NEAR(glm::dot(leg->localRotation(), rest), 1.0f, 1e-5f);
    anim->Play("Move");
    // No frame runs after Play, so the call itself must apply the pose, without a fade. The
    // absolute value is needed because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(glm::dot(leg->localRotation(), rest * engine::EulerDegrees({0, 0, 30}))), 1.0f, 1e-5f);
    // A state that does not key a bone puts it back at rest.
    anim->Play("Rest");
    EXPECT_NEAR(std::fabs(glm::dot(leg->localRotation(), rest)), 1.0f, 1e-5f);
    EXPECT_NEAR(ArmAngle(), 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroStillTakesTransitions) {
    // At speed 0 the fade stands still along with the clip: ten frames would otherwise cover 0.167
    // of its 0.2 s and swing the arm towards -90. The transition has no exit time, so it needs no
    // time to pass.
    anim->SetSpeed(0.0f);
    anim->SetBool("grounded", false);
    Frames(10);
    EXPECT_EQ(anim->currentState(), "Fall");
    EXPECT_FLOAT_EQ(anim->GetCurrentStateNormalizedTime(), 0.0f);
    EXPECT_NEAR(ArmAngle(), 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, BadControllerDataIsLoggedAndTheRestWorks) {
    engine::Log::ClearCapture();
    auto* a = Build(R"({"name": "Broken", "components": [{"type": "Animator",
      "parameters": ["p"],
      "states": ["A", {"name": "B", "clip": "Nope"}],
      "transitions": [
        {"from": "A", "to": "Nowhere", "conditions": ["p"]},
        {"from": "A", "to": "B", "conditions": ["q"]},
        {"from": "A", "to": "B"},
        {"from": "A", "to": "B", "conditions": ["p"]}
      ],
      "clips": [{"name": "A", "keys": [[0, "Missing", [0, 0, 0]]]}]}]})");
    ASSERT_NE(a, nullptr);
    for (const char* line : {"state B plays unknown clip Nope", "transition A -> Nowhere names an unknown state",
                             "transition A -> B tests unknown parameter q", "transition A -> B needs a condition",
                             "no bone Missing"})
        EXPECT_TRUE(engine::Log::Contains(line)) << line;
    a->SetBool("nope", true);
    // Repeats the call to show that an unknown name is logged once, not on each call.
    a->SetBool("nope", true);
    EXPECT_EQ(engine::Log::Count("no parameter nope"), 1u);
    EXPECT_FALSE(a->GetBool("nope"));
    // The last A -> B is well formed and still fires, and B can be entered although its clip is
    // unknown.
    a->SetBool("p", true);
    Frames(1);
    EXPECT_EQ(a->currentState(), "B");

    engine::Log::ClearCapture();
    Build(R"({"name": "Bad", "components": [{"type": "Animator", "clips": [{"name": "X", "keys": [[0, 1]]}]}]})");
    EXPECT_TRUE(engine::Log::Contains("a key is [time, \"Bone\", [x, y, z]]"));
    EXPECT_TRUE(engine::Log::Contains("no states to play"));
}

// Uses memcmp because == would take 0.0 and -0.0 as equal and a NaN as different from itself.
bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Prints six decimals, so a part such as 1e-45 shows as 0.000000 and two quaternions with
// different bits can read the same in a failure message.
std::string QuatText(const glm::quat& q) {
    return "(" + std::to_string(q.w) + ", " + std::to_string(q.x) + ", " + std::to_string(q.y) + ", " +
           std::to_string(q.z) + ")";
}

// The shortcut around the rest product gives the product's bits, signed zeros and non-finite
// parts included, for every rest.
TEST(AnimatorTurnedTest, TurningFromARestGivesTheProductBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f,  -0.0f, 1.0f,  -1.0f, 0.5f, -0.70710677f, 1e-45f, -1e-45f,
                            std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(), inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    // The first rest is the exact identity and the next three resemble it. (1, -0, 0, 0) equals it
    // under ==, yet its products can differ in the sign of a zero; -1 is the same rotation with
    // other bits.
    const glm::quat rests[] = {{1.0f, 0.0f, 0.0f, 0.0f},   {1.0f, -0.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f, 0.0f},
                               {1.0f, 0.0f, 0.0f, 1e-45f}, engine::EulerDegrees({10, 0, 0})};
    for (const glm::quat& rest : rests) {
        for (const float w : values)
            for (const float x : values)
                for (const float y : values)
                    for (const float z : values) {
                        const glm::quat turn(w, x, y, z);
                        ASSERT_TRUE(SameBits(Animator::Turned(rest, turn), rest * turn))
                            << QuatText(rest) << " * " << QuatText(turn);
                    }
    }
    // Turns as keys give them, signed zero angles among them.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> degrees(-720.0f, 720.0f);
    const float picks[] = {0.0f, -0.0f, 90.0f, -180.0f, 360.0f};
    for (int i = 0; i < 20000; ++i) {
        glm::vec3 d;
        // About a third of the angles come from the picks and the others are random, so exact and
        // signed zeros meet ordinary values within one turn.
        for (int c = 0; c < 3; ++c) d[c] = rng() % 3 == 0 ? picks[rng() % 5] : degrees(rng);
        const glm::quat turn = engine::EulerDegrees(d);
        for (const glm::quat& rest : rests)
            ASSERT_TRUE(SameBits(Animator::Turned(rest, turn), rest * turn)) << QuatText(rest) << " * " << QuatText(turn);
    }
}

// Every bone's rotation, frame by frame, has the bits of its rest times its clip's sample:
// wrapping and held ends, one-key tracks, bones a clip leaves at rest, a signed zero angle.
TEST_F(AnimatorTest, PosesHaveTheBitsOfRestTimesTheSampledTurn) {
    // One description feeds both sides: it is written out as JSON for the animator and copied into
    // the reference AnimClip.
    struct Clip {
        const char* name;
        bool loop;
        bool smooth;
        float length;
        std::vector<engine::AnimKey> keys;
    };
    const std::vector<Clip> clips = {
        {"Wave", true, true, 0.5f,
         {{0.1f, "A", {0, 0, 40}}, {0.3f, "A", {0, 0, -40}}, {0.0f, "B", {20, 0, 30}}, {0.25f, "B", {-0.0f, 0, -30}},
          {0.05f, "C", {0, 90, 0}}, {0.2f, "C", {0, 270, 0}}, {0.45f, "C", {0, 400, 0}}}},
        {"Hold", false, false, 0.0f,
         {{0.1f, "A", {0, 0, 10}}, {0.2f, "A", {0, 0, 80}}, {0.1f, "C", {0, -0.0f, 0}}, {0.3f, "C", {30, 0, 0}},
          {0.0f, "B", {0, 0, -25}}}},
        {"Still", true, false, 0.4f, {{0.2f, "B", {0, 0, -25}}, {0.0f, "A", {0, 0, 0}}}},
        {"Spin", true, false, 0.3f, {{0.0f, "C", {0, 0, 0}}, {0.3f, "C", {0, 360, 0}}}},
    };
    // Nine significant digits bring a float back exactly. The added ".0" keeps whole values
    // floating point in the JSON: -0.0f prints as "-0", which could be read as an integer and lose
    // its sign, so it becomes "-0.0".
    auto number = [](float f) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
        std::string s = text;
        return s.find_first_of(".en") == std::string::npos ? s + ".0" : s;
    };
    std::string json = R"({"name": "Poser", "components": [{"type": "Animator", "defaultState": "Rest",
      "states": [{"name": "Rest", "clip": ""}, "Wave", "Hold", "Still", "Spin"], "clips": [)";
    for (const Clip& c : clips) {
        json += std::string(&c == clips.data() ? "" : ",") + R"({"name": ")" + c.name + R"(", "loop": )" +
                (c.loop ? "true" : "false") + R"(, "smooth": )" + (c.smooth ? "true" : "false") + R"(, "length": )" +
                number(c.length) + R"(, "keys": [)";
        for (const auto& k : c.keys)
            json += std::string(&k == c.keys.data() ? "" : ",") + "[" + number(k.time) + ", \"" + k.bone + "\", [" +
                    number(k.euler.x) + ", " + number(k.euler.y) + ", " + number(k.euler.z) + "]]";
        json += "]}";
    }
    const std::string children = R"("children": [{"name": "A"}, {"name": "B", "transform": {"rotation": [10, 0, 0]}},
      {"name": "C", "transform": {"rotation": [0, -35, 5]}}]})";
    Animator* poser = Build(json + "]}], " + children);
    ASSERT_NE(poser, nullptr);
    // The rests as loaded, from a copy of the rig that nothing poses.
    const auto bare = engine::SceneManager::Instance().BuildFromJson(R"({"name": "Bare", )" + children, "test", nullptr);
    ASSERT_EQ(bare.size(), 1u);
    const char* bones[] = {"A", "B", "C"};
    std::vector<glm::quat> rests;
    for (const char* b : bones) rests.push_back(bare[0]->transform().Find(b)->localRotation());

    for (const Clip& c : clips) {
        engine::AnimClip ref;
        ref.name = c.name;
        ref.loop = c.loop;
        ref.smooth = c.smooth;
        ref.length = c.length;
        ref.keys = c.keys;
        ref.Prepare();
        // Play switches without a fade and poses at time 0, so the first check of each clip comes
        // before any frame has run.
        poser->Play(c.name);
        float time = 0.0f;
        for (int frame = 0; frame < 50; ++frame) {
            for (size_t b = 0; b < rests.size(); ++b) {
                // Stays the plain rest when no track names the bone. Under Spin, for example, A
                // and B must be back at rest whatever the previous clip did to them.
                glm::quat want = rests[b];
                for (const auto& track : ref.tracks())
                    if (track.bone == bones[b]) want = rests[b] * engine::EulerDegrees(ref.Sample(track, time));
                want = glm::normalize(want);
                const glm::quat got = poser->FindBone(bones[b])->localRotation();
                ASSERT_TRUE(SameBits(got, want)) << c.name << " bone " << bones[b] << " at " << time << ": "
                                                 << QuatText(got) << " for " << QuatText(want);
            }
            // Every seventh frame, from frame 3 on, lasts 0.037 s, so samples land at varied
            // points between keys. By the last check about 0.96 s have passed: beyond the end of
            // Hold and at least into the second round of each loop.
            Frames(1, frame % 7 == 3 ? 0.037f : 1.0f / 60.0f);
            // Adds the engine's own delta frame by frame, not the number handed to Frames, because
            // a single different rounding in the time would change the expected bits.
            time += engine::Time::deltaTime() * 1.0f * 1.0f;
        }
    }
}

// The runner's rig, driven through its states by the game's parameters.
class RunnerAnimatorTest : public testsupport::EngineFixture {};

TEST_F(RunnerAnimatorTest, TheRunnerControllerLoadsAndFollowsTheGame) {
    engine::Log::ClearCapture();
    auto roots = engine::SceneManager::Instance().BuildFromJson(R"({"name": "Hero",
      "components": [{"type": "Animator", "controller": "Anim/RunnerAnimator"}],
      "children": [{"name": "Torso"}, {"name": "Head"}, {"name": "ArmL"}, {"name": "ArmR"},
                   {"name": "LegL"}, {"name": "LegR"}]})",
                                                                "test", nullptr);
    ASSERT_EQ(roots.size(), 1u);
    auto* a = roots[0]->GetComponent<Animator>();
    for (const auto& line : engine::Log::Captured())
        EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    EXPECT_EQ(a->currentState(), "Run");
    EXPECT_TRUE(a->GetBool("isGrounded"));

    struct Step {
        std::vector<std::pair<const char*, bool>> set;
        float seconds;
        const char* state;
    };
    // Values stay set across rows. Dropping isJumping in DoubleJump changes nothing; Fall is
    // reached once isDoubleJumping is dropped as well.
    const Step steps[] = {
        {{{"isJumping", true}, {"isGrounded", false}}, 0.1f, "Jump"},
        {{{"isDoubleJumping", true}}, 0.1f, "DoubleJump"},
        {{{"isJumping", false}}, 0.2f, "DoubleJump"},
        {{{"isDoubleJumping", false}}, 0.5f, "Fall"},
        {{{"isGrounded", true}}, 0.1f, "Run"},
        {{{"isBlocked", true}}, 0.5f, "Blocked"},
        {{{"isBlocked", false}}, 0.1f, "Run"},
        {{{"isGrounded", false}}, 0.1f, "Fall"},
    };
    for (const Step& s : steps) {
        // All values of a step go in before a frame runs. The last step shows why: isGrounded
        // false alone takes Run to Fall, not to Jump.
        for (const auto& [name, value] : s.set) a->SetBool(name, value);
        Seconds(s.seconds);
        EXPECT_EQ(a->currentState(), s.state);
        EXPECT_EQ(a->GetCurrentStateFullPathHash(), Animator::StringToHash(std::string("default.") + s.state));
    }
    // Every bone moves while running.
    a->Play("Run");
    const auto leg = a->FindBone("LegL")->localRotation();
    Seconds(0.2f);
    // The dot product is the cosine of half the angle between the two rotations, so the leg must
    // have turned by more than about 5 degrees from the copy taken above.
    EXPECT_LT(std::fabs(glm::dot(a->FindBone("LegL")->localRotation(), leg)), 0.999f);
}

TEST_F(RunnerAnimatorTest, AControllerFileIsReadAgainFromOtherAssetFolders) {
    const auto saved = engine::AssetFiles::roots();
    // Writes a one-state controller into the folder and puts that folder ahead of the saved roots,
    // so Anim/Tmp is found there first. Starting from saved each time drops the earlier folder.
    // The stream is a temporary and closes the file before anything reads it.
    auto useFolder = [&](const char* folder, const char* state) {
        std::filesystem::create_directories(dataDir / folder / "Anim");
        std::ofstream(dataDir / folder / "Anim" / "Tmp.json") << R"({"states": [")" << state << R"("]})";
        auto roots = saved;
        roots.insert(roots.begin(), dataDir / folder);
        engine::AssetFiles::SetRoots(roots);
    };
    auto stateOfANewAnimator = [] {
        auto built = engine::SceneManager::Instance().BuildFromJson(
            R"({"name": "Prop", "components": [{"type": "Animator", "controller": "Anim/Tmp"}]})", "test", nullptr);
        return built.empty() ? std::string() : built.front()->GetComponent<Animator>()->currentState();
    };
    useFolder("first", "A");
    EXPECT_EQ(stateOfANewAnimator(), "A");
    EXPECT_EQ(stateOfANewAnimator(), "A");
    useFolder("second", "B");
    // Both folders use the name Anim/Tmp, so contents remembered by name alone would still give A.
    EXPECT_EQ(stateOfANewAnimator(), "B");
    // The roots are shared by the whole process and would otherwise carry over into later tests.
    // The checks above are EXPECTs, which do not leave the function, so a failed one still gets
    // here.
    engine::AssetFiles::SetRoots(saved);
}

TEST_F(RunnerAnimatorTest, AMissingControllerIsAnError) {
    engine::SceneManager::Instance().BuildFromJson(
        R"({"name": "Hero", "components": [{"type": "Animator", "controller": "Anim/Nope"}]})", "test", nullptr);
    EXPECT_TRUE(engine::Log::Contains("controller Anim/Nope not found"));
}

}  // namespace
