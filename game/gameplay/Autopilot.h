#pragma once

#include "engine/core/Component.h"
#include "engine/core/MapNodePool.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class BoxCollider;
class Collider;
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

class PlayerController;
struct UserInput;

// Plays a run through the same input flags a player sets (--autoplay). It plays the hero's next
// two seconds or so forward against a flat copy of the solid boxes around him (the slice at his
// depth), once for each of a few plans (keep running; tap now or a little later; a second tap
// after it; burn the jets while falling), and follows the best: a plan that falls into a deadly
// volume, or stays blocked, loses to one that lands. The chosen plan is kept while the hero
// moves as it foresaw and enough of it lies ahead; meanwhile the next plan is searched for, a
// share each step, from where the kept one will leave him. Taps are only searched for once
// running on goes wrong near enough ahead.
class Autopilot : public engine::Component {
public:
    // Physics steps each plan is played forward.
    int horizonSteps = 110;
    // Room kept around deadly volumes (the helicopters bob up and down).
    float deadlyMargin = 0.6f;
    // Physics steps without progress on the ground before the autopilot taps to get free.
    int stuckSteps = 15;
    // A kept plan is played forward again once fewer of its foreseen steps than this are left.
    int replanSteps = 50;
    // How far the hero may stray from the kept plan's foresight before it is played again.
    float replanTolerance = 0.15f;
    // About how many steps the search for the next plan plays in one step while the kept plan
    // is followed.
    int searchBudget = 300;
    // Taps are only searched for once running on without one goes wrong fewer steps ahead than
    // this; until then he runs on and looks again as the trouble nears.
    int searchLead = 40;
    // About how many steps a search that cannot wait plays in one step; it goes on in the next
    // steps while he does what its best plan so far does.
    int urgentBudget = 300;

    Autopilot();
    static void Reflect(engine::TypeBuilder<Autopilot>& t);

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

    // Puts an autopilot on the hero of every game scene that loads.
    static void Install();

    // One course of action from now on; step numbers count physics steps from the next one.
    struct Plan {
        int firstTap = -1;
        int secondTap = -1;
        bool glide = false;
    };
    // What a plan comes to.
    struct Outcome {
        bool dead = false;
        int deathStep = 0;
        bool landed = false;
        int blockedSteps = 0;
        // Steps the run stops in without being blocked (double jumps).
        int lostSteps = 0;
        float clearance = 1.0e9f;
        int taps = 0;
        int burnSteps = 0;
        float score = 0.0f;
        // The first step that goes wrong (blocked, too near a deadly volume, or dead); -1 if none.
        int troubleStep = -1;
    };
    // The best plan from the hero's present state, with what it comes to.
    Plan Choose(Outcome* outcome = nullptr);
    Outcome Simulate(const Plan& plan);

