/*
 * Times saving twenty settings in three ways: through plain SQLite statements, through a batch on
 * the settings store, and through the game's save component. The first two write the same prepared
 * rows, so their difference is what the store adds to SQLite. Both switch between two sets of
 * values built before timing, while the third changes one field before each save. Every benchmark
 * works on a database in its own temporary directory, which must outlive the database.
 */
#include "engine/app/EngineComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/SettingsStore.h"
#include "game/GameComponents.h"
#include "game/shell/SaveController.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh directory for one benchmark, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "jetstride-bench-XXXXXX").string();
        // mkdtemp fills in the X characters in place, so it needs a writable buffer. On failure
        // path_ stays empty.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The save a game makes after a run: 3 counters, 12 strings of 60 characters, 5 more
// counters. Two rounds alternate so every upsert changes its row.
struct Write {
    std::string key;
    // Chooses the value to store: sval when true, ival when false.
    bool text;
    int32_t ival;
    std::string sval;
};

// Keys are the same in both rounds and only values differ: "stat.tail2" is 2 in round 0 and 4 in
// round 1. "mission.slot3" in round 0 is "mission-3:0:" followed by 48 x's.
std::vector<Write> TwentyWrites(int round) {
    std::vector<Write> w;
    for (int i = 0; i < 3; ++i) w.push_back({"stat.head" + std::to_string(i), false, round + i, {}});
    for (int i = 0; i < 12; ++i) {
        std::string v = "mission-" + std::to_string(i) + ":" + std::to_string(round) + ":";
        v.resize(60, 'x');
        w.push_back({"mission.slot" + std::to_string(i), true, 0, v});
    }
    for (int i = 0; i < 5; ++i) w.push_back({"stat.tail" + std::to_string(i), false, round * 2 + i, {}});
    return w;
}

void Check(benchmark::State& state, bool ok, const char* what) {
    if (!ok) state.SkipWithError(what);
}

void BM_BareSqliteTwentyUpserts(benchmark::State& state) {
    TempDir dir;
    const std::string file = (dir.path() / "bare.db").string();
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("open failed");
        // SQLite can hand back a handle even when opening fails, so it is closed here too.
        sqlite3_close(db);
        return;
    }
    // With WAL and synchronous=NORMAL, a commit appends to the log without waiting for a disk
    // sync.
    const bool setup =
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER,"
                     " fval REAL, sval TEXT) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    // The chain stops at the first failure and leaves later statements null, which
    // sqlite3_finalize accepts.
    const bool prepared =
        setup &&
        sqlite3_prepare_v2(db,
                           "INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, NULL, ?4) "
                           "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, "
                           "fval = excluded.fval, sval = excluded.sval",
                           -1, &put, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr) == SQLITE_OK;
    if (!prepared) state.SkipWithError(sqlite3_errmsg(db));

    const std::vector<Write> rounds[2] = {TwentyWrites(0), TwentyWrites(1)};
    size_t round = 0;
    for (auto _ : state) {
        if (!prepared) break;
        // The low bit of the counter gives 0, 1, 0, 1, so each pass overwrites the other round's
        // values.
        const auto& writes = rounds[round++ & 1];
        bool ok = sqlite3_step(begin) == SQLITE_DONE;
        sqlite3_reset(begin);
        for (const auto& w : writes) {
            // SQLITE_STATIC makes SQLite use the string without copying it. That holds because
            // rounds outlives every step.
            sqlite3_bind_text(put, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC);
            if (w.text) {
                sqlite3_bind_int(put, 2, 3);
                // Bindings survive a reset, so each branch nulls the column it does not use;
                // otherwise the previous row's value would be written.
                sqlite3_bind_null(put, 3);
                sqlite3_bind_text(put, 4, w.sval.data(), static_cast<int>(w.sval.size()), SQLITE_STATIC);
            } else {
                sqlite3_bind_int(put, 2, 1);
                sqlite3_bind_int64(put, 3, w.ival);
                sqlite3_bind_null(put, 4);
            }
            // The step stands left of && so that it runs even after an earlier write has failed.
            ok = sqlite3_step(put) == SQLITE_DONE && ok;
            sqlite3_reset(put);
        }
        ok = sqlite3_step(commit) == SQLITE_DONE && ok;
        sqlite3_reset(commit);
        Check(state, ok, "write failed");
    }
    // Statements are finalized first, since sqlite3_close refuses while any remain open.
    sqlite3_finalize(put);
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}

void BM_StoreBatchTwentyKeys(benchmark::State& state) {
    TempDir dir;
    engine::SettingsStore store(dir.path() / "store.db");
    const std::vector<Write> rounds[2] = {TwentyWrites(0), TwentyWrites(1)};
    size_t round = 0;
    for (auto _ : state) {
        const auto& writes = rounds[round++ & 1];
        bool ok = true;
        {
            // The inner scope ends the batch before the check, so its destructor runs within the
            // timed iteration.
            engine::SettingsStore::Batch batch(store);
            for (const auto& w : writes)
                ok = (w.text ? store.SetString(w.key, w.sval) : store.SetInt(w.key, w.ival)) && ok;
        }
        Check(state, ok, "write failed");
    }
}

// The game's own save: the twenty keys of the progress record in one transaction.
void BM_SaveControllerSaveData(benchmark::State& state) {
    engine::Log::Init({}, true);
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    TempDir dir;
    // Declared after dir, so the store is destroyed before its directory is removed.
    engine::SettingsStore store(dir.path() / "save.db");
    engine::SettingsStore::SetCurrent(&store);
    auto* save = engine::SceneManager::Instance().CreateObject("Root")->AddComponent<game::SaveController>();
    for (auto _ : state) {
        // Gives each save a value that differs from the last.
        ++save->money;
        save->SaveData();
    }
    engine::Engine::Reset();
    // The store is local to this function, so the global pointer must not outlive it.
    engine::SettingsStore::SetCurrent(nullptr);
}

}  // namespace

BENCHMARK(BM_SaveControllerSaveData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSqliteTwentyUpserts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreBatchTwentyKeys)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
