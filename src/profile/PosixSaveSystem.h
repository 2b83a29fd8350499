#pragma once

#include <QString>

#include <sys/types.h>

class QDeadlineTimer;

namespace tamberlyn {

// The system calls of a save that can fail on a sound file system too (a full disk, an I/O error
// at writeback, a quota, a refused owner, a file system without locks), behind one small
// interface so that tests can fail any of them. Each returns what the system call returns and
// leaves errno set when it fails.
class SaveSystem {
public:
    virtual ~SaveSystem() = default;
    virtual ssize_t Write(int fd, const char *data, size_t size, off_t offset);
    virtual int Allocate(int fd, off_t size);
    virtual int Truncate(int fd, off_t size);
    virtual int DataSync(int fd);
    virtual int FolderSync(int fd);
    virtual int ChangeMode(int fd, mode_t mode);
    virtual int ChangeOwner(int fd, uid_t owner, gid_t group);
    virtual int Rename(const char *from, const char *to);
    // flock(fd, LOCK_EX | LOCK_NB).
    virtual int Lock(int fd);
};

SaveSystem &RealSaveSystem();

// Why a system call failed, in words that follow a colon ("the disk is full").
QString Reason(int error);

enum class Locked { Yes, Busy, NoLocks };

// Takes the lock on fd (SaveSystem::Lock), waiting for another process's until the deadline: the
// lock of a save, and of the roll log's appends, which its compaction's save takes too. A
// file system that cannot lock (ENOLCK, or an error of its own) says so in *error; an
// interrupted call is tried again at once, and only a storm of them is given up.
Locked Lock(SaveSystem &system, int fd, const QDeadlineTimer &deadline, int *error);

} // namespace tamberlyn
