#pragma once
// An exclusive lock on a folder for as long as one operation writes into it:
// an operating-system lock (flock) on a lock file inside the folder. The
// kernel releases it when the holder closes it or ends in any way, so a lock
// file left by a crashed process is stale and taken again at once; the file
// itself is never removed (removing it would let two holders lock two
// different files of the same name).
#include <QString>

namespace velm {

class FolderLock {
  public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock on `folder` without waiting. False when another holder
    // has it (*busy set) or the lock file cannot be opened (*error set).
    bool tryLock(const QString& folder, bool* busy, QString* error);
    void unlock();
    bool locked() const { return fd_ >= 0; }

    // Name of the lock file inside the folder.
    static QString fileName();

  private:
    int fd_ = -1;
};

} // namespace velm
