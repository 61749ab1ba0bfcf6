/*
 * Exercises SettingsStore against real SQLite files, covering typed values, key removal, batches,
 * crashes, unreadable files, full and read-only file systems, and the process-wide current store.
 * Many tests write through one store, let its scope end so that it closes, then open a second
 * store on the same path, so the second read shows what reached the disk. Where two stores are
 * open on one file, one writes and the other shows what has been committed. Log text is the other
 * thing observed; the capture is shared by the process, so it is cleared before a phase whose
 * messages matter.
 */
#include "engine/store/SettingsStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::Log;
using engine::SettingsStore;

namespace {

// Each test gets its own directory, so stores, WAL files and moved-aside copies of one test cannot
// be counted by another. The file itself is not created here; a test decides whether the path
// starts out missing, empty or filled.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "jetstride-store-XXXXXX").string();
        // mkdtemp replaces the X characters inside the buffer it is given, so pattern must be
        // writable and dir_ can take its value only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = dir_ / "settings.db";
        // Messages left by an earlier test would otherwise satisfy, or break, the Log checks of
        // this one.
        Log::ClearCapture();
    }
    void TearDown() override {
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Truncates whatever is there, so it can also replace an existing store. The stream closes on
    // return, so the bytes are in place before the next store opens the path.
    static void WriteFile(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Files next to the store named "<name>.<YYYYMMDD-HHMMSS>" plus `suffix`.
    std::vector<fs::path> MovedAside(const std::string& suffix = "") const {
        // Dots in the store's name are escaped to match only a dot, so settings.db turns into
        // settings\.db. With no suffix the pattern accepts settings.db.12345678-123456 and also
        // settings.db.12345678-123456-1, where a counter follows the stamp. The suffix is inserted
        // as regex text, after the counter.
        const std::regex re(std::regex_replace(file_.filename().string(), std::regex(R"(\.)"), R"(\.)") +
                            R"(\.\d{8}-\d{6}(-\d+)?)" + suffix);
        std::vector<fs::path> found;
        // regex_match has to cover the whole name, so a call without a suffix leaves out the -wal
        // and -shm companions. Directory order is unspecified, so callers must not rely on which
        // copy comes first.
        for (const auto& e : fs::directory_iterator(dir_))
            if (std::regex_match(e.path().filename().string(), re)) found.push_back(e.path());
        return found;
    }

    // Runs `body` in a child process that ends with _exit, as a crash would: no destructors,
    // no commit beyond what `body` did.
    template <class F> static void InCrashingChild(F body) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body();
            // _exit also skips exit handlers, and it stops the forked copy of the test program
            // from going on to run the remaining tests.
            _exit(0);
        }
        int status = 0;
        // Waiting ensures the child is gone and its file locks are released before the parent
        // opens the same store.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A child killed by a signal fails here, so a real crash inside the body is not taken for
        // the simulated one.
        ASSERT_TRUE(WIFEXITED(status));
    }

    fs::path dir_;
    fs::path file_;
};

// ---- Values -------------------------------------------------------------------------

TEST_F(SettingsStoreTest, IntsRoundTripLiveAndAfterReopen) {
    // The limits pin the full 32-bit range. The fallback 42 used below equals none of these
    // values, so a lost entry cannot pass as a stored one.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"zero", 0},
        {"negative", -1},
        {"min", std::numeric_limits<int32_t>::min()},
        {"max", std::numeric_limits<int32_t>::max()},
    };
    {
        SettingsStore s(file_);
        for (const auto& [key, value] : cases) {
            ASSERT_TRUE(s.SetInt(key, value)) << key;
            EXPECT_EQ(s.GetInt(key, 42), value) << key;
        }
    }
    SettingsStore s(file_);
    for (const auto& [key, value] : cases) EXPECT_EQ(s.GetInt(key, 42), value) << key;
}

