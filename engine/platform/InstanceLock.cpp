/*
 * Holds an exclusive flock through an open descriptor, which is the only state: -1 means no lock.
 * Acquire gives up an earlier lock first, so after a failure nothing is held.
 */
#include "engine/platform/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock()
{
    Release();
}

bool InstanceLock::Acquire(const std::filesystem::path& file, std::string& problem)
{
    Release();
    // Close-on-exec keeps a program started by the game from inheriting the descriptor and holding
    // the lock on.
    const int handle = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (handle < 0)
    {
        problem = "cannot create " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    // Without LOCK_NB this would wait until the other holder ends instead of reporting it.
    if (flock(handle, LOCK_EX | LOCK_NB) != 0)
    {
        problem = errno == EWOULDBLOCK ? "another game is running with " + file.parent_path().string()
                                       : "cannot lock " + file.string() + ": " + std::strerror(errno);
        close(handle);
        return false;
    }
    fd = handle;
    return true;
}

void InstanceLock::Release()
{
    if (fd >= 0)
    {
        close(fd); // closing drops the lock
        fd = -1;
    }
}
