/*
 * Plays the part of an online game service with a profile held in memory and mirrored to one JSON
 * file. The constructor loads it, sign-in unlocks submissions, and accepted submissions change the
 * maps and then save the whole profile. Achievements and leaderboards are keyed by the identifiers
 * that the configuration gives for the enum names, so lookups and views must go through the same
 * mapping. The two views read that state when opened and share one overlay reference.
 */
#include "game/services/LocalGameServices.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/services/ServiceFiles.h"
#include "game/services/ServicesOverlay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace game {

namespace {

// Display text for one achievement, used by the view and not stored in the profile.
struct AchievementText {
    const char* title;
    const char* description;
};

// Indexed by the enum's numeric value, so the rows must stay in the order of AchievementNames.
constexpr std::array<AchievementText, 17> kTexts{{
    {"Money Is Power I", "Bank more than 5,000 coins"},
    {"Money Is Power II", "Bank more than 30,000 coins"},
    {"Money Is Power III", "Bank more than 90,000 coins"},
    {"Learning the Basics", "Run 500 m in the city"},
    {"Traffic Hero", "Run 1,000 m in the city"},
    {"Traffic Super Hero", "Run 1,500 m in the city"},
    {"Rooftops Jumper", "Run 1,000 m on the rooftops"},
    {"Rooftops Hero", "Run 1,500 m on the rooftops"},
    {"Rooftops Super Hero", "Run 2,000 m on the rooftops"},
    {"Precision Jumper", "Run 500 m on the construction site"},
    {"Construction Hero", "Run 1,000 m on the construction site"},
    {"Construction Superhero", "Run 1,500 m on the construction site"},
    {"Beautiful", "Get a new suit"},
    {"New Worlds", "A world yet to come"},
    {"Out to Get You", "Meet a propeller"},
    {"So Fabulous", "Own the first six suits"},
    {"Game Over", "Own six suits and max every upgrade"},
}};

constexpr size_t kAchievementCount = engine::EnumNames<AchievementNames>::names.size();
// Catches a missing or extra row, but not two rows that have changed places.
static_assert(kTexts.size() == kAchievementCount);

// The day part of a time stamp.
std::string Day(const std::string& stamp) { return stamp.substr(0, 10); }

}  // namespace

// `config` is moved into config_, so the writer reads its debug flag from the member. That relies
// on config_ being declared before writer_, because members are initialised in declaration order.
LocalGameServices::LocalGameServices(std::filesystem::path dataDir, ServicesConfig config,
                                     std::function<std::string()> clock)
    : file_(dataDir.empty() ? std::filesystem::path{} : dataDir / ServiceFiles::kProfile),
      config_(std::move(config)),
      clock_(clock ? std::move(clock) : std::function<std::string()>(&ServiceFiles::UtcNow)),
      writer_("GameServicesDebugWriter", 280.0f, config_.servicesDebug) {
    Load();
}

// Entries are checked one by one: a missing or wrongly typed one keeps its default and does not
// spoil the rest of the profile.
void LocalGameServices::Load() {
    const nlohmann::json j = ServiceFiles::ReadObject(file_);
    if (auto it = j.find("player"); it != j.end() && it->is_string() && !it->get<std::string>().empty())
        player_ = it->get<std::string>();
    if (auto it = j.find("signedIn"); it != j.end() && it->is_boolean()) signedIn_ = it->get<bool>();
    if (auto it = j.find("achievements"); it != j.end() && it->is_object())
        for (const auto& [id, when] : it->items())
            if (when.is_string()) achievements_[id] = when.get<std::string>();
    if (auto it = j.find("leaderboards"); it != j.end() && it->is_object()) {
        for (const auto& [id, list] : it->items()) {
            if (!list.is_array()) continue;
            auto& scores = leaderboards_[id];
            for (const auto& e : list) {
                // An entry without a whole-number score is skipped; one without a date is kept
                // with an empty date.
                if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer()) continue;
                Score s;
                s.score = e["score"].get<int64_t>();
                if (e.contains("date") && e["date"].is_string()) s.date = e["date"].get<std::string>();
                scores.push_back(std::move(s));
            }
            // SubmitScore looks for its place in a descending list, so a hand-edited file must be
            // put in order first. The stable sort leaves equal scores in file order, older ones
            // ahead.
            std::stable_sort(scores.begin(), scores.end(),
                             [](const Score& a, const Score& b) { return a.score > b.score; });
            // Cut after sorting, so that the lowest scores are the ones dropped.
            if (scores.size() > kTopScores) scores.resize(kTopScores);
        }
    }
}