TEST_F(SettingsStoreTest, FloatsRoundTripLiveAndAfterReopen) {
    // The smallest denormal would show a flush to zero, and the infinities would show a value
    // passed through a format that has no room for them.
    const std::vector<std::pair<std::string, float>> cases = {
        {"zero", 0.0f},
        {"fraction", 0.1f},
        {"negative", -273.15f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"inf", std::numeric_limits<float>::infinity()},
        {"-inf", -std::numeric_limits<float>::infinity()},
    };
    {
        SettingsStore s(file_);
        for (const auto& [key, value] : cases) {
            ASSERT_TRUE(s.SetFloat(key, value)) << key;
            EXPECT_EQ(s.GetFloat(key, 42.0f), value) << key;
        }
        // NaN is unequal to itself, so it cannot sit in the table and is checked with isnan
        // instead. SQLite turns a NaN bound as a double into NULL, which makes this case differ
        // from the other floats.
        ASSERT_TRUE(s.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()));
    }
    SettingsStore s(file_);
    for (const auto& [key, value] : cases) EXPECT_EQ(s.GetFloat(key, 42.0f), value) << key;
    EXPECT_TRUE(std::isnan(s.GetFloat("nan", 42.0f)));
}

TEST_F(SettingsStoreTest, StringsRoundTripLiveAndAfterReopen) {
    // The NUL case passes its length of 5, because construction from a plain C string would stop
    // after the first letter. The SQL case would end the statement early if values were pasted
    // into the query text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"ascii", "player one"},
        {"utf8", "h\xc3\xa9ros \xe2\x98\x85 \xe6\x97\xa5\xe6\x9c\xac"},
        {"sql", "'); DROP TABLE prefs; --"},
        {"embedded-nul", std::string("a\0b\0c", 5)},
        {"long", std::string(100'000, 'x')},
    };
    {
        SettingsStore s(file_);
        for (const auto& [key, value] : cases) {
            ASSERT_TRUE(s.SetString(key, value)) << key;
            EXPECT_EQ(s.GetString(key, "fallback"), value) << key;
        }
    }
    SettingsStore s(file_);
    for (const auto& [key, value] : cases) EXPECT_EQ(s.GetString(key, "fallback"), value) << key;
    // A stored empty string is a present key, distinct from a missing one, even though GetString
    // without a fallback returns the same text for both.
    EXPECT_TRUE(s.HasKey("empty"));
}

TEST_F(SettingsStoreTest, AbsentKeyReadsAsFallback) {
    SettingsStore s(file_);
    EXPECT_FALSE(s.HasKey("missing"));
    EXPECT_EQ(s.KindOf("missing"), SettingsStore::Kind::None);
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(s.GetString("missing", "dflt"), "dflt");
    // With the fallback left out, a missing key reads as 0 or as the empty string.
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetString("missing"), "");
}

