/*
 * Keeps typed settings by key in one SQLite table, through statements prepared once per
 * connection. The constructor opens and checks the file; a damaged one is moved aside and
 * replaced, and one that cannot be opened for other reasons is left in place while an in-memory
 * database stands in. When even that fails there are no statements, so reads give their fallback
 * and writes return false. Writes go through Run, which draws a new change count and refuses work
 * in a batch whose transaction is gone. Batches nest by a depth count, and only the outermost pair
 * begins and commits.
 */
#include "engine/store/SettingsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace {

// Kind numbers as stored in the file; fixed, whatever the enum's order.
constexpr int kStoredInt = 1;
constexpr int kStoredFloat = 2;
constexpr int kStoredText = 3;

// None gives 0, which is no stored kind, so a row holding it would read back as None.
int Stored(SettingsStore::Kind kind) {
    switch (kind) {
        case SettingsStore::Kind::Int: return kStoredInt;
        case SettingsStore::Kind::Float: return kStoredFloat;
        case SettingsStore::Kind::Text: return kStoredText;
        case SettingsStore::Kind::None: break;
    }
    return 0;
}

// How long SQLite keeps retrying on a lock held by another connection before it reports busy.
constexpr int kBusyTimeoutMs = 2000;
// SQLite's own name for a private database that vanishes when its connection closes.
constexpr const char* kMemory = ":memory:";

// A row fills the value column of its kind and leaves the others NULL. IF NOT EXISTS accepts
// whatever table already bears the name, so its columns are tested only when the statements are
// prepared.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, fval REAL, sval TEXT"
    ") WITHOUT ROWID";

// Not an owner: the store's destructor takes itself out of here.
std::atomic<SettingsStore*> g_current{nullptr};

// Change counts are drawn from one clock, so two stores never show the same count.
uint64_t NextChange() {
    // Raised before it is read, so the first count handed out is 1.
    static std::atomic<uint64_t> clock{0};
    return ++clock;
}

// Resets a statement when the scope ends, so the next use starts clean and no read
// transaction stays open.
struct ResetOnExit {
    // Values are bound as SQLITE_STATIC, that is, as pointers into the caller's strings; clearing
    // the bindings keeps the statement from holding them after the call. It also makes unbound
    // parameters NULL at the next use.
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// Runs a statement and keeps the first column of its first row as text.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(stmt, 0);
        // Copied before the finalize below, which frees SQLite's text. A NULL column becomes an
        // empty string.
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        // A statement without rows is a success with empty text, not an error.
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    // The normal form is eight digits, a dash and six digits, 15 characters in all, so the buffer
    // suffices; the fallback has the same shape.
    if (std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local) == 0) return "00000000-000000";
    return buf;
}

// Does not follow symbolic links, so a link to a missing target still counts as a name in use.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Only these say the file itself is bad. Anything else (a full disk, a read-only file
// system, a permission, a lock held elsewhere) passes, and the file must stay where it is.
bool IsDamaged(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }

// Copies the readable contents of a database file into `into`; false when nothing could be
// read. Read-only media cannot take the -shm file of a WAL database: the second try reads
// the file as it stands.
bool CopyReadable(const std::string& path, sqlite3* into) {
    // A file name in a URI escapes what would start a query, a fragment or an escape.
    std::string escaped;
    // Each byte is looked at once, so an escape just written is not escaped again: "a?b%.db"
    // becomes "a%3fb%25.db".
    for (char c : path) {
        if (c == '%') escaped += "%25";
        else if (c == '?') escaped += "%3f";
        else if (c == '#') escaped += "%23";
        else escaped += c;
    }
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = "file:" + escaped + query;
        sqlite3* from = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &from, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            if (sqlite3_backup* b = sqlite3_backup_init(into, "main", from, "main")) {
                // A step of -1 copies all pages at once, and only a full copy gives SQLITE_DONE,
                // the one result accepted below.
                rc = sqlite3_backup_step(b, -1);
                sqlite3_backup_finish(b);
            } else {
                // A backup that cannot start leaves its error on the destination connection.
                rc = sqlite3_errcode(into);
            }
        }
        // A failed open can still hand back a connection that must be closed; closing null does
        // nothing.
        sqlite3_close_v2(from);
        if (rc == SQLITE_DONE) return true;
    }
    return false;
}

}  // namespace

// The prepared statements of one connection. They must be gone before the connection is closed,
// which Close sees to.
struct SettingsStore::Statements {
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;

    Statements() = default;
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;
    ~Statements() {
        // Finalizing null is a no-op, so a set that Prepare left half filled is freed the same
        // way.
        for (sqlite3_stmt* s : {get, has, put, del, delAll, begin, commit, rollback}) sqlite3_finalize(s);
    }