bool LocalGameServices::Save() {
    // A profile without a file counts as saved; otherwise sign-in and achievements would report
    // failure in memory-only use.
    if (file_.empty()) return true;
    nlohmann::json j = nlohmann::json::object();
    j["player"] = player_;
    j["signedIn"] = signedIn_;
    j["achievements"] = nlohmann::json::object();
    for (const auto& [id, when] : achievements_) j["achievements"][id] = when;
    j["leaderboards"] = nlohmann::json::object();
    for (const auto& [id, scores] : leaderboards_) {
        auto& list = j["leaderboards"][id] = nlohmann::json::array();
        // Inner pairs that begin with a string make the JSON library build an object, here one per
        // score.
        for (const auto& s : scores) list.push_back({{"score", s.score}, {"date", s.date}});
    }
    // Counts attempts to write, including those that fail.
    ++writes_;
    return ServiceFiles::WriteObject(file_, j);
}

// The callback runs before this returns. Offline it gets false and the signed-in state stays as it
// was, so a profile loaded as signed in remains so.
void LocalGameServices::SignIn(SignInCallback done) {
    bool ok = false;
    if (config_.servicesOffline) {
        engine::Log::Warning("game services: offline, cannot sign in");
    } else {
        signedIn_ = true;
        ok = Save();
    }
    if (done) done(ok);
}

void LocalGameServices::SubmitAchievement(AchievementNames achievement, AchievementCallback done) {
    // Captures by reference, which is fine because it runs only during this call. Each path below
    // reports once.
    auto report = [&](bool success, GameServicesResult code) {
        if (done) done(success, code);
    };
    const auto index = static_cast<size_t>(achievement);
    // A negative value would become a huge size_t, so this one comparison covers both ends.
    if (index >= kAchievementCount) {
        report(false, GameServicesResult::AchievementSubmitFailed);
        return;
    }
    if (!signedIn_) {
        report(false, GameServicesResult::NotLoggedIn);
        return;
    }
    const std::string id = config_.AchievementId(engine::EnumName(achievement));
    if (achievements_.count(id)) {
        // A repeat counts as success with its own code, and the first unlock time is kept.
        report(true, GameServicesResult::AchievementAlreadySubmitted);
        return;
    }
    // Save writes out the map, so the entry has to be in it beforehand.
    achievements_[id] = clock_();
    if (!Save()) {
        // Taken back after a failed save; otherwise a retry would be answered as already
        // submitted.
        achievements_.erase(id);
        report(false, GameServicesResult::AchievementSubmitFailed);
        return;
    }
    report(true, GameServicesResult::Success);
}

void LocalGameServices::SubmitScore(int64_t score, LeaderboardNames leaderboard) {
    if (static_cast<size_t>(leaderboard) >= engine::EnumNames<LeaderboardNames>::names.size()) {
        engine::Log::Error("game services: no leaderboard {}", static_cast<int32_t>(leaderboard));
        return;
    }
    if (!signedIn_) {
        engine::Log::Warning("game services: score {} not kept, not signed in", score);
        return;
    }
    // Creates an empty list at a leaderboard's first score. The search below finds the first
    // smaller score: with 90, 70, 40 kept, a new 70 goes in at index 2, ahead of the 40.
    auto& scores = leaderboards_[config_.LeaderboardId(engine::EnumName(leaderboard))];
    // An equal score stays behind the older one.
    const auto at = std::find_if(scores.begin(), scores.end(), [&](const Score& s) { return s.score < score; });
    // With ten scores kept and none smaller, the position is the end, index 10, and nothing is
    // saved. With fewer than ten, the end is a valid place.
    if (static_cast<size_t>(at - scores.begin()) >= kTopScores) return;
    scores.insert(at, Score{score, clock_()});
    // An insertion into a full list makes eleven; the lowest one drops off.
    if (scores.size() > kTopScores) scores.resize(kTopScores);
    if (!Save()) engine::Log::Error("game services: score {} not kept", score);
}

std::string LocalGameServices::UnlockedAt(AchievementNames achievement) const {
    auto it = achievements_.find(config_.AchievementId(engine::EnumName(achievement)));
    return it == achievements_.end() ? std::string{} : it->second;
}

const std::vector<LocalGameServices::Score>& LocalGameServices::Scores(LeaderboardNames leaderboard) const {
    // Gives the returned reference something lasting to point at when the leaderboard has no
    // entry, and keeps this const method from adding one.
    static const std::vector<Score> none;
    auto it = leaderboards_.find(config_.LeaderboardId(engine::EnumName(leaderboard)));
    return it == leaderboards_.end() ? none : it->second;
}