// Getters do not convert between kinds: the text "12" is not read as the number 12, and the int 5
// is read neither as "5" nor as 5.0.
TEST_F(SettingsStoreTest, ValueOfAnotherTypeReadsAsFallback) {
    SettingsStore s(file_);
    ASSERT_TRUE(s.SetInt("i", 5));
    ASSERT_TRUE(s.SetFloat("f", 1.5f));
    ASSERT_TRUE(s.SetString("s", "12"));

    EXPECT_EQ(s.GetString("i", "fb"), "fb");
    EXPECT_EQ(s.GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(s.GetInt("f", -1), -1);
    EXPECT_EQ(s.GetString("f", "fb"), "fb");
    EXPECT_EQ(s.GetInt("s", -1), -1);
    EXPECT_EQ(s.GetFloat("s", -1.0f), -1.0f);
}

// A key holds one value of one kind at a time. The kind goes from int to text to float and back to
// int, and after each change the getter of the previous kind must give its fallback instead of an
// old value.
TEST_F(SettingsStoreTest, OverwriteWithAnotherTypeReplacesTheValue) {
    SettingsStore s(file_);
    using Kind = SettingsStore::Kind;
    ASSERT_TRUE(s.SetInt("k", 5));
    EXPECT_EQ(s.KindOf("k"), Kind::Int);
    ASSERT_TRUE(s.SetString("k", "five"));
    EXPECT_EQ(s.KindOf("k"), Kind::Text);
    EXPECT_EQ(s.GetInt("k", -1), -1);
    EXPECT_EQ(s.GetString("k"), "five");

    ASSERT_TRUE(s.SetFloat("k", 5.5f));
    EXPECT_EQ(s.KindOf("k"), Kind::Float);
    EXPECT_EQ(s.GetString("k", "fb"), "fb");
    EXPECT_EQ(s.GetFloat("k"), 5.5f);

    ASSERT_TRUE(s.SetInt("k", 6));
    EXPECT_EQ(s.KindOf("k"), Kind::Int);
    EXPECT_EQ(s.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(s.GetInt("k"), 6);
}

// The values 1, 1.0f and "1" look alike, so after a reopen they can be told apart only if the kind
// was stored with them.
TEST_F(SettingsStoreTest, KindSurvivesReopenAndDeleteClearsIt) {
    using Kind = SettingsStore::Kind;
    {
        SettingsStore s(file_);
        ASSERT_TRUE(s.SetInt("i", 1));
        ASSERT_TRUE(s.SetFloat("f", 1.0f));
        ASSERT_TRUE(s.SetString("t", "1"));
        ASSERT_TRUE(s.SetString("gone", "x"));
        ASSERT_TRUE(s.DeleteKey("gone"));
    }
    SettingsStore s(file_);
    EXPECT_EQ(s.KindOf("i"), Kind::Int);
    EXPECT_EQ(s.KindOf("f"), Kind::Float);
    EXPECT_EQ(s.KindOf("t"), Kind::Text);
    EXPECT_EQ(s.KindOf("gone"), Kind::None);
}

// ---- Keys ---------------------------------------------------------------------------

TEST_F(SettingsStoreTest, DeleteKeyRemovesOnlyThatKey) {
    {
        SettingsStore s(file_);
        ASSERT_TRUE(s.SetInt("a", 1));
        ASSERT_TRUE(s.SetInt("b", 2));
        EXPECT_TRUE(s.HasKey("a"));
        ASSERT_TRUE(s.DeleteKey("a"));
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_EQ(s.GetInt("a", -1), -1);
        EXPECT_TRUE(s.HasKey("b"));
        // Deleting a key that does not exist counts as success, so callers need not check HasKey
        // first.
        EXPECT_TRUE(s.DeleteKey("never-set"));
    }
    SettingsStore s(file_);
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_EQ(s.GetInt("b"), 2);
}

// The write of "c" goes through the same open store, which shows that DeleteAll removes the
// entries but leaves the store ready for new ones. The reopen then shows that both the removal and
// the later write were kept.
TEST_F(SettingsStoreTest, DeleteAllEmptiesTheStoreAndItStaysUsable) {
    {
        SettingsStore s(file_);
        ASSERT_TRUE(s.SetInt("a", 1));
        ASSERT_TRUE(s.SetString("b", "x"));
        ASSERT_TRUE(s.DeleteAll());
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_FALSE(s.HasKey("b"));
        ASSERT_TRUE(s.SetInt("c", 3));
    }
    SettingsStore s(file_);
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetInt("c"), 3);
}

// ---- Batches ------------------------------------------------------------------------

TEST_F(SettingsStoreTest, BatchCommitsAllKeysAtOnce) {
    // Two separate connections to one file. In WAL mode a reader is not blocked by an open write
    // transaction and sees the last committed state.
    SettingsStore writer(file_);
    SettingsStore reader(file_);
    {
        // The Batch destructor commits at the closing brace, which is why the reader's check for
        // all twenty keys comes after the block.
        SettingsStore::Batch batch(writer);
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(writer.SetInt("k" + std::to_string(i), i));
        EXPECT_EQ(writer.GetInt("k7", -1), 7) << "the batch reads its own writes";
        EXPECT_FALSE(reader.HasKey("k0")) << "nothing is visible before the commit";
    }
    for (int i = 0; i < 20; ++i) EXPECT_EQ(reader.GetInt("k" + std::to_string(i), -1), i);
}

TEST_F(SettingsStoreTest, TheChangeCountMovesWithEveryWriteAndOnlyThen) {
    SettingsStore store(file_);
    SettingsStore other(dir_ / "other.db");
    // Two newly opened stores already differ in their counts, so a count remembered from one store
    // is not mistaken for the state of another.
    EXPECT_NE(store.changeCount(), other.changeCount());
    store.SetInt("a", 1);
    // The cases run in order on the same store, so "a" still exists for the read and for
    // DeleteKey, and DeleteAll has entries to remove. The last row opens and commits a batch with
    // no writes in it, and that too must move the count.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"read", [&] { store.GetInt("a"); store.HasKey("a"); store.GetString("b"); }},
        {"SetInt", [&] { store.SetInt("a", 2); }},
        {"SetFloat", [&] { store.SetFloat("f", 0.5f); }},
        {"SetString", [&] { store.SetString("s", "x"); }},
        {"DeleteKey", [&] { store.DeleteKey("a"); }},
        {"DeleteAll", [&] { store.DeleteAll(); }},
        {"a batch", [&] { SettingsStore::Batch batch(store); }},
    };
    for (const auto& [what, change] : cases) {
        const uint64_t before = store.changeCount();
        change();
        // Both sides are booleans: the count must differ for every row except "read". The name is
        // wrapped in std::string because comparing two char pointers would compare addresses.
        EXPECT_EQ(store.changeCount() != before, std::string(what) != "read") << what;
    }
}