    // Stops at the first statement that fails. Since SQLite checks names against the real table,
    // this is also the test that an existing prefs table has the expected columns. The readers
    // rely on the column order of `get`: kind 0, ival 1, fval 2, sval 3. `put` rewrites all value
    // columns, so a key changed from text to integer keeps no old text.
    int Prepare(sqlite3* db) {
        const std::pair<sqlite3_stmt**, const char*> all[] = {
            {&get, "SELECT kind, ival, fval, sval FROM prefs WHERE key = ?1"},
            {&has, "SELECT 1 FROM prefs WHERE key = ?1"},
            {&put,
             "INSERT INTO prefs(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
             "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, "
             "fval = excluded.fval, sval = excluded.sval"},
            {&del, "DELETE FROM prefs WHERE key = ?1"},
            {&delAll, "DELETE FROM prefs"},
            {&begin, "BEGIN IMMEDIATE"},
            {&commit, "COMMIT"},
            {&rollback, "ROLLBACK"},
        };
        for (const auto& [slot, sql] : all) {
            int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }
};

SettingsStore::SettingsStore(const std::filesystem::path& file) : file_(file) {
    std::error_code ec;
    // An error here is not reported on its own: without the directory, the open below fails and
    // gives the reason.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);

    std::string why;
    int rc = Open(file_.string(), why);
    if (rc == SQLITE_OK) return;

    // Only a regular file can be moved aside or copied; a directory at that path, say, goes
    // straight to the empty in-memory store.
    const bool isFile = std::filesystem::is_regular_file(file_, ec);
    if (isFile && IsDamaged(rc)) {
        MoveAsideAndRecreate(why);
        return;
    }
    const bool copied = isFile && OpenInMemory(file_.string());
    Log::Error("settings store {} cannot be opened for writing ({}); settings are kept in memory only, {}, "
               "and the file is tried again at the next launch",
               file_.string(), why, copied ? "starting from a copy of the file" : "starting empty");
    if (!copied) OpenInMemory();
}

SettingsStore::~SettingsStore() {
    // A local copy is needed because a failed exchange overwrites its expected value. The current
    // store is cleared only if it is this one, so a newer one stays.
    SettingsStore* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    if (batchDepth_ > 0)
        Log::Warning("settings store {} closed inside a batch; its writes are dropped", file_.string());
    Close();
}

// On success the statements are ready; on failure the connection is closed again, `why` holds the
// reason, and the SQLite code returned lets the constructor tell damage from other trouble.
int SettingsStore::Open(const std::string& where, std::string& why, const std::string& copyFrom) {
    // Reopening can change what every key reads, so it counts as a change.
    changes_ = NextChange();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(where.c_str(), &db_, flags, nullptr);
    // `text` is a string of its own, made before Close frees the connection that owns the SQLite
    // message.
    auto fail = [&](int code, std::string text) {
        why = std::move(text);
        Close();
        return code;
    };
    // SQLite gives no connection at all when it runs out of memory; the message then comes from
    // the code alone.
    if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    // The copy replaces the whole destination, so it comes before the settings and the table are
    // put in place.
    if (!copyFrom.empty() && !CopyReadable(copyFrom, db_)) return fail(SQLITE_CANTOPEN, "nothing could be read");
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file checks out, closing must not delete its -wal and -shm: they get moved
    // aside with it.
    int persistWal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);

