/*
 * Keeps int, float and string preferences in memory and writes changes through to a SQLite table.
 * Open loads the table into `values`, from which the getters answer; setters and deletes change
 * `values` first and then call Persist. Keys whose write failed wait in `unsaved`, and
 * RetryUnsaved writes them in one transaction with the values held by then. BeginAction and
 * EndAction group writes into a transaction whose rollback makes its keys wait again. A store
 * whose file can only be read is `detached`: it works from memory until Reattach manages to open
 * the file.
 */
#include "engine/prefs/PrefStore.h"

#include "engine/core/Log.h"
#include "engine/prefs/LogCheckpointer.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Long enough to ride out another connection's short write, short enough not to freeze a frame for long.
constexpr int BusyTimeoutMs = 1000;

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with, and LoadValues can check that class against `kind`. The columns and the key must
// agree with the layout string in CheckSchema, which turns away a file that differs.
constexpr const char* CreateTableSql = "CREATE TABLE prefs ("
                                       " key TEXT PRIMARY KEY NOT NULL,"
                                       " kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
                                       " value NOT NULL"
                                       ") WITHOUT ROWID;"
                                       "PRAGMA user_version = 1;";

// The lead byte gives the length and the first bits, and each continuation byte adds six more. E2
// 82 AC gives 0x2, then 0x82, then 0x20AC, which passes because a three-byte form must be at least
// 0x800. C0 80 gives 0 in two bytes, below 0x80, and is refused. Empty text is valid.
bool IsValidUtf8(std::string_view text)
{
    // The least code point for each sequence length, indexed by that length. The first two entries
    // only fill their places, as one-byte characters never get this far.
    static constexpr uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            code = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            code = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            code = lead & 0x07;
        }
        else
        {
            return false;
        }
        // Comes before the loop that reads ahead, so a sequence cut off by the end of the text is
        // refused and not read past it.
        if (i + length > text.size())
        {
            return false;
        }
        for (size_t k = 1; k < length; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
            {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and code points past Unicode are not text.
        if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            return false;
        }
        i += length;
    }
    return true;
}

// A zero byte is valid UTF-8 but is refused in keys. Values may hold one, as SetString checks only
// the encoding.
bool IsValidKey(std::string_view key)
{
    return key.find('\0') == std::string_view::npos && IsValidUtf8(key);
}

// Makes a key printable in the log whatever bytes it holds.
std::string Printable(std::string_view text)
{
    if (IsValidKey(text))
    {
        return std::string(text);
    }
    std::string out;
    for (char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Reached only when the whole text failed the check, so bytes of well-formed characters
        // are escaped too. The bytes 61 FF come out as a\xff.
        if (byte < 0x20 || byte >= 0x7F)
        {
            out += fmt::format("\\x{:02x}", byte);
        }
        else
        {
            out += c;
        }
    }
    return out;
}

// Extended result codes carry the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xFF
// is 11, SQLITE_CORRUPT. Open moves a file aside on a Corrupt result, so adding a code here widens
// what gets moved.
bool IsCorruption(int code)
{
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// With a handle the message is that of the connection's latest failed call, so ask before making
// another. Without one only the general text for the code is available.
std::string ErrorText(sqlite3* handle, int code)
{
    return handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
}

long long UnixTime()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Indexed by the variant's index(), so the order must follow the alternatives of Value. The names
// are also what the file stores: LoadValues compares with them and the table's CHECK lists them.
const char* KindName(size_t index)
{
    static constexpr const char* Names[] = {"int", "float", "string"};
    return Names[index];
}

// The player's words for why a write failed.
std::string ProblemOf(int code)
{
    // The low byte drops the extended detail: 517 (SQLITE_BUSY_SNAPSHOT) becomes 5, SQLITE_BUSY,
    // and reads as locked.
    switch (code & 0xFF)
    {
    case SQLITE_FULL:
        return "disk full";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
        return "read-only";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "locked";
    default:
        return "disk error";
    }
}

// Failed writes are tried again at most this often while play goes on (Save and Close always try):
// each try may wait out the busy time-out of a locked file.
constexpr std::chrono::seconds RetryInterval{10};

// Looks at a symbolic link itself, so one whose target is gone still exists. An error while
// looking counts as absent.
bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}
} // namespace

void PrefStore::DatabaseCloser::operator()(sqlite3* handle) const
{
    sqlite3_close_v2(handle);
}

void PrefStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

PrefStore& PrefStore::Default()
{
    // Never destroyed: the log it may write to at exit could already be gone. The write-ahead log
    // already holds every value, so not closing loses nothing.
    static PrefStore* store = new PrefStore();
    return *store;
}

PrefStore::PrefStore() = default;

PrefStore::~PrefStore()
{
    Close();
}

