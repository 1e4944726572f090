/*
 * Takes and releases an exclusive, non-blocking flock on a fixed lock file inside a folder,
 * keeping the open descriptor in fd_ until unlock() or destruction. tryLock() first drops any lock
 * the object already holds, so one object holds at most one folder at a time; busy and error must
 * point to valid storage.
 */
#include "core/folderlock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velm {

QString FolderLock::fileName() {
    return QStringLiteral(".geracao.lock");
}

FolderLock::~FolderLock() {
    unlock();
}

bool FolderLock::tryLock(const QString& folder, bool* busy, QString* error) {
    unlock();
    *busy = false;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(fileName()));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    int rc;
    // The attempt is retried only when a signal interrupts it (EINTR); any other failure ends it.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // errno is saved before close(), which may overwrite it.
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            *busy = true;
        } else {
            *error = QString::fromLocal8Bit(std::strerror(e));
        }
        return false;
    }
    fd_ = fd;
    return true;
}

void FolderLock::unlock() {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace velm
