// InstanceLock: an advisory lock file through which one running game owns a data folder.
#pragma once

#include <filesystem>
#include <string>

// The lock lives as long as the object or the process: the system drops it even when the process is
// killed, so a crash never leaves a folder locked.
class InstanceLock
{
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock on `file` (created when missing). False when another process holds it, or the
    // file cannot be made; `problem` then says which.
    bool Acquire(const std::filesystem::path& file, std::string& problem);
    void Release();
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};