// True only when the file is open for writing. False still leaves a usable store: either detached,
// with the file's values loaded, or starting empty with changes held in memory. Whatever was open
// before is closed first, which drops its values.
bool PrefStore::Open(const fs::path& requested)
{
    Close();
    std::error_code ec;
    fs::path path = fs::absolute(requested, ec);
    if (ec)
    {
        path = requested;
    }
    if (path.has_parent_path())
    {
        fs::create_directories(path.parent_path(), ec);
        if (ec)
        {
            Log::Error(fmt::format("PrefStore: cannot create the folder {} for the save file: {}; "
                                   "preferences are kept in memory only",
                                   path.parent_path().string(), ec.message()));
            warnedMemoryOnly = true;
            return false;
        }
    }

    std::string reason;
    OpenResult result = TryOpen(path, reason);
    if (result == OpenResult::Corrupt)
    {
        // The connection must let go of the file before it is renamed.
        Close();
        const fs::path moved = MoveAside(path);
        if (moved.empty())
        {
            warnedMemoryOnly = true;
            return false;
        }
        Log::Error(
            fmt::format("PrefStore: the save file {} is damaged ({}); moved it to {} and started afresh",
                        path.string(), reason, moved.string()));
        // The path is free now, so this creates an empty database, and TryOpen gives it its table.
        result = TryOpen(path, reason);
    }
    if (result != OpenResult::Ok)
    {
        Close();
        // The file may hold the player's progress although it cannot be written now: show and play it.
        if (Exists(path) && OpenDetached(path, reason))
        {
            return false;
        }
        Log::Error(
            fmt::format("PrefStore: cannot use the save file {} ({}); preferences are kept in memory only",
                        path.string(), reason));
        warnedMemoryOnly = true;
        return false;
    }
    Log::Info(fmt::format("PrefStore: using {} ({} values)", file.string(), values.size()));
    return true;
}

// Makes a last attempt to get everything into the file, then forgets the file and its values; the
// problem listener stays. An open action is settled first, because its rollback may add to the
// unsaved keys that the steps below try to write.
void PrefStore::Close()
{
    if (inTransaction && !CommitTransaction())
    {
        RollbackTransaction();
    }
    actionDepth = 0;
    if (detached && HasUnsaved())
    {
        Reattach(false);
    }
    // A detached store that could not reattach has no `db`, so the loss is logged at once. With a
    // connection, RetryUnsaved gets one more try, not held back by the retry interval, and the
    // error is logged only if that fails.
    if ((db || detached) && HasUnsaved() && !(db && RetryUnsaved(false)))
    {
        Log::Error(fmt::format("PrefStore: closed {} with changes not written", file.string()));
    }
    // Comes after the last writes, as their commits may start the checkpointer through LogGrew.
    // Its destructor waits for a running checkpoint and closes the thread's own connection.
    checkpointer.reset();
    // Statements first: a connection with live statements does not close.
    upsert.reset();
    remove.reset();
    removeAll.reset();
    begin.reset();
    commit.reset();
    rollback.reset();
    db.reset();
    values.clear();
    unsaved.clear();
    clearPending = false;
    file.clear();
    writesFailing = false;
    warnedMemoryOnly = false;
    inTransaction = false;
    transactionFailed = false;
    clearedInTransaction = false;
    writtenCount = 0;
    detached = false;
    writeProblem.clear();
    problemReported = false;
}

bool PrefStore::HasKey(std::string_view key) const
{
    return Find(key) != nullptr;
}

// Kinds are not converted: a key stored as float or string gives the default here, just as a
// missing key does. GetFloat and GetString work alike.
int PrefStore::GetInt(std::string_view key, int defaultValue) const
{
    const Value* value = Find(key);
    return value && std::holds_alternative<int>(*value) ? std::get<int>(*value) : defaultValue;
}

float PrefStore::GetFloat(std::string_view key, float defaultValue) const
{
    const Value* value = Find(key);
    return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : defaultValue;
}

std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) const
{
    const Value* value = Find(key);
    return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value)
                                                                : std::string(defaultValue);
}

void PrefStore::SetInt(std::string_view key, int value)
{
    Set(key, value);
}

void PrefStore::SetFloat(std::string_view key, float value)
{
    // SQLite stores NaN as NULL, which the value column's NOT NULL refuses, so the key could never
    // be written. Infinities pass.
    if (std::isnan(value))
    {
        Log::Error(fmt::format("PrefStore: NaN cannot be saved under \"{}\"; kept the previous value",
                               Printable(key)));
        return;
    }
    Set(key, value);
}

void PrefStore::SetString(std::string_view key, std::string_view value)
{
    // LoadValues skips text that is not valid UTF-8, so such a value would be missing at the next
    // start. Refusing it keeps the earlier value.
    if (!IsValidUtf8(value))
    {
        Log::Error(
            fmt::format("PrefStore: the text for \"{}\" is not valid UTF-8; not saved", Printable(key)));
        return;
    }
    Set(key, std::string(value));
}