    // How often a plan was played forward and how often a kept one was followed (tests, logs).
    int64_t plansPlayed() const { return plansPlayed_; }
    int64_t stepsFollowed() const { return stepsFollowed_; }
    // Steps played forward in all plans so far, and the most in the decision of one step.
    int64_t stepsPlayed() const { return simulated_; }
    int64_t mostStepsInOneDecision() const { return mostInOneDecision_; }

private:
    struct Box {
        glm::vec2 min;
        glm::vec2 max;
    };
    // A solid box's slice at the hero's depth: centre, unit x axis, half extents.
    struct Solid {
        glm::vec2 centre;
        glm::vec2 axis;
        glm::vec2 half;
        float minX;
        float maxX;
        float minY;
        float maxY;
        // The height span widened by more than any rounding of the slab test: a cast clear of it
        // misses the box.
        float lowY;
        float highY;
        // Its axis is exactly the x axis: the box's own frame is the slice's.
        bool aligned;
    };
    // Only set by a cast that hits (the normal only when asked for).
    struct Hit {
        glm::vec2 point;
        // Zero when the cast starts inside the box.
        glm::vec2 normal;
    };
    // Where a plan takes him after one of its steps.
    struct State {
        glm::vec2 p;
        glm::vec2 v;
        float fuel;
        float groundY;
        bool jumpActive;
        bool doubleJumpActive;
    };
    // The hero as the plans play him: his state after the last physics step and the numbers of
    // his next steps.
    struct Model {
        glm::vec2 p{0.0f};
        glm::vec2 v{0.0f};
        float z = 0.0f;
        bool jumpActive = false;
        bool doubleJumpActive = false;
        float fuel = 0.0f;
        bool control = false;
        float speed = 0.0f;
        float jumpDv = 0.0f;
        float doubleJumpDv = 0.0f;
        float burnDv = 0.0f;
        // The jets' cap and fade (PlayerController::SpecialLift) and the ground they fade from.
        float maxRise = 0.0f;
        float ceiling = 0.0f;
        float groundY = 0.0f;
        float gravity = 0.0f;
        float dt = 0.0f;
        glm::vec2 groundOrigin{0.0f};
        glm::vec2 blockOrigin{0.0f};
        float radius = 0.35f;
        float bottom = 0.0f;
        float top = 1.7f;
        uint32_t mask = 0;
        // The pursuer's front edge and height span, when there is one.
        bool chaser = false;
        float chaserFront = 0.0f;
        float chaserBottom = 0.0f;
        float chaserTop = 0.0f;
        float chaserSpeed = 0.0f;
    };
    // A plan's play at the start of one of its steps.
    struct Step {
        int at;
        glm::vec2 p;
        glm::vec2 v;
        float fuel;
        bool jumpActive;
        bool doubleJumpActive;
        bool airborne;
        int freeFrom;
        Outcome o;
    };
    // A search of the plans from one state, played a share at a time: its plans are tried in a
    // fixed order (`phase`, `next`), each against the best so far.
    struct Search {
        bool active = false;
        // The step the search plans from: its plans' step 0 is the one after it.
        int64_t at = 0;
        Model m;
        bool hasRest = false;
        Plan rest;
        int phase = 0;
        int next = 0;
        // Whether the plans of one tap, and of two, are to be tried.
        bool wide = false;
        // Running on goes wrong too far ahead to search yet.
        bool deferred = false;
        Plan best;
        Outcome bestOutcome;
        // The step each plan of one tap (by tap, then burn) died in; past the end if it did not.
        std::array<int, 12> oneTapDeath{};
        // Steps already played while it runs (an urgent search): what the hero did in each, which
        // every plan still tried must have done as well.
        int elapsed = 0;
        std::vector<bool> tapped;
        std::vector<bool> fell;
        std::vector<bool> burned;
    };
    // What playing one plan went through: how many steps it played from `from` on, the first
    // step in which a burn would have acted, and the steps other plans may play on from.
    struct Track {
        Plan plan;
        float cutoff = 0.0f;
        bool cut = false;
        int from = 0;
        int played = 0;
        int glideFrom = -1;
        Outcome outcome;
        // By step: whether another plan of the search taps next there.
        std::vector<char> resumable;
        // In step order: those steps, and the ones from which a burn may act before the first
        // that did.
        std::vector<Step> steps;
        // Where the plan took him after each step, from the first one on.
        std::vector<State> after;
    };

    static void OnSceneLoaded(const std::string& scene);
    PlayerController* Hero() const;
    UserInput* Input() const;
    bool Prepare(Model& m) const;
    Outcome Simulate(const Plan& plan, const Model& m, std::vector<State>* path = nullptr, float cutoff = -1.0e30f,
                     const Step* start = nullptr, int startStep = 0, Track* record = nullptr) const;
    // Simulate, played on from a shorter plan's track where they part when there is one.
    Outcome Play(const Plan& plan, const Model& m, float cutoff);
    // Marks in `track` the steps the search's other plans part from its plan in.
    void MarkResumable(Track& track) const;
    Plan Choose(const Model& m, Outcome* outcome, std::vector<State>* path);
    // Starts a search from `m` for step `at`; the slice is taken from `fromX` on.
    void BeginSearch(const Model& m, int64_t at, float fromX);
    // Plays the search's plans until about `budget` steps are played (all, when negative);
    // true once it is through.
    bool AdvanceSearch(int64_t budget);
    Plan FinishSearch(Outcome* outcome, std::vector<State>* path, bool* deferred);
    // Whether `plan` does what the hero did in the steps an urgent search has run for.
    bool Agrees(const Plan& plan) const;
    // Follows the urgent search's best so far, or the plan it found once it is through.
    void CarryOn(const Model& m, bool done);
    // Plays `plan` against the search's best; what it came to.
    Outcome Consider(const Plan& plan);
    // What is left of the kept plan, counted from the step after `at`.
    Plan Rest(int64_t at) const;
    // The model of the hero at `at` as the kept plan foresees him.
    Model Foreseen(const Model& now, int64_t at) const;
    // Takes `chosen`, planned at this step, as the plan to follow.
    void Keep(const Plan& chosen, const Outcome& outcome, bool deferred, bool patched);
    // The states a played plan went through, when its track holds them all.
    const std::vector<State>* PlayedPath(const Plan& plan, const Outcome& outcome) const;
    size_t FirstReaching(float x) const;
    // A cast from a to b against the boxes of the slice near the hero (`near_`); its ends are
    // given as numbers, which pass in registers as they are.
    // Without `face` only the hit's point is set.
    bool Cast(float ax, float ay, float bx, float by, Hit* hit = nullptr, bool face = true) const;
    // What a cast is asked: whether anything is hit, where the nearest hit is, or that and the
    // face it goes through.
    enum class Ask { kAny, kWhere, kFace };
    template <Ask kAsk>
    bool CastFor(float ax, float ay, float bx, float by, Hit* hit) const;
    void CollectSolids(float z, float fromX, float toX, uint32_t mask);
    void CollectDeadly(float fromX, float toX, const Box& hero);
    void Decide();
    // Writes where the run ended, and by what, to the log.
    void ReportEnd();