TEST_F(SettingsStoreTest, NestedBatchesCommitWithTheOutermost) {
    SettingsStore writer(file_);
    SettingsStore reader(file_);
    // The nesting depth goes 1, 2, then back to 1 at the first commit, which returns true but
    // writes nothing out. "after-inner" is set at depth 1 and still belongs to the outer batch.
    // The second commit brings the depth to 0 and makes all three keys visible together.
    writer.BeginBatch();
    ASSERT_TRUE(writer.SetInt("outer", 1));
    writer.BeginBatch();
    ASSERT_TRUE(writer.SetString("inner", "x"));
    EXPECT_TRUE(writer.CommitBatch());
    EXPECT_FALSE(reader.HasKey("inner")) << "an inner commit does not commit";
    ASSERT_TRUE(writer.SetInt("after-inner", 2));
    EXPECT_FALSE(reader.HasKey("outer"));
    EXPECT_TRUE(writer.CommitBatch());

    EXPECT_EQ(reader.GetInt("outer"), 1);
    EXPECT_EQ(reader.GetString("inner"), "x");
    EXPECT_EQ(reader.GetInt("after-inner"), 2);

    // Shows that the depth really returned to 0; a leftover level would keep this write hidden
    // from the reader.
    ASSERT_TRUE(writer.SetInt("single", 3));
    EXPECT_EQ(reader.GetInt("single"), 3) << "writes after the batch commit on their own";
}

TEST_F(SettingsStoreTest, CommitWithoutBatchFailsAndLeavesStoreWorking) {
    SettingsStore s(file_);
    // A commit at depth 0 is refused and logged. It must not disturb the nesting count, or the
    // next batch would not commit at its end and the second store would not see "a".
    EXPECT_FALSE(s.CommitBatch());
    EXPECT_TRUE(Log::Contains("batch commit without a batch"));
    {
        SettingsStore::Batch batch(s);
        ASSERT_TRUE(s.SetInt("a", 1));
    }
    SettingsStore reader(file_);
    EXPECT_EQ(reader.GetInt("a"), 1);
}

TEST_F(SettingsStoreTest, CrashInsideBatchLeavesNoneOfIt) {
    {
        SettingsStore s(file_);
        ASSERT_TRUE(s.SetInt("before", 1));
    }
    InCrashingChild([&] {
        // Allocated with new and left undeleted, because a local store would be destroyed when the
        // body returns, before _exit, and would then close in an orderly way.
        auto* s = new SettingsStore(file_);
        s->BeginBatch();
        for (int i = 0; i < 20; ++i) s->SetInt("k" + std::to_string(i), i);
        // Overwrites a key that was committed earlier, so the test covers restoring an old value
        // as well as dropping new keys.
        s->SetInt("before", 99);
    });
    SettingsStore s(file_);
    EXPECT_EQ(s.GetInt("before"), 1);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(s.HasKey("k" + std::to_string(i))) << i;
}