// Goes on to Persist even when the key is not in memory: the file may hold a row that LoadValues
// skipped as unreadable, and this deletes it.
void PrefStore::DeleteKey(std::string_view key)
{
    WarnIfMemoryOnly();
    if (const auto it = values.find(key); it != values.end())
    {
        values.erase(it);
    }
    Persist(key);
}

// Waiting keys are dropped because the clear outdates them. If the table cannot be emptied now,
// `clearPending` stands for the clear, and WriteUnsaved later empties the table before writing
// what `values` holds by then.
void PrefStore::DeleteAll()
{
    WarnIfMemoryOnly();
    values.clear();
    unsaved.clear();
    if (detached || (db && !Run(removeAll.get())))
    {
        clearPending = true;
        transactionFailed = inTransaction;
    }
    else if (inTransaction)
    {
        // A rollback brings the deleted rows back; this flag tells it to ask for the clear again.
        clearedInTransaction = true;
    }
}

void PrefStore::Save()
{
    WarnIfMemoryOnly();
    if (detached)
    {
        Reattach(false);
    }
    // A checkpoint cannot run inside an open write transaction, so during an action nothing more
    // is done here.
    if (!db || inTransaction)
    {
        return;
    }
    if (HasUnsaved())
    {
        RetryUnsaved(false);
    }
    const int rc = Checkpoint();
    if (rc != SQLITE_OK)
    {
        Log::Warning(
            fmt::format("PrefStore: could not checkpoint {}: {}", file.string(), ErrorText(db.get(), rc)));
    }
    // The log is empty now: the thread that moves it stops until it fills again, and a game that
    // saves on its way out leaves no thread behind.
    checkpointer.reset();
}

// SQLite calls this after a commit to the log. `pages` is the size of the whole log, not what this
// commit added, so past the limit each commit asks again until the log has started over.
int PrefStore::LogGrew(void* self, sqlite3* /*handle*/, const char* /*schema*/, int pages)
{
    auto* store = static_cast<PrefStore*>(self);
    if (pages >= store->logCheckpointPages)
    {
        store->CheckpointInBackground();
    }
    // Any other result would make the commit that led here report an error although its data is
    // written.
    return SQLITE_OK;
}