std::string LocalGameServices::Title(AchievementNames achievement) {
    const auto i = static_cast<size_t>(achievement);
    // A value beyond the table falls back to its enum name, and Description to an empty string.
    return i < kTexts.size() ? kTexts[i].title : engine::EnumName(achievement);
}

std::string LocalGameServices::Description(AchievementNames achievement) {
    const auto i = static_cast<size_t>(achievement);
    return i < kTexts.size() ? kTexts[i].description : std::string{};
}

// Opens one view at a time: whichever of the two is still up is destroyed first. The result can be
// null, which both callers check before using it.
ServicesOverlay* LocalGameServices::OpenView(const char* templatePath) {
    if (ServicesOverlay* open = view_.Get()) {
        // Destroyed at once, so that the old overlay is gone before the next one opens.
        engine::Engine::Get().DestroyImmediate(open->gameObject());
        view_ = nullptr;
    }
    ServicesOverlay* view = ServicesOverlay::Open(templatePath, {});
    view_ = view;
    return view;
}

void LocalGameServices::ShowAchievementsView() {
    ServicesOverlay* view = OpenView(kAchievementsView);
    if (!view) return;
    engine::Transform* list = view->transform()->Find("Panel/List");
    int unlocked = 0;
    for (size_t i = 0; i < kAchievementCount; ++i) {
        const auto a = static_cast<AchievementNames>(i);
        const std::string when = UnlockedAt(a);
        // Counted before the row is made, so the total in the status line holds even if a row
        // cannot be built.
        if (!when.empty()) ++unlocked;
        // An empty stamp stands for locked. For an unlocked one, Day keeps the first ten
        // characters, and a shorter stamp stays whole.
        const std::string state = when.empty() ? "locked" : "unlocked " + Day(when);
        const std::string name = "Achievement_" + engine::EnumName(a);
        engine::GameObject* row = ServicesOverlay::AddRow(list ? list->gameObject() : nullptr, name,
                                                          Title(a) + "  -  " + Description(a), static_cast<int>(i),
                                                          36.0f, !when.empty());
        if (!row) continue;
        // The state is a child of the row itself, so it shares the row's line, with its text
        // aligned to the right.
        engine::GameObject* right = ServicesOverlay::AddRow(row, "State", state, 0, 36.0f, !when.empty());
        if (auto* label = right->GetComponent<engine::Text>()) {
            label->alignment = engine::TextAnchor::MiddleRight;
            if (when.empty()) label->color = glm::vec4(0.45f, 0.48f, 0.55f, 1.0f);
        }
        if (when.empty())
            if (auto* label = row->GetComponent<engine::Text>()) label->color = glm::vec4(0.45f, 0.48f, 0.55f, 1.0f);
    }
    // Signed out, the status gives no count, though the rows above still show stored unlocks.
    // Signed in with three unlocked, it reads "Player: 3 of 17 unlocked" for the default name.
    view->SetText("Panel/Status", signedIn_ ? player_ + ": " + std::to_string(unlocked) + " of " +
                                                  std::to_string(kAchievementCount) + " unlocked"
                                            : "Not signed in");
}

void LocalGameServices::ShowLeaderboardView() {
    ServicesOverlay* view = OpenView(kLeaderboardView);
    if (!view) return;
    engine::Transform* list = view->transform()->Find("Panel/List");
    // The list is already in descending order, so the index gives the rank: index 0 with a score
    // of 2500 becomes "1.   2500".
    const auto& scores = Scores(LeaderboardNames::best_score);
    for (size_t i = 0; i < scores.size(); ++i) {
        engine::GameObject* row =
            ServicesOverlay::AddRow(list ? list->gameObject() : nullptr, "Score_" + std::to_string(i + 1),
                                    std::to_string(i + 1) + ".   " + std::to_string(scores[i].score),
                                    static_cast<int>(i), 56.0f, i == 0);
        if (!row) continue;
        engine::GameObject* right = ServicesOverlay::AddRow(row, "Date", Day(scores[i].date), 0, 56.0f, false);
        if (auto* label = right->GetComponent<engine::Text>()) label->alignment = engine::TextAnchor::MiddleRight;
    }
    std::string status = signedIn_ ? "Best scores of " + player_ : "Not signed in";
    // Tells an empty leaderboard apart from a player who is not signed in, since both can leave
    // the list blank.
    if (signedIn_ && scores.empty()) status += ": no scores yet";
    view->SetText("Panel/Status", status);
}

}  // namespace game