    // Walks the scene again once its tree changed since the last walk: the subtrees of roots
    // and of their children that did not change give what they gave last time.
    void WalkScene();
    void Gather(engine::GameObject& g, int depth);
    // Walks the spawners' copies built ahead as they will stand once placed, so that the walk
    // after a placement finds them walked.
    void WalkCopiesAhead();

    // What the last walk found, in its order: the active deadly-tagged objects, and every box
    // collider of an active object (layer, enabled and trigger are looked at when used).
    using FoundBox = std::pair<engine::GameObject*, const engine::BoxCollider*>;
    uint64_t walkedAt_ = 0;
    bool walked_ = false;
    std::vector<engine::GameObject*> found_;
    std::vector<engine::Ref<engine::GameObject>> tagged_;
    std::vector<FoundBox> boxes_;
    struct Segment {
        uint64_t stamp = 0;  // the subtree's stamp it was found at
        uint64_t seenAt = 0;
        std::vector<engine::GameObject*> tagged;
        std::vector<FoundBox> boxes;
    };
    std::unordered_map<const engine::GameObject*, Segment> segments_;
    // Nodes made ahead or of forgotten objects, reused for new ones.
    engine::MapNodePool<decltype(segments_)> spareSegments_;
    Segment& SegmentOf(const engine::GameObject& g);
    uint64_t walks_ = 0;
    std::vector<engine::Ref<engine::GameObject>> deadlyObjects_;
    uint64_t deadlyWalk_ = 0;
    mutable engine::Ref<engine::GameObject> chaserFound_;
    int64_t collectedAt_ = -1;
    std::vector<Box> deadly_;
    std::vector<Solid> solids_;
    // Running maximum of the solids' right edges, in their order (by left edge).
    std::vector<float> reachX_;
    // The solids near the hero in the step a plan is playing, copied in their order: the casts
    // read them one after the other.
    mutable std::vector<Solid> near_;
    // This choice's tracks of the plan without taps and of each plan of one tap; the last plan
    // of two taps played, and room for the next.
    std::array<Track, 16> tracks_;
    size_t tracksUsed_ = 0;
    std::span<Track> Tracks() { return {tracks_.data(), tracksUsed_}; }
    std::span<const Track> Tracks() const { return {tracks_.data(), tracksUsed_}; }
    Track lastTrack_;
    Track scratchTrack_;
    int64_t solidsAt_ = -1;
    float solidsFrom_ = 0.0f;
    float solidsTo_ = 0.0f;
    float lowestSolid_ = 0.0f;
    // The plan followed, in absolute step numbers, and the states it foresaw after each step
    // from `plannedAt_` on.
    Plan kept_;
    bool keeping_ = false;
    int64_t plannedAt_ = 0;
    std::vector<State> foreseen_;
    // The next plan is searched for ahead of this step, a share in each step while the kept one
    // is followed.
    int64_t renewAt_ = 0;
    // The kept plan runs into a death too far ahead for any tap yet: followed for a few steps
    // before the search looks again.
    bool doomed_ = false;
    // The last search put the taps off.
    bool deferred_ = false;
    // A search that could not wait goes on from the step it started in.
    bool urgent_ = false;
    int64_t urgentAt_ = 0;
    Search search_;
    mutable int64_t simulated_ = 0;
    int64_t mostInOneDecision_ = 0;
    int64_t plansPlayed_ = 0;
    int64_t stepsFollowed_ = 0;
    float nextMark_ = 500.0f;
    int64_t steps_ = 0;
    int64_t decidedAt_ = -1;
    int64_t lastBlockedAt_ = -1;
    float lastX_ = 0.0f;
    int stillSteps_ = 0;
    bool ended_ = false;
};

}  // namespace game