// Starts the checkpointer on first need, so a store whose log stays small has no extra thread.
// That thread only stores a failure it meets; it is picked up and logged here, at the next
// request.
void PrefStore::CheckpointInBackground()
{
    if (!checkpointer)
    {
        checkpointer = std::make_unique<LogCheckpointer>(file);
    }
    if (const int failed = checkpointer->TakeFailure(); failed != SQLITE_OK)
    {
        Log::Warning(fmt::format("PrefStore: could not move the log of {} into it: {}", file.string(),
                                 sqlite3_errstr(failed)));
    }
    if (!checkpointer->Request())
    {
        // No thread to do it: as SQLite itself would, here and now.
        sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
}

// Counts for the present checkpointer only: Save and Close discard it, and the number starts again
// from 0.
int PrefStore::BackgroundCheckpoints() const
{
    return checkpointer ? checkpointer->Finished() : 0;
}

// The lock belongs to a mutex inside the checkpointer. Release it before Save or Close, which
// destroy the checkpointer, and before whatever else runs Checkpoint, which takes the same mutex.
std::unique_lock<std::mutex> PrefStore::HoldBackgroundCheckpoints()
{
    if (!checkpointer)
    {
        checkpointer = std::make_unique<LogCheckpointer>(file);
    }
    return checkpointer->Hold();
}

// Copies the log into the database and cuts it to zero length, waiting for other connections
// within the busy time-out. A non-zero answer from `statementHook` is returned as the result, and
// then neither the lock nor the database is touched.
int PrefStore::Checkpoint()
{
    const int injected = statementHook ? statementHook("checkpoint") : 0;
    // Two checkpoints at once refuse each other: one running in the background is waited out.
    std::unique_lock<std::mutex> background;
    if (checkpointer && injected == 0)
    {
        background = checkpointer->Hold();
    }
    return injected != 0
               ? injected
               : sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// Nested calls only count; the outermost one opens the transaction. The depth rises even without a
// connection, so that each EndAction finds its match.
void PrefStore::BeginAction()
{
    if (actionDepth++ > 0 || !db)
    {
        return;
    }
    // With changes still waiting, the action's writes join them once writing works again.
    if (!HasUnsaved())
    {
        BeginTransaction();
    }
}

// Only the outermost call settles the transaction: at depth 2 the first call lowers it to 1 and
// returns, the second commits. A call without a matching BeginAction is ignored. After a failed
// write it rolls back, so no part of that transaction stays in the file, and the changes wait in
// memory.
void PrefStore::EndAction()
{
    if (actionDepth == 0)
    {
        return;
    }
    if (actionDepth > 1)
    {
        --actionDepth;
        return;
    }
    // The commit still belongs to the action.
    if (inTransaction && (transactionFailed || !CommitTransaction()))
    {
        RollbackTransaction();
    }
    actionDepth = 0;
    if (detached)
    {
        Reattach(true);
    }
    else if (HasUnsaved())
    {
        // Throttled like a set: each try may wait out a lock, and a purchase must not stall the game.
        RetryUnsaved(true);
    }
}

// A problem met before the listener was set, such as a locked file found by Open, is delivered
// right away.
void PrefStore::SetProblemListener(std::function<void(const std::string&)> listener)
{
    problemListener = std::move(listener);
    if (problemListener && !writeProblem.empty() && !problemReported)
    {
        problemReported = true;
        problemListener("progress cannot be saved: " + writeProblem);
    }
}

// Only the first `writtenCount` strings are live; those past them are left from earlier
// transactions and overwritten, which reuses their memory. With 5 strings held and a count of 2, a
// new key goes into slot 2.
void PrefStore::NoteWritten(std::string_view key)
{
    const auto written = writtenInTransaction.begin() + static_cast<std::ptrdiff_t>(writtenCount);
    if (std::find(writtenInTransaction.begin(), written, key) != written)
    {
        return;
    }
    if (writtenCount < writtenInTransaction.size())
    {
        writtenInTransaction[writtenCount].assign(key);
    }
    else
    {
        writtenInTransaction.emplace_back(key);
    }
    ++writtenCount;
}

// BEGIN IMMEDIATE takes the write lock up front, so a locked file shows here and not halfway
// through the writes. On failure `inTransaction` is false and later writes commit one by one.
bool PrefStore::BeginTransaction()
{
    writtenCount = 0;
    transactionFailed = false;
    clearedInTransaction = false;
    inTransaction = Run(begin.get());
    return inTransaction;
}

// On failure `inTransaction` and the noted keys are left as they are, because the caller must go
// on to RollbackTransaction, which needs them.
bool PrefStore::CommitTransaction()
{
    if (!Run(commit.get()))
    {
        return false;
    }
    inTransaction = false;
    writtenCount = 0;
    clearedInTransaction = false;
    return true;
}

// SQLite may have ended the transaction itself, after a full disk for example. ROLLBACK then fails
// with nothing left to undo, and autocommit being on again tells that case apart from a real
// failure.
void PrefStore::RollbackTransaction()
{
    // Whatever the transaction wrote is undone in the file but still held here: write it again later.
    if (!Run(rollback.get()) && sqlite3_get_autocommit(db.get()) == 0)
    {
        Log::Error(fmt::format("PrefStore: cannot roll back a failed action in {}", file.string()));
    }
    inTransaction = false;
    for (size_t i = 0; i < writtenCount; ++i)
    {
        unsaved.insert(writtenInTransaction[i]);
    }
    writtenCount = 0;
    // The table's old rows are back, so the clear must be repeated and the values still held
    // written after it.
    if (clearedInTransaction)
    {
        clearPending = true;
        for (const auto& [key, value] : values)
        {
            unsaved.insert(key);
        }
    }
    clearedInTransaction = false;
    transactionFailed = false;
}

// Inside an action the waiting keys join its transaction, and a failure marks it for EndAction to
// roll back. Outside one they get a transaction of their own, so either all of them reach the file
// or all wait again.
bool PrefStore::WriteUnsavedAtomically()
{
    if (inTransaction)
    {
        if (!WriteUnsaved())
        {
            transactionFailed = true;
            return false;
        }
        return true;
    }
    if (!BeginTransaction())
    {
        return false;
    }
    if (WriteUnsaved() && CommitTransaction())
    {
        return true;
    }
    RollbackTransaction();
    return false;
}

// True only when everything that waited is written. Throttled callers get one try per
// RetryInterval: after a try at 0 s, a set at 4 s only adds its key to the waiting ones, and a set
// at 10 s tries again.
bool PrefStore::RetryUnsaved(bool throttled)
{
    if (!db)
    {
        return false; // a detached store tries through Reattach
    }
    const auto now = std::chrono::steady_clock::now();
    if (throttled && now - lastRetry < RetryInterval)
    {
        return false;
    }
    lastRetry = now;
    if (WriteUnsavedAtomically())
    {
        return true;
    }
    // The action's transaction is still open, and a checkpoint cannot run inside it.
    if (inTransaction)
    {
        return false;
    }
    // A full log is given back to the disk by a checkpoint; the waiting values may fit then.
    const int rc = Checkpoint();
    return rc == SQLITE_OK && WriteUnsavedAtomically();
}

// Loads the values of a file that cannot be used for writing and leaves the store detached. When
// it returns false the store is closed and empty.
bool PrefStore::OpenDetached(const fs::path& path, const std::string& reason)
{
    const std::string problem =
        access(path.c_str(), W_OK) != 0 ||
                (path.has_parent_path() && access(path.parent_path().c_str(), W_OK) != 0)
            ? "read-only"
            : "locked";
    // A private copy is read instead: a locked file refuses even readers, a read-only one cannot
    // take the log files SQLite needs.
    const fs::path copy = fs::temp_directory_path() / fmt::format("riftguard-save-copy-{}.db", getpid());
    std::error_code ec;
    bool copied = fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
    const fs::path wal = path.string() + "-wal";
    // Files left by an earlier process with the same id must go, or SQLite could replay a stale
    // log into the new copy.
    fs::remove(copy.string() + "-wal", ec);
    fs::remove(copy.string() + "-shm", ec);
    // The newest values may be in the log alone, so it is copied too. The -shm file is not needed,
    // as SQLite rebuilds it from the log.
    if (copied && Exists(wal))
    {
        fs::copy_file(wal, copy.string() + "-wal", fs::copy_options::overwrite_existing, ec);
    }
    std::string copyReason;
    const bool loaded = copied && TryOpen(copy, copyReason) == OpenResult::Ok;
    // Taken out before Close clears `values`. Close is needed to release the copy before it is
    // deleted.
    std::unordered_map<std::string, Value, StringHash, std::equal_to<>> kept = std::move(values);
    Close();
    for (const char* suffix : {"", "-wal", "-shm"})
    {
        fs::remove(copy.string() + suffix, ec);
    }
    if (!loaded)
    {
        return false;
    }
    // These fields, and the problem reported below, are set after Close, which would have wiped
    // them.
    values = std::move(kept);
    file = path;
    detached = true;
    warnedMemoryOnly = true;
    Log::Error(fmt::format("PrefStore: the save file {} cannot be written ({}); loaded its {} values for "
                           "reading and keep changes in memory until it can",
                           path.string(), reason, values.size()));
    ReportProblem(problem);
    return true;
}

// True only when the file opened and everything waiting was written. If it opens but the writes
// fail, the store is attached again and the keys stay unsaved.
bool PrefStore::Reattach(bool throttled)
{
    const auto now = std::chrono::steady_clock::now();
    if (!detached || (throttled && now - lastRetry < RetryInterval))
    {
        return false;
    }
    lastRetry = now;
    std::string reason;
    // TryOpen loads the file's rows into `values`, so the version in memory is put aside first. It
    // is the newer one and replaces them in both outcomes.
    auto memory = std::move(values);
    values.clear();
    if (TryOpen(file, reason) != OpenResult::Ok)
    {
        // Back to reading from memory; the file is left exactly as it was.
        checkpointer.reset();
        // Close would not do here, as it also drops the unsaved keys and the path.
        upsert.reset();
        remove.reset();
        removeAll.reset();
        begin.reset();
        commit.reset();
        rollback.reset();
        db.reset();
        values = std::move(memory);
        return false;
    }
    // The file holds what was loaded from it; what changed since waits among the unsaved.
    values = std::move(memory);
    detached = false;
    Log::Info(fmt::format("PrefStore: the save file {} can be written again", file.string()));
    lastRetry = {};
    return RetryUnsaved(false);
}

void PrefStore::ReportProblem(int code)
{
    ReportProblem(ProblemOf(code));
}

// The text is kept even without a listener, for SetProblemListener to deliver later. The listener
// is told once until Close.
void PrefStore::ReportProblem(std::string problem)
{
    writeProblem = std::move(problem);
    if (problemListener && !problemReported)
    {
        // Set before the call, so that a listener which itself writes to the store is not called
        // again from within.
        problemReported = true;
        problemListener("progress cannot be saved: " + writeProblem);
    }
}

// Opens, checks and loads the file, in that order. Corrupt makes Open move the file away; Unusable
// leaves it in place. After a failure `db` and some statements may still be set, and the caller
// must clear them.
PrefStore::OpenResult PrefStore::TryOpen(const fs::path& path, std::string& reason)
{
    file = path;
    sqlite3* handle = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(handle); // a failed open still hands back a handle to close
    if (rc != SQLITE_OK)
    {
        reason = ErrorText(handle, rc);
        return IsCorruption(rc) ? OpenResult::Corrupt : OpenResult::Unusable;
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, BusyTimeoutMs);
    // Until the file has passed its checks, closing must not fold its journal into it (or delete it).
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite may fall back to a read-only connection when write access is refused, and the open
    // itself still succeeds.
    if (sqlite3_db_readonly(handle, "main") == 1)
    {
        reason = "the file is read-only";
        return OpenResult::Unusable;
    }

    // Nothing is written before the file is known to be ours and sound, so that a file moved aside
    // is exactly what was found. The first statement reads the header: a file that is not a
    // database fails here.
    sqlite3_stmt* raw = nullptr;
    // The argument ends the check after three problems, enough for a log line. A sound database
    // gives the single row "ok", which `problems` is compared with below.
    int code = sqlite3_prepare_v2(handle, "PRAGMA integrity_check(3)", -1, &raw, nullptr);
    Statement check(raw);
    std::string problems;
    if (code == SQLITE_OK)
    {
        code = sqlite3_step(check.get());
    }
    for (; code == SQLITE_ROW; code = sqlite3_step(check.get()))
    {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        problems += problems.empty() ? "" : "; ";
        problems += line ? line : "";
    }
    // A lock or a read error ends the loop too. Only SQLITE_DONE means that the check ran to its
    // end, so the collected text is not judged before this.
    if (code != SQLITE_DONE)
    {
        reason = ErrorText(handle, code);
        return IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unusable;
    }
    if (problems != "ok")
    {
        reason = "integrity check: " + problems;
        return OpenResult::Corrupt;
    }

    bool empty = false;
    if (const OpenResult schema = CheckSchema(reason, empty); schema != OpenResult::Ok)
    {
        return schema;
    }
    char* error = nullptr;
    // The kind column's CHECK builds a temporary table for its list on every write, most of a write's
    // cost. Our writes name only the three kinds (KindName), loading skips any other, and the integrity
    // check at open still tests the constraint, so this connection does not evaluate it.
    code = sqlite3_exec(
        handle,
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA ignore_check_constraints = ON;",
        nullptr, nullptr, &error);
    // `empty` comes from CheckSchema: a file that already has tables has passed the layout check
    // and needs none.
    if (code == SQLITE_OK && empty)
    {
        code = sqlite3_exec(handle, CreateTableSql, nullptr, nullptr, &error);
    }
    if (code != SQLITE_OK)
    {
        reason = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        return IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unusable;
    }
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // In place of SQLite's automatic checkpoint, which would sync the files inside the commit that
    // fills the log (a kill's, in the middle of a frame).
    sqlite3_wal_hook(handle, &PrefStore::LogGrew, this);
    // Prepared once and reused for the writes. The order must match `targets`, entry by entry.
    const char* sql[] = {
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
        "DELETE FROM prefs WHERE key = ?1",
        "DELETE FROM prefs",
        "BEGIN IMMEDIATE",
        "COMMIT",
        "ROLLBACK",
    };
    Statement* targets[] = {&upsert, &remove, &removeAll, &begin, &commit, &rollback};
    for (size_t i = 0; i < std::size(sql); ++i)
    {
        raw = nullptr;
        code = sqlite3_prepare_v2(handle, sql[i], -1, &raw, nullptr);
        targets[i]->reset(raw);
        if (code != SQLITE_OK)
        {
            reason = ErrorText(handle, code);
            return OpenResult::Unusable;
        }
    }
    return LoadValues(reason);
}

PrefStore::OpenResult PrefStore::CheckSchema(std::string& reason, bool& empty)
{
    sqlite3* handle = db.get();
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite_%'",
                                  -1, &raw, nullptr);
    Statement count(raw);
    if (code != SQLITE_OK || sqlite3_step(count.get()) != SQLITE_ROW)
    {
        // The result of the step was not kept, so the code is asked of the connection.
        code = sqlite3_errcode(handle);
        reason = ErrorText(handle, code);
        return IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unusable;
    }
    empty = sqlite3_column_int(count.get(), 0) == 0;
    if (empty)
    {
        return OpenResult::Ok;
    }

    // Any other database (or an older layout of ours) is not read as preferences.
    raw = nullptr;
    code = sqlite3_prepare_v2(handle, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1,
                              &raw, nullptr);
    Statement columns(raw);
    std::string layout;
    while (code == SQLITE_OK && sqlite3_step(columns.get()) == SQLITE_ROW)
    {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        // `pk` is the column's place in the primary key, or 0 outside it, so the table from
        // CreateTableSql gives key:1,kind:0,value:0. Without a table of that name there are no
        // rows and the layout stays empty.
        layout += fmt::format("{}{}:{}", layout.empty() ? "" : ",", name ? name : "",
                              sqlite3_column_int(columns.get(), 1));
    }
    if (layout != "key:1,kind:0,value:0")
    {
        reason = layout.empty() ? "it holds no preference table"
                                : "its preference table has the columns " + layout;
        return OpenResult::Corrupt;
    }
    return OpenResult::Ok;
}

// Fills `values`, which callers leave empty beforehand. A row is taken only if the storage class
// of its value fits its kind.
PrefStore::OpenResult PrefStore::LoadValues(std::string& reason)
{
    sqlite3* handle = db.get();
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(handle, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr);
    Statement select(raw);
    if (code == SQLITE_OK)
    {
        code = sqlite3_step(select.get());
    }
    for (; code == SQLITE_ROW; code = sqlite3_step(select.get()))
    {
        sqlite3_stmt* row = select.get();
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        const std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(row, 0)));
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        const std::string_view kind = kindText ? kindText : "";
        const int type = sqlite3_column_type(row, 2);

        bool readable = sqlite3_column_type(row, 0) == SQLITE_TEXT && IsValidKey(key);
        Value value;
        if (readable && kind == "int" && type == SQLITE_INTEGER)
        {
            // Read in 64 bits first: 2147483648 is one more than INT_MAX, so that row is skipped
            // and not wrapped into a negative number.
            const sqlite3_int64 number = sqlite3_column_int64(row, 2);
            readable = number >= INT_MIN && number <= INT_MAX;
            value = static_cast<int>(number);
        }
        else if (readable && kind == "float" && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
        {
            value = static_cast<float>(sqlite3_column_double(row, 2));
        }
        else if (readable && kind == "string" && type == SQLITE_TEXT)
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
            // The length comes from SQLite, so text with a zero byte inside is loaded whole.
            std::string content(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 2)));
            readable = IsValidUtf8(content);
            value = std::move(content);
        }
        else
        {
            readable = false;
        }
        if (!readable)
        {
            // One bad row is no reason to drop the others; its next set overwrites it.
            Log::Warning(fmt::format("PrefStore: skipped the unreadable value of \"{}\" in {}",
                                     Printable(key), file.string()));
            continue;
        }
        values.insert_or_assign(key, std::move(value));
    }
    // A step that fails midway fails the whole load; otherwise a partly read file would pass for a
    // complete one.
    if (code != SQLITE_DONE)
    {
        reason = ErrorText(handle, code);
        return IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Unusable;
    }
    return OpenResult::Ok;
}

