#pragma once

#include <QString>

namespace tamberlyn {

// The calls of a save on Windows that can fail on a sound disk too (a full disk, a file that
// another program holds open, a refused folder), behind one small interface so that tests can
// fail any of them. Each returns what the Windows call returns (a handle, a success flag) and
// leaves the thread's last error set when it fails; handles are passed as void *.
class SaveSystem {
public:
    virtual ~SaveSystem() = default;
    // The lock file, made if missing, shared with no other handle and removed when closed.
    virtual void *OpenLock(const QString &path);
    // A new file (a copy or a journal), made empty, shared with no other handle.
    virtual void *CreateCopy(const QString &path);
    // The existing file, to rewrite it in place; others may read and write it meanwhile (saves
    // keep each other out with LockWhole), but not delete or rename it.
    virtual void *OpenToRewrite(const QString &path);
    // Each of the three returns null on failure.
    virtual bool Close(void *handle);
    virtual bool Write(void *handle, const char *data, qint64 size);
    virtual bool SetEnd(void *handle);
    virtual bool Flush(void *handle);
    // The lock of the file itself for a folder that takes no lock file (LockFileEx, exclusive,
    // without waiting, on a byte far beyond any end, so that reads are not kept out); the system
    // drops it with the handle. Fails with ERROR_LOCK_VIOLATION while another handle holds it.
    virtual bool LockWhole(void *handle);
    // Swaps copy in for the existing target in one step, with target's attributes and access list.
    virtual bool Replace(const QString &target, const QString &copy);
    // Names copy target where there was no file.
    virtual bool Move(const QString &copy, const QString &target);
    virtual bool Remove(const QString &path);
};

SaveSystem &RealSaveSystem();

} // namespace tamberlyn