TEST_F(SettingsStoreTest, CrashAfterBatchCommitKeepsAllOfIt) {
    // The counterpart of the previous test: here the commit happens, but the store is still never
    // closed. The next open has to pick up the committed keys without any orderly shutdown having
    // taken place.
    InCrashingChild([&] {
        auto* s = new SettingsStore(file_);
        s->BeginBatch();
        for (int i = 0; i < 20; ++i) s->SetInt("k" + std::to_string(i), i);
        s->CommitBatch();
    });
    SettingsStore s(file_);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.GetInt("k" + std::to_string(i), -1), i);
}

// ---- Files --------------------------------------------------------------------------

TEST_F(SettingsStoreTest, UsesWalMode) {
    { SettingsStore s(file_); ASSERT_TRUE(s.SetInt("a", 1)); }
    sqlite3* db = nullptr;
    // Uses SQLite directly instead of the store. WAL mode is recorded in the database file, so a
    // separate connection reports it after the store has closed.
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement and is valid only until it is finalized, so the comparison
    // comes first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(SettingsStoreTest, GarbageFileIsMovedAsideAndAFreshStoreMade) {
    // Without the SQLite header at its start, this is not a database whatever its size.
    const std::string garbage(4096, 'G');
    WriteFile(file_, garbage);
    {
        SettingsStore s(file_);
        ASSERT_TRUE(s.SetInt("fresh", 1));
        EXPECT_EQ(s.GetInt("fresh"), 1);
    }
    const auto aside = MovedAside();
    // One copy with the original bytes means the unreadable file was renamed, not deleted or
    // altered.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), garbage);
    EXPECT_TRUE(Log::Contains(file_.string()));
    EXPECT_TRUE(Log::Contains(aside[0].string()));
    EXPECT_TRUE(Log::Contains("started a fresh one"));

    // Clearing the log lets the second open be judged alone: it must find the fresh file readable
    // and make no further copy.
    Log::ClearCapture();
    SettingsStore again(file_);
    EXPECT_EQ(again.GetInt("fresh"), 1) << "the fresh file is a real file, not memory";
    EXPECT_EQ(MovedAside().size(), 1u);
    EXPECT_FALSE(Log::Contains("unreadable"));
}

TEST_F(SettingsStoreTest, GarbageFileMovesItsWalAndShmAlong) {
    WriteFile(file_, "not a database at all, just some text that is long enough");
    // A -wal file left behind would sit next to the fresh database under the name SQLite expects
    // for its own log, so the companions have to leave together with the main file.
    WriteFile(fs::path(file_.string() + "-wal"), "old wal");
    WriteFile(fs::path(file_.string() + "-shm"), "old index");
    SettingsStore s(file_);
    ASSERT_TRUE(s.SetInt("fresh", 1));

    const auto wal = MovedAside("-wal");
    const auto shm = MovedAside("-shm");
    ASSERT_EQ(wal.size(), 1u);
    ASSERT_EQ(shm.size(), 1u);
    EXPECT_TRUE(ReadFile(wal[0]) == "old wal");
    ASSERT_EQ(MovedAside().size(), 1u);
    // The copies share one stem, so the log is called settings.db.<stamp>-wal beside
    // settings.db.<stamp>. That is the name SQLite looks for if someone opens the copy later.
    EXPECT_EQ(wal[0].string(), MovedAside()[0].string() + "-wal");
}

TEST_F(SettingsStoreTest, TwoBadFilesInARowKeepBothCopies) {
    WriteFile(file_, "garbage one, garbage one, garbage one, garbage one");
    { SettingsStore s(file_); }
    // Replaces the fresh store made by the first open. Both opens can fall within the same second
    // and produce the same stamp, and the counter after the stamp then keeps the second copy from
    // overwriting the first.
    WriteFile(file_, "garbage two, garbage two, garbage two, garbage two");
    { SettingsStore s(file_); }
    const auto aside = MovedAside();
    ASSERT_EQ(aside.size(), 2u);
    // The order of the two copies is unknown, so the test asks only that their contents differ.
    EXPECT_NE(ReadFile(aside[0]), ReadFile(aside[1]));
}