// Returns the new name, or an empty path on failure. For save.db at time 1700000000 the name is
// save.db.corrupt-1700000000, with -2, -3 and so on added while taken. A -wal file left under a
// name also makes it taken, as SQLite would pair it with the moved file.
fs::path PrefStore::MoveAside(const fs::path& path)
{
    const std::string stem = path.string() + ".corrupt-" + std::to_string(UnixTime());
    fs::path target = stem;
    for (int n = 2; Exists(target) || Exists(target.string() + "-wal"); ++n)
    {
        target = stem + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec)
    {
        Log::Error(fmt::format("PrefStore: the save file {} is damaged but cannot be moved aside: {}; "
                               "preferences are kept in memory only",
                               path.string(), ec.message()));
        return {};
    }
    // The journal files follow under names SQLite pairs with the moved file, so it can still be inspected.
    for (const char* suffix : {"-wal", "-shm"})
    {
        const fs::path from = path.string() + suffix;
        if (!Exists(from))
        {
            continue;
        }
        fs::rename(from, target.string() + suffix, ec);
        if (ec && !fs::remove(from, ec))
        {
            // A stale log left beside a fresh database would be replayed into it.
            Log::Error(fmt::format("PrefStore: cannot move aside {}: {}; preferences are kept in memory only",
                                   from.string(), ec.message()));
            return {};
        }
    }
    return target;
}

