// The mark of a running copy of the program for one user in one session: a
// lock on a file in the user's runtime folder (XDG_RUNTIME_DIR), else in the
// user's cache folder, named after the host and the session.  The system
// lets go of the lock when the process ends, however it ends, so the file a
// copy that died leaves behind counts for nothing.
#pragma once

#include <string>

class LXInstanceLock
{
public:
    LXInstanceLock() = default;
    // Lets go of the lock.
    ~LXInstanceLock();
    LXInstanceLock(const LXInstanceLock&) = delete;
    LXInstanceLock& operator=(const LXInstanceLock&) = delete;

    // Takes the lock; false when another running copy holds it.  A lock
    // that cannot be made counts as no other copy.
    bool Take();

    // The lock file's path; empty when there is no folder for it.
    static std::string LockPath();

private:
    int fDescriptor = -1;
};
