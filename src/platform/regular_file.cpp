/*
 * Opens files only when stat and then fstat both find a regular file. A process-wide record,
 * guarded by a mutex, remembers which special paths were already passed to the installed notice,
 * so each path reaches it once. read_bounded_file puts these together: it opens the file if it is
 * not open yet, notes a special path when the open fails, and refuses sizes at or above the bound
 * before reading.
 */
#include "platform/regular_file.h"

#include "platform/fs_path.h"

#include <QFile>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mxz {

bool is_regular_file(const QString& path)
{
    struct stat st
    {
    };
    return !path.isEmpty() && ::stat(path_to_fs(path).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

int open_regular_file(const QString& path)
{
    if (!is_regular_file(path))
        return -1;
    // The name may have been given to a FIFO since the check.
    const int fd =
        ::open(path_to_fs(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    const int flags = ::fcntl(fd, F_GETFL);
    // Any rejection after the open sets errno to EINVAL, so callers get a failure code even when
    // fstat and fcntl themselves succeeded. The descriptor is closed first, so nothing leaks.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

bool open_regular_file(QFile& file)
{
    const int fd = open_regular_file(file.fileName());
    if (fd < 0)
        return false;
    // With AutoCloseHandle, file owns the descriptor from here on and closes it when it closes.
    // The descriptor is closed by hand only when the QFile open fails.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

namespace {

struct SpecialFileNotice
{
    QMutex mutex;
    QSet<QString> told;
    std::function<void(const QString&)> notice;
};

SpecialFileNotice& special_file_notice()
{
    // A function-local static is built on first use, so the mutex exists before any caller locks
    // it.
    static SpecialFileNotice n;
    return n;
}

} // namespace

bool is_special_file(const QString& path)
{
    struct stat st
    {
    };
    return !path.isEmpty() && ::stat(path_to_fs(path).constData(), &st) == 0 &&
           !S_ISREG(st.st_mode);
}

bool note_special_file(const QString& path)
{
    if (!is_special_file(path))
        return false;
    SpecialFileNotice& n = special_file_notice();
    std::function<void(const QString&)> notice;
    {
        QMutexLocker lock(&n.mutex);
        // A path already told returns true without a second notice. The set gains one entry per
        // distinct special path for the rest of the run.
        if (n.told.contains(path))
            return true;
        n.told.insert(path);
        notice = n.notice;
    }
    // Outside the lock: the notice may show a message and run events.
    if (notice)
        notice(path);
    return true;
}

void set_special_file_notice(std::function<void(const QString& path)> notice)
{
    SpecialFileNotice& n = special_file_notice();
    QMutexLocker lock(&n.mutex);
    n.notice = std::move(notice);
}

BoundedRead read_bounded_file(QFile& file, qint64 max_bytes, QByteArray& bytes)
{
    if (!file.isOpen() && !open_regular_file(file)) {
        note_special_file(file.fileName());
        return BoundedRead::Missing;
    }
    // With max_bytes 1000, a 1000-byte file is TooLarge and a 999-byte file is read whole.
    if (file.size() >= max_bytes)
        return BoundedRead::TooLarge;
    bytes = file.read(max_bytes);
    return file.error() == QFileDevice::NoError ? BoundedRead::Read : BoundedRead::Missing;
}

} // namespace mxz