// The pointer leads into `values` and holds only until that entry is erased or the map is
// replaced; the getters copy from it at once.
const PrefStore::Value* PrefStore::Find(std::string_view key) const
{
    WarnIfMemoryOnly();
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

void PrefStore::Set(std::string_view key, Value value)
{
    WarnIfMemoryOnly();
    if (!IsValidKey(key))
    {
        Log::Error(
            fmt::format("PrefStore: the key \"{}\" is not valid UTF-8 text; not saved", Printable(key)));
        return;
    }
    const auto it = values.find(key);
    // An unchanged value costs no write. While changes wait, even an unchanged one goes on to
    // Persist, as a chance to retry them.
    if (it != values.end() && Same(it->second, value) && !HasUnsaved())
    {
        return;
    }
    if (it != values.end())
    {
        it->second = std::move(value);
    }
    else
    {
        values.emplace(std::string(key), std::move(value));
    }
    Persist(key);
}

bool PrefStore::Same(const Value& a, const Value& b)
{
    if (a.index() != b.index())
    {
        return false;
    }
    if (std::holds_alternative<float>(a))
    {
        // Bitwise, so that 0 and -0 are told apart.
        return std::bit_cast<uint32_t>(std::get<float>(a)) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// `values` already holds the change; this takes the key to the file or queues it. Queued keys
// carry no value, so setting a key to 1 and then to 2 while the file is locked later writes just
// the 2.
void PrefStore::Persist(std::string_view key)
{
    if (detached)
    {
        unsaved.emplace(key);
        Reattach(true);
        return;
    }
    if (!db)
    {
        return;
    }
    if (!HasUnsaved())
    {
        if (!WriteKey(key))
        {
            unsaved.emplace(key);
            // Inside an action one failed write is enough for EndAction to roll the transaction
            // back.
            transactionFailed = inTransaction;
        }
        else if (inTransaction)
        {
            NoteWritten(key);
        }
        return;
    }
    // Earlier changes are still waiting: write them with this one, in one go, once writing works.
    unsaved.emplace(key);
    if (inTransaction)
    {
        WriteUnsavedAtomically();
    }
    else
    {
        RetryUnsaved(true);
    }
}

// Writes the key's present state: an upsert if `values` holds it, a deletion if not. SQLITE_STATIC
// means that SQLite does not copy the bound text, so it must stay alive until Run has stepped the
// statement and cleared the bindings.
bool PrefStore::WriteKey(std::string_view key)
{
    const auto it = values.find(key);
    if (it == values.end())
    {
        sqlite3_stmt* statement = remove.get();
        const bool bound = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC,
                                               SQLITE_UTF8) == SQLITE_OK;
        return Run(statement, bound);
    }
    const Value& value = it->second;
    sqlite3_stmt* statement = upsert.get();
    int rc = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc == SQLITE_OK)
    {
        rc = sqlite3_bind_text(statement, 2, KindName(value.index()), -1, SQLITE_STATIC);
    }
    if (rc == SQLITE_OK)
    {
        if (const int* number = std::get_if<int>(&value))
        {
            rc = sqlite3_bind_int(statement, 3, *number);
        }
        else if (const float* real = std::get_if<float>(&value))
        {
            // A double holds each finite float exactly, so the cast back in LoadValues returns the
            // same number.
            rc = sqlite3_bind_double(statement, 3, static_cast<double>(*real));
        }
        else
        {
            const std::string& text = std::get<std::string>(value);
            rc = sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    return Run(statement, rc == SQLITE_OK);
}

// Takes each key off the list once it is written. WriteUnsavedAtomically calls it inside a
// transaction, where NoteWritten remembers the keys for a rollback to put back.
bool PrefStore::WriteUnsaved()
{
    if (clearPending)
    {
        if (!Run(removeAll.get()))
        {
            return false;
        }
        clearPending = false;
        clearedInTransaction = inTransaction;
        // The table is empty now, so the values held must all be written again, not only those
        // changed since.
        for (const auto& [key, value] : values)
        {
            unsaved.insert(key);
        }
    }
    while (!unsaved.empty())
    {
        const auto it = unsaved.begin();
        if (!WriteKey(*it))
        {
            return false;
        }
        if (inTransaction)
        {
            // Must come before the erase, which destroys the string that `it` refers to.
            NoteWritten(*it);
        }
        unsaved.erase(it);
    }
    return true;
}

// Names the statement for `statementHook`; what is not begin, commit or rollback counts as a
// write.
const char* PrefStore::KindOf(sqlite3_stmt* statement) const
{
    if (statement == begin.get())
    {
        return "begin";
    }
    if (statement == commit.get())
    {
        return "commit";
    }
    if (statement == rollback.get())
    {
        return "rollback";
    }
    return "write";
}

// Runs a statement once and leaves it ready for reuse. When `bound` is false a binding failed, so
// nothing is run and the connection's error code is taken. A non-zero answer from `statementHook`
// also takes the place of running it.
bool PrefStore::Run(sqlite3_stmt* statement, bool bound)
{
    const int injected = bound && statementHook ? statementHook(KindOf(statement)) : 0;
    const int rc = injected != 0 ? injected : bound ? sqlite3_step(statement) : sqlite3_errcode(db.get());
    // A statement that is not reset can keep its locks, and clearing the bindings drops the
    // pointers to the caller's text.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (bound && rc == SQLITE_DONE)
    {
        if (writesFailing)
        {
            writesFailing = false;
            Log::Info(fmt::format("PrefStore: writing to {} works again", file.string()));
        }
        return true;
    }
    // Only the first of a run of failures is reported. A failed ROLLBACK is not passed to the
    // listener, as SQLite may already have undone the transaction.
    if (!writesFailing && statement != rollback.get())
    {
        ReportProblem(rc);
    }
    if (!writesFailing)
    {
        writesFailing = true;
        Log::Error(
            fmt::format("PrefStore: cannot write to {}: {}; changes are kept in memory until writing works "
                        "again",
                        file.string(), ErrorText(db.get(), rc)));
    }
    return false;
}

// Open and OpenDetached set the flag after logging a message of their own, so this speaks for a
// store used before Open or after Close, and then once.
void PrefStore::WarnIfMemoryOnly() const
{
    if (!db && !warnedMemoryOnly)
    {
        warnedMemoryOnly = true;
        Log::Warning("PrefStore: no save file is open; preferences are kept in memory only");
    }
}