TEST_F(SettingsStoreTest, DamagedPagesAreCaughtAndMovedAside) {
    {
        SettingsStore s(file_);
        // Declared after the store so that it is destroyed first and commits while the store is
        // still open.
        SettingsStore::Batch batch(s);
        // 300 values of 200 bytes make 60,000 bytes, well past the two 4096-byte pages that the
        // size check below requires.
        for (int i = 0; i < 300; ++i) s.SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    // The damage goes into the main file only. A remaining WAL could hold intact copies of those
    // pages and hide it.
    ASSERT_FALSE(fs::exists(file_.string() + "-wal")) << "closing should checkpoint into the main file";
    std::string bytes = ReadFile(file_);
    ASSERT_GT(bytes.size(), 8192u);
    // Page 1 (the header and schema) stays intact; the table's pages are overwritten.
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    WriteFile(file_, bytes);

    // The header is still valid, so the file looks like a database at first sight. The damage has
    // to be noticed while opening, by examining pages beyond the first, because the copy is
    // expected before any key is read.
    SettingsStore s(file_);
    EXPECT_EQ(MovedAside().size(), 1u);
    EXPECT_TRUE(Log::Contains("started a fresh one"));
    EXPECT_FALSE(s.HasKey("key1"));
    EXPECT_TRUE(s.SetInt("fresh", 1));
}

TEST_F(SettingsStoreTest, DatabaseWithForeignPrefsTableIsMovedAside) {
    sqlite3* db = nullptr;
    // A healthy SQLite file that merely has a prefs table with other columns. Opening it succeeds,
    // so the store has to check the table's shape and not just the file.
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, value BLOB)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    SettingsStore s(file_);
    EXPECT_EQ(MovedAside().size(), 1u);
    ASSERT_TRUE(s.SetInt("a", 1));
    EXPECT_EQ(s.GetInt("a"), 1);
}

TEST_F(SettingsStoreTest, EmptyFileIsAnEmptyStore) {
    // SQLite treats a zero-length file as a new, empty database, so it is used in place and not
    // handled as damaged.
    WriteFile(file_, "");
    {
        SettingsStore s(file_);
        EXPECT_FALSE(s.HasKey("a"));
        ASSERT_TRUE(s.SetInt("a", 1));
    }
    EXPECT_TRUE(MovedAside().empty());
    EXPECT_FALSE(Log::Contains("unreadable"));
    SettingsStore s(file_);
    EXPECT_EQ(s.GetInt("a"), 1);
}

TEST_F(SettingsStoreTest, MissingParentDirectoriesAreCreated) {
    const fs::path nested = dir_ / "a" / "b" / "settings.db";
    {
        SettingsStore s(nested);
        ASSERT_TRUE(s.SetInt("a", 1));
    }
    EXPECT_TRUE(fs::is_regular_file(nested));
    SettingsStore s(nested);
    EXPECT_EQ(s.GetInt("a"), 1);
}

// ---- Passing failures: full disk, read-only file system ----------------------------

