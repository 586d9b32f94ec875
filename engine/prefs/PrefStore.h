// PrefStore: the key-value preference store (int, float, string per key), kept in a SQLite file.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class LogCheckpointer;

// Every set is written to the file before the setter returns (one statement in WAL mode, committed at
// once or with the action around it), so a value survives a crash or a kill of the process; reads
// come from a copy loaded at open.
// A store that has no file open keeps its values in memory only (and warns once), so code that
// saves can run in tests without a database.
class PrefStore
{
public:
    // The process-wide store the game uses; the application opens it on the save file at start-up.
    static PrefStore& Default();

    PrefStore();
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens (or creates, with its parent folders) the database and loads every value. A file that is
    // not a usable store (not a database, damaged, foreign schema) is moved aside to
    // "<file>.corrupt-<unix time>" and the store starts empty. Returns whether a file is in use;
    // when none could be, the store keeps working in memory only. Replaces what was held before.
    bool Open(const std::filesystem::path& file);
    // Writes everything out and closes the file; the store is then empty and in memory only.
    void Close();
    bool IsOpen() const { return db != nullptr; }
    // Opened for reading only (the file is read-only or locked): values were loaded, writes wait.
    bool IsDetached() const { return detached; }
    // The file in use (empty when none is).
    const std::filesystem::path& File() const { return file; }

    bool HasKey(std::string_view key) const;
    // A key that is absent or holds another kind of value yields the default.
    int GetInt(std::string_view key, int defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    // Setting a key replaces its value and its kind. Keys and texts must be UTF-8 (keys without NUL),
    // and floats must not be NaN; anything else is logged and not stored.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Moves the write-ahead log into the database file and syncs it, so that the values also
    // survive a power cut. Values that could not be written yet are tried again first, and once more
    // after the checkpoint has given back the log's space.
    void Save();

    // Groups the writes of one player action: between the outermost Begin and End every set still
    // writes at once, into one open transaction, and End commits it, so that a crash keeps all of the
    // action or none of it. A failed commit keeps the values in memory and writes them later.
    void BeginAction();
    void EndAction();
    bool InAction() const { return actionDepth > 0; }

    // Why the values cannot reach the file right now ("disk full", "read-only", "locked"), or empty.
    const std::string& WriteProblem() const { return writeProblem; }
    // Told once per open file, with "progress cannot be saved: <problem>", when writing first fails
    // (at once when set after that happened); the store keeps trying either way.
    void SetProblemListener(std::function<void(const std::string&)> listener);
    // Called before every statement that writes ("begin", "write", "commit", "rollback",
    // "checkpoint"). A non-zero result is taken as that SQLite error without running the statement:
    // tests use it to stand for a full disk or to stop the process at a chosen statement.
    void SetStatementHook(std::function<int(std::string_view)> hook) { statementHook = std::move(hook); }

    // Once the write-ahead log holds this many pages after a commit, a thread of the store's moves it
    // into the database (the commit itself does not wait for that); 1000 unless set, as SQLite's own.
    void SetLogCheckpointPages(int pages) { logCheckpointPages = pages; }
    // How many of those background checkpoints have finished since the file was opened.
    int BackgroundCheckpoints() const;
    // No background checkpoint runs while the returned lock lives: tests use it to tell a commit that
    // waited for one from one that did not.
    std::unique_lock<std::mutex> HoldBackgroundCheckpoints();

private:
    using Value = std::variant<int, float, std::string>;

    struct StringHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct DatabaseCloser
    {
        void operator()(sqlite3* handle) const;
    };
    struct StatementFinalizer
    {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    enum class OpenResult
    {
        Ok,
        Corrupt,  // the file is not a usable store: move it aside and start fresh
        Unusable, // the file may be fine but cannot be used now (permissions, I/O): leave it alone
    };

    OpenResult TryOpen(const std::filesystem::path& path, std::string& reason);
    // Whether the file holds our table; "empty" when it holds no tables at all.
    OpenResult CheckSchema(std::string& reason, bool& empty);
    OpenResult LoadValues(std::string& reason);
    // Renames the file and its journal to "<file>.corrupt-<unix time>"; returns the new name, or
    // nothing when the file could not be moved.
    std::filesystem::path MoveAside(const std::filesystem::path& path);
    const Value* Find(std::string_view key) const;
    void Set(std::string_view key, Value value);
    static bool Same(const Value& a, const Value& b);
    // Writes the key's current value (or its absence) to the file, after any earlier failed writes.
    void Persist(std::string_view key);
    bool WriteKey(std::string_view key);
    bool WriteUnsaved();
    bool HasUnsaved() const { return clearPending || !unsaved.empty(); }
    bool Run(sqlite3_stmt* statement, bool bound = true);
    const char* KindOf(sqlite3_stmt* statement) const;
    // Writes what waits in one transaction; on failure gives the log's space back and tries once more.
    bool RetryUnsaved(bool throttled);
    bool WriteUnsavedAtomically();
    bool BeginTransaction();
    bool CommitTransaction();
    void RollbackTransaction();
    // Loads the values of a file that cannot be opened for writing from a private copy of it.
    bool OpenDetached(const std::filesystem::path& path, const std::string& reason);
    // Tries to open the real file for writing again, keeping the values held in memory.
    bool Reattach(bool throttled);
    int Checkpoint();
    // SQLite's hook after every commit, with the pages the log now holds.
    static int LogGrew(void* self, sqlite3* handle, const char* schema, int pages);
    void CheckpointInBackground();
    void ReportProblem(int code);
    void ReportProblem(std::string problem);
    void WarnIfMemoryOnly() const;

    Database db;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    Statement begin;
    Statement commit;
    Statement rollback;
    std::filesystem::path file;
    std::unordered_map<std::string, Value, StringHash, std::equal_to<>> values;
    // Keys whose last write failed (disk full, file locked), written again once writing works.
    std::unordered_set<std::string, StringHash, std::equal_to<>> unsaved;
    bool clearPending = false;
    // Failed writes are logged when they start failing, not on every later set.
    bool writesFailing = false;
    mutable bool warnedMemoryOnly = false;

    int actionDepth = 0;
    bool inTransaction = false;
    bool transactionFailed = false;
    bool clearedInTransaction = false;
    // Keys written inside the open transaction: a rollback puts them back among the unsaved. The
    // first `writtenCount` entries count; the rest keep their room, so an action allocates nothing.
    std::vector<std::string> writtenInTransaction;
    size_t writtenCount = 0;
    void NoteWritten(std::string_view key);
    bool detached = false;
    std::string writeProblem;
    bool problemReported = false;
    std::function<void(const std::string&)> problemListener;
    std::function<int(std::string_view)> statementHook;
    std::chrono::steady_clock::time_point lastRetry{};
    int logCheckpointPages = 1000;
    // Started at the first checkpoint wanted, stopped before the connection closes.
    std::unique_ptr<LogCheckpointer> checkpointer;
};