    std::string mode;
    // Opening does not yet read the file, so one that is no database shows itself only from here
    // on.
    if ((rc = QueryText(db_, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    // In WAL mode this syncs at checkpoints and not at each commit: a power cut may lose the
    // latest writes but does not damage the file.
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, sqlite3_errmsg(db_));
    std::string check;
    if ((rc = QueryText(db_, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    if (check != "ok") return fail(SQLITE_CORRUPT, "quick_check: " + check);
    if ((rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    // SQLite falls back to read-only when it may not write, and creating a table that already
    // exists writes nothing, so the steps above can pass on such a file.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    stmts_ = std::make_unique<Statements>();
    // With the table in place, a statement that does not prepare means a table that is not ours.
    if ((rc = stmts_->Prepare(db_)) != SQLITE_OK)
        return fail(rc == SQLITE_ERROR ? SQLITE_NOTADB : rc, std::string("foreign prefs table: ") + sqlite3_errmsg(db_));

    // The file has checked out: from now on the last connection to close may remove the -wal and
    // -shm files as usual.
    persistWal = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    // An in-memory database cannot use WAL, so only a real file is worth the warning.
    if (where != kMemory && mode != "wal")
        Log::Warning("settings store {} runs in journal mode '{}' instead of WAL", where, mode);
    return SQLITE_OK;
}

// Statements go before the connection, because close_v2 keeps it alive while any are left. Calling
// this twice is harmless, as both members are null afterwards.
void SettingsStore::Close() {
    stmts_.reset();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SettingsStore::OpenInMemory(const std::string& copyFrom) {
    std::string why;
    if (Open(kMemory, why, copyFrom) == SQLITE_OK) return true;
    // With a source given, failure is not final: the constructor logs it and tries again with an
    // empty database.
    if (copyFrom.empty())
        Log::Error("settings store: even an in-memory database failed ({}); settings are not kept", why);
    return false;
}

void SettingsStore::MoveAsideAndRecreate(const std::string& why) {
    // The files must not be held open while they are renamed.
    Close();
    const std::string path = file_.string();
    const std::string stamp = TimeStamp();
    std::string aside = path + "." + stamp;
    // The name must be free for the database and both side files. If the stamped name is taken,
    // "-1" is added, then "-2", until all three are unused.
    for (int n = 1; Exists(aside) || Exists(aside + "-wal") || Exists(aside + "-shm"); ++n)
        aside = path + "." + stamp + "-" + std::to_string(n);

    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::Error("settings store {} is unreadable ({}) and cannot be moved to {} ({}); settings are kept in memory only",
                   path, why, aside, ec.message());
        OpenInMemory();
        return;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = path + suffix;
        if (!Exists(side)) continue;
        // The log keeps the database's new name plus its suffix, the pairing SQLite looks for, so
        // the file set aside can still be opened with it.
        std::filesystem::rename(side, aside + suffix, ec);
        // A stale log left next to the fresh file would be replayed into it.
        if (ec && !std::filesystem::remove(side, ec) && Exists(side)) {
            Log::Error("settings store {} is unreadable ({}); moved it to {} but cannot move {} ({}); "
                       "settings are kept in memory only",
                       path, why, aside, side, ec.message());
            OpenInMemory();
            return;
        }
    }
    Log::Error("settings store {} is unreadable ({}); moved it to {} and started a fresh one", path, why, aside);

    std::string again;
    if (Open(path, again) != SQLITE_OK) {
        Log::Error("settings store {}: the fresh file fails too ({}); settings are kept in memory only", path, again);
        OpenInMemory();
    }
}

// Looks only for the row: a key whose stored kind is unknown exists here, while KindOf gives None
// for it.
bool SettingsStore::HasKey(const std::string& key) const {
    if (!stmts_) return false;
    sqlite3_stmt* s = stmts_->has;
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return sqlite3_step(s) == SQLITE_ROW;
}

SettingsStore::Kind SettingsStore::KindOf(const std::string& key) const {
    if (!stmts_) return Kind::None;
    sqlite3_stmt* s = stmts_->get;
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_ROW) return Kind::None;
    switch (sqlite3_column_int(s, 0)) {
        case kStoredInt: return Kind::Int;
        case kStoredFloat: return Kind::Float;
        case kStoredText: return Kind::Text;
        default: return Kind::None;
    }
}

// Values beyond 32 bits are limited, not wrapped: a stored 3000000000 is returned as 2147483647.
int32_t SettingsStore::GetInt(const std::string& key, int32_t fallback) const {
    int64_t v = 0;
    if (!ReadInt(key, v)) return fallback;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Leaves `out` untouched when it returns false. A key of another kind counts as absent; nothing is
// converted.
bool SettingsStore::ReadInt(const std::string& key, int64_t& out) const {
    if (!stmts_) return false;
    sqlite3_stmt* s = stmts_->get;
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_int(s, 0) != kStoredInt) return false;
    // A row written by hand may say integer and hold something else.
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return false;
    out = sqlite3_column_int64(s, 1);
    return true;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
    if (!stmts_) return fallback;
    sqlite3_stmt* s = stmts_->get;
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_int(s, 0) != kStoredFloat) return fallback;
    // SQLite stores NaN as NULL.
    if (sqlite3_column_type(s, 2) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    // SetFloat widened the value to double, which is exact, so narrowing gives back the same
    // float.
    return static_cast<float>(sqlite3_column_double(s, 2));
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
    if (!stmts_) return fallback;
    sqlite3_stmt* s = stmts_->get;
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_int(s, 0) != kStoredText) return fallback;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
    if (!text) return {};
    // The length is asked for after the text, so it counts the UTF-8 bytes just fetched. Passing
    // it keeps zero bytes inside the string, where a plain C string would end.
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 3)));
}

bool SettingsStore::SetInt(const std::string& key, int32_t value) { return Put(key, Kind::Int, value, 0.0, nullptr); }

// NaN is stored as NULL with the float kind, which GetFloat turns back into NaN.
bool SettingsStore::SetFloat(const std::string& key, float value) { return Put(key, Kind::Float, 0, value, nullptr); }

bool SettingsStore::SetString(const std::string& key, const std::string& value) {
    return Put(key, Kind::Text, 0, 0.0, &value);
}

// Shared by the three setters; only the parameter of the given kind is bound, and the others stay
// NULL. The bound strings are not copied, which holds because the statement runs before this
// returns.
bool SettingsStore::Put(const std::string& key, Kind kind, int64_t ival, double fval, const std::string* sval) {
    if (!stmts_) return false;
    sqlite3_stmt* s = stmts_->put;
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, Stored(kind));
    if (kind == Kind::Int) sqlite3_bind_int64(s, 3, ival);
    if (kind == Kind::Float) sqlite3_bind_double(s, 4, fval);
    if (sval) sqlite3_bind_text64(s, 5, sval->data(), sval->size(), SQLITE_STATIC, SQLITE_UTF8);
    return Run(s, "write", key);
}

// True also when the key was not there: a DELETE that matches no row still ends in SQLITE_DONE.
bool SettingsStore::DeleteKey(const std::string& key) {
    if (!stmts_) return false;
    sqlite3_stmt* s = stmts_->del;
    ResetOnExit reset{s};
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Run(s, "delete", key);
}

bool SettingsStore::DeleteAll() {
    if (!stmts_) return false;
    ResetOnExit reset{stmts_->delAll};
    return Run(stmts_->delAll, "delete", "all keys");
}

bool SettingsStore::Run(sqlite3_stmt* stmt, const char* what, const std::string& key) {
    // Drawn before the outcome is known, so a refused or failed write changes the count too.
    changes_ = NextChange();
    // A batch whose transaction is gone (failed to begin, or rolled back by an error) takes
    // no more writes: running them one by one would break its all-or-nothing promise.
    if (batchDepth_ > 0 && sqlite3_get_autocommit(db_)) {
        Log::Error("settings store {}: cannot {} {}: the batch was aborted", file_.string(), what, key);
        return false;
    }
    if (sqlite3_step(stmt) == SQLITE_DONE) return true;
    Log::Error("settings store {}: cannot {} {}: {}", file_.string(), what, key, sqlite3_errmsg(db_));
    return false;
}

void SettingsStore::BeginBatch() {
    // The depth rises even when no transaction starts, so each begin still pairs with a commit.
    // After a failed begin, Run sees the depth without a transaction and refuses the writes.
    if (batchDepth_++ > 0 || !stmts_) return;
    ResetOnExit reset{stmts_->begin};
    // BEGIN IMMEDIATE takes the write lock now, so a lock held elsewhere shows up here and not
    // halfway through the batch.
    if (sqlite3_step(stmts_->begin) != SQLITE_DONE)
        Log::Error("settings store {}: cannot begin a batch: {}", file_.string(), sqlite3_errmsg(db_));
}

bool SettingsStore::CommitBatch() {
    if (batchDepth_ == 0) {
        Log::Error("settings store {}: batch commit without a batch", file_.string());
        return false;
    }
    // An inner commit saves nothing yet: after two begins, the first commit lowers the depth from
    // 2 to 1 and returns true, and the second reaches 0 and writes. Only the outermost result
    // tells whether the batch was kept.
    if (--batchDepth_ > 0) return true;
    changes_ = NextChange();
    // Autocommit being on means that no transaction is open, because it never began or an error
    // rolled it back; there is nothing to commit.
    if (!stmts_ || sqlite3_get_autocommit(db_)) return false;

    bool ok;
    {
        ResetOnExit reset{stmts_->commit};
        ok = sqlite3_step(stmts_->commit) == SQLITE_DONE;
    }
    if (ok) return true;
    Log::Error("settings store {}: cannot commit a batch: {}", file_.string(), sqlite3_errmsg(db_));
    // A failed commit, for instance on a busy file, can leave the transaction open. Without the
    // rollback, later writes would join it unsaved and the next BEGIN would fail.
    if (!sqlite3_get_autocommit(db_)) {
        ResetOnExit reset{stmts_->rollback};
        sqlite3_step(stmts_->rollback);
    }
    return false;
}

SettingsStore* SettingsStore::Current() { return g_current.load(); }

// Ownership stays with the caller; null means no current store.
void SettingsStore::SetCurrent(SettingsStore* store) { g_current.store(store); }

}  // namespace engine