// A small tmpfs of its own over a directory of the test; mounting needs root, so the tests
// that use it skip elsewhere.
class SmallFileSystem {
public:
    // A failed mount leaves mounted_ false instead of throwing, so a test must ask mounted()
    // before it relies on the size limit or on SetReadOnly.
    SmallFileSystem(const fs::path& dir, const char* size) : dir_(dir) {
        fs::create_directories(dir_);
        // The size option, for example "size=64k", caps the file system so that Fill ends quickly
        // and cannot use up the real disk.
        mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~SmallFileSystem() {
        // A detached unmount works even while files are still open. It runs at the end of the test
        // body, before TearDown removes the directory that served as the mount point.
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same directory a second time.
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    // A remount changes the flags of the existing tmpfs and keeps its files. Turning it read-only
    // fails while a file is open for writing, so stores on it must be closed first.
    bool SetReadOnly(bool ro) {
        return mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | (ro ? MS_RDONLY : 0), nullptr) == 0;
    }
    // Writes a filler file until the file system is full.
    void Fill() {
        std::ofstream out(dir_ / "filler", std::ios::binary);
        const std::string block(4096, 'F');
        // Each block is flushed, because a write that stays in the stream's buffer succeeds even
        // when no space is left. The loop ends when the stream reports the first failure.
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    void Unfill() { fs::remove(dir_ / "filler"); }

private:
    fs::path dir_;
    bool mounted_ = false;
};

// Returns bare names in sorted order, so two listings of the same directory can be compared
// directly.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SettingsStoreTest, ReadOnlyFileSystemKeepsTheFileAndRunsOnACopyUntilTheNextLaunch) {
    SmallFileSystem small(dir_ / "ro", "1m");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    // Characters that mean something in an SQLite URI stay part of the name.
    const fs::path file = dir_ / "ro" / "prefs?#%25.db";
    {
        SettingsStore s(file);
        ASSERT_TRUE(s.SetInt("money", 1234));
        ASSERT_TRUE(s.SetString("skinOwned", "AAAA"));
    }
    // Taken after the store has closed, so it is the state that the read-only run must leave
    // unchanged, with no companion or moved-aside files added.
    const auto before = FilesIn(dir_ / "ro");
    ASSERT_TRUE(small.SetReadOnly(true));
    Log::ClearCapture();
    {
        SettingsStore s(file);
        EXPECT_EQ(s.GetInt("money"), 1234);
        EXPECT_EQ(s.GetString("skinOwned"), "AAAA");
        EXPECT_TRUE(s.SetInt("money", 5)) << "the run goes on in memory";
        EXPECT_EQ(s.GetInt("money"), 5);
    }
    // The message belongs to opening the store and appears once, not again for each write that
    // follows.
    EXPECT_EQ(Log::Count("cannot be opened for writing"), 1u);
    EXPECT_TRUE(Log::Contains("starting from a copy of the file"));
    EXPECT_FALSE(Log::Contains("unreadable"));
    EXPECT_EQ(FilesIn(dir_ / "ro"), before);

    ASSERT_TRUE(small.SetReadOnly(false));
    Log::ClearCapture();
    SettingsStore again(file);
    // The value is 1234 and not 5, because what was written during the read-only run lived in
    // memory and ended with that store.
    EXPECT_EQ(again.GetInt("money"), 1234);
    EXPECT_TRUE(again.SetInt("money", 7));
    EXPECT_FALSE(Log::Contains("cannot be opened"));
}

TEST_F(SettingsStoreTest, FullDiskKeepsTheFileAndItsProgressComesBackWithSpace) {
    SmallFileSystem small(dir_ / "full", "256k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const fs::path file = dir_ / "full" / "prefs.db";
    {
        SettingsStore s(file);
        SettingsStore::Batch batch(s);
        ASSERT_TRUE(s.SetInt("money", 4321));
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(s.SetString("key" + std::to_string(i), std::string(500, 'x')));
    }
    small.Fill();
    Log::ClearCapture();
    {
        SettingsStore s(file);
        EXPECT_EQ(s.GetInt("money"), 4321);
        // Writes may fail or land in memory; either way nothing is moved or lost.
        s.SetInt("money", 1);
        // 20 values of 4000 bytes ask for 80,000 bytes on a file system that is already full.
        for (int i = 0; i < 20; ++i) s.SetString("more" + std::to_string(i), std::string(4000, 'y'));
    }
    EXPECT_FALSE(Log::Contains("unreadable"));
    EXPECT_TRUE(MovedAside().empty());
    // MovedAside searches dir_ for copies of settings.db, while this store is prefs.db in a
    // subdirectory, so its names are checked here. A moved-aside copy would start with
    // "prefs.db."; companions such as prefs.db-wal lack the second dot and are allowed.
    for (const auto& f : FilesIn(dir_ / "full")) EXPECT_EQ(f.string().find("prefs.db."), std::string::npos) << f;

    small.Unfill();
    Log::ClearCapture();
    SettingsStore again(file);
    // Either 4321 or 1 is acceptable, depending on whether the write on the full disk landed. 0 is
    // the fallback and would mean that the key was lost.
    EXPECT_NE(again.GetInt("money"), 0);
    EXPECT_EQ(again.GetString("key19"), std::string(500, 'x'));
    EXPECT_TRUE(again.SetInt("money", 9));
    EXPECT_EQ(again.GetInt("money"), 9);
    EXPECT_FALSE(Log::Contains("cannot"));
}

TEST_F(SettingsStoreTest, FreshStoreOnAFullDiskRunsInMemory) {
    SmallFileSystem small(dir_ / "full", "64k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    // The disk is full before the store exists for the first time, so there is no earlier file to
    // copy and the store starts out empty in memory.
    small.Fill();
    const fs::path file = dir_ / "full" / "prefs.db";
    Log::ClearCapture();
    {
        SettingsStore s(file);
        EXPECT_TRUE(s.SetInt("money", 3));
        EXPECT_EQ(s.GetInt("money"), 3);
    }
    EXPECT_TRUE(Log::Contains("kept in memory"));
    EXPECT_FALSE(Log::Contains("unreadable"));
    small.Unfill();
    // Whatever the attempt on the full disk left at this path must not stop a later store from
    // opening there.
    SettingsStore again(file);
    EXPECT_TRUE(again.SetInt("money", 4));
    EXPECT_EQ(again.GetInt("money"), 4);
}

// One way of making a path impossible to open as a database. A plain function pointer is enough
// because the lambdas below capture nothing.
struct UnopenablePath {
    const char* name;
    // Sets up the directory and returns the store path inside it.
    fs::path (*make)(const fs::path& dir);
};

class SettingsStoreUnopenableTest : public SettingsStoreTest,
                                    public ::testing::WithParamInterface<UnopenablePath> {};

TEST_P(SettingsStoreUnopenableTest, FallsBackToMemoryWithoutTouchingThePath) {
    const fs::path path = GetParam().make(dir_);
    // Recorded before the store runs: true for the first case, and false for the second, where
    // nothing can exist below a plain file. Comparing it afterwards shows that a directory in the
    // way was neither moved nor replaced.
    const bool wasDirectory = fs::is_directory(path);
    SettingsStore s(path);
    EXPECT_TRUE(Log::Contains("kept in memory"));
    EXPECT_EQ(fs::is_directory(path), wasDirectory);
    ASSERT_TRUE(s.SetInt("a", 1));
    EXPECT_EQ(s.GetInt("a"), 1);
    {
        // Batches must work without a file too. The result is read back through the same store,
        // since a store kept in memory is not visible to a second one.
        SettingsStore::Batch batch(s);
        ASSERT_TRUE(s.SetString("b", "x"));
    }
    EXPECT_EQ(s.GetString("b"), "x");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SettingsStoreUnopenableTest,
    ::testing::Values(
        UnopenablePath{"PathIsADirectory",
                       [](const fs::path& dir) {
                           fs::create_directory(dir / "settings.db");
                           return dir / "settings.db";
                       }},
        UnopenablePath{"ParentIsAFile",
                       [](const fs::path& dir) {
                           // The temporary stream closes at the end of the statement, so the file
                           // exists before the path below it is returned. Creating parent
                           // directories cannot succeed through a plain file.
                           std::ofstream(dir / "plain") << "x";
                           return dir / "plain" / "settings.db";
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Current ------------------------------------------------------------------------

TEST_F(SettingsStoreTest, CurrentIsWhatWasSetAndClearsWhenThatStoreCloses) {
    // The current store is one pointer for the whole process, so the test starts from a known
    // state instead of what an earlier test left.
    SettingsStore::SetCurrent(nullptr);
    EXPECT_EQ(SettingsStore::Current(), nullptr);
    SettingsStore other(dir_ / "other.db");
    {
        SettingsStore s(file_);
        SettingsStore::SetCurrent(&s);
        EXPECT_EQ(SettingsStore::Current(), &s);
    }
    // Nobody reset the pointer here; closing the store did, which keeps Current from returning a
    // destroyed object.
    EXPECT_EQ(SettingsStore::Current(), nullptr);

    SettingsStore::SetCurrent(&other);
    { SettingsStore unrelated(file_); }
    // Closing a store that is not the current one must leave the pointer alone.
    EXPECT_EQ(SettingsStore::Current(), &other);
    SettingsStore::SetCurrent(nullptr);
}

}  // namespace
