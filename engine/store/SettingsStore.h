#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Persistent key-value store of typed values (integer, float, text) on SQLite.
// One table; every write outside a batch is its own transaction, a batch is one.
class SettingsStore {
public:
    // Opens (or creates) the database file. A file that is not a database or is corrupt is
    // moved aside (its name plus a time stamp) and a fresh one is made, with an error line.
    // Any other failure (full disk, read-only, no permission) leaves the file alone: the store
    // then runs in memory on a copy of what could be read.
    explicit SettingsStore(const std::filesystem::path& file);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    enum class Kind { None, Int, Float, Text };

    bool HasKey(const std::string& key) const;
    Kind KindOf(const std::string& key) const;
    // Absent keys and values of another type read as the fallback; integers beyond 32 bits
    // read as the nearest 32-bit value.
    int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
    // True (and the value as stored) when the key holds a whole number.
    bool ReadInt(const std::string& key, int64_t& out) const;
    float GetFloat(const std::string& key, float fallback = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& fallback = {}) const;

    bool SetInt(const std::string& key, int32_t value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& key);
    bool DeleteAll();

    // Writes between BeginBatch and CommitBatch land in one transaction. Nested batches join
    // the outer one.
    void BeginBatch();
    bool CommitBatch();

    class Batch {
    public:
        explicit Batch(SettingsStore& s) : store_(s) { store_.BeginBatch(); }
        ~Batch() { store_.CommitBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store_;
    };

    const std::filesystem::path& file() const { return file_; }
    // Moves with every write, batch end and (re)open, and no two stores share a value: what a
    // reader read stays true while this stays the same (the data folder's lock keeps other
    // processes out).
    uint64_t changeCount() const { return changes_; }

    // The store the running game uses (set by the app).
    static SettingsStore* Current();
    static void SetCurrent(SettingsStore* store);

private:
    struct Statements;
    // Returns an SQLite result code; on failure `why` says what went wrong and db_ is closed.
    // `copyFrom` names a file whose readable contents start the new database.
    int Open(const std::string& where, std::string& why, const std::string& copyFrom = {});
    void Close();
    bool OpenInMemory(const std::string& copyFrom = {});
    void MoveAsideAndRecreate(const std::string& why);
    bool Put(const std::string& key, Kind kind, int64_t ival, double fval, const std::string* sval);
    bool Run(sqlite3_stmt* stmt, const char* what, const std::string& key);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;
    int batchDepth_ = 0;
    uint64_t changes_ = 0;
};

}  // namespace engine
