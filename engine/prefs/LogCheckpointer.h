// LogCheckpointer: moves a save file's write-ahead log into the database on a thread of its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

// A checkpoint syncs the log and then the database file to the disk: milliseconds, which SQLite's own
// automatic checkpoint spends inside the commit that fills the log, in the middle of a frame. This
// runs it on a connection and a thread of its own instead. Nothing waits for it to be safe: every
// value is already in the log; moving it only keeps the log from growing for good.
class LogCheckpointer
{
public:
    explicit LogCheckpointer(std::filesystem::path file);
    // Waits for a checkpoint under way, then stops the thread and closes its connection.
    ~LogCheckpointer();
    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;

    // Asks for a checkpoint and returns at once. False when the thread cannot do it (its connection
    // could not be opened, or it could not start): the caller then checkpoints itself.
    bool Request();
    // No checkpoint runs here while the returned lock lives; one under way is waited out. The store's
    // own checkpoints take it: two checkpoints at once refuse each other.
    std::unique_lock<std::mutex> Hold();
    // How many checkpoints have run to their end.
    int Finished() const { return finished.load(); }
    // The SQLite result of the last checkpoint that failed (other than meeting a busy file), or 0;
    // reading it clears it, so that it is told once.
    int TakeFailure() { return failure.exchange(0); }

private:
    void Run();

    const std::filesystem::path file;
    std::mutex running; // held for the whole of a checkpoint
    std::mutex state;   // guards `wanted` and `stopping`
    std::condition_variable wake;
    bool wanted = false;
    bool stopping = false;
    std::atomic<bool> usable{true};
    std::atomic<int> finished{0};
    std::atomic<int> failure{0};
    std::thread thread;
};
