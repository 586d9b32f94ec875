#include "engine/prefs/LogCheckpointer.h"

#include <sqlite3.h>

#include <system_error>
#include <utility>

LogCheckpointer::LogCheckpointer(std::filesystem::path logOwner) : file(std::move(logOwner))
{
    try
    {
        thread = std::thread([this] { Run(); });
    }
    catch (const std::system_error&)
    {
        usable = false; // no thread to be had: the store checkpoints as before
    }
}

LogCheckpointer::~LogCheckpointer()
{
    {
        const std::lock_guard lock(state);
        stopping = true;
    }
    wake.notify_one();
    if (thread.joinable())
    {
        thread.join();
    }
}

bool LogCheckpointer::Request()
{
    if (!usable)
    {
        return false;
    }
    {
        const std::lock_guard lock(state);
        wanted = true;
    }
    wake.notify_one();
    return true;
}

std::unique_lock<std::mutex> LogCheckpointer::Hold()
{
    return std::unique_lock(running);
}

void LogCheckpointer::Run()
{
    sqlite3* db = nullptr;
    // The file exists and is in WAL mode (the store opened it so); never created from here.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    {
        sqlite3_close_v2(db);
        usable = false;
        return;
    }
    sqlite3_extended_result_codes(db, 1);
    // A connection learns that the file keeps a log when it first reads it; until then a checkpoint
    // finds nothing to do.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
    {
        sqlite3_close_v2(db);
        usable = false;
        return;
    }
    for (;;)
    {
        {
            std::unique_lock lock(state);
            wake.wait(lock, [this] { return wanted || stopping; });
            if (stopping)
            {
                break;
            }
            wanted = false;
        }
        const std::lock_guard hold(running);
        // Passive: copies what no reader still needs and never waits on the store's writes.
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
        {
            failure = rc;
        }
        ++finished;
    }
    sqlite3_close_v2(db);
}
