#include "platform/atomic_file.h"

#include "platform/fs_path.h"
#include "platform/regular_file.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mxz {

namespace {

// "." and six letters or digits, drawn again when all six are letters of
// one case: a user's ".backup" or ".BACKUP" beside a target is then never
// taken for one of ours.
QByteArray random_suffix()
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QByteArray s(".");
        bool lower = true, upper = true;
        for (int i = 0; i < 6; ++i) {
            const char c =
                kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
            lower = lower && c >= 'a' && c <= 'z';
            upper = upper && c >= 'A' && c <= 'Z';
            s += c;
        }
        if (!lower && !upper)
            return s;
    }
}

// The file a write to `path` replaces: the end of its links, or the path
// itself when it is no link or a link to nothing.
QByteArray resolved_target(const QString& path)
{
    const QByteArray p = path_to_fs(path);
    struct stat st
    {
    };
    if (::lstat(p.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = ::realpath(p.constData(), nullptr)) {
            QByteArray r(real);
            std::free(real);
            return r;
        }
    }
    return p;
}

QByteArray folder_of(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : target.left(slash);
}

// The permissions of the file being replaced, for the new one.
void keep_mode(int fd, const QByteArray& target)
{
    struct stat st
    {
    };
    if (::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(fd, st.st_mode & 07777);
}

// Fills fd and checks that everything reached the disk.
bool fill_and_flush(int fd, const std::function<bool(int)>& fill)
{
    if (!fill(fd) || ::fsync(fd) != 0)
        return false;
    // A full disk may show only as a file shorter than what was written.
    struct stat st
    {
    };
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    return end >= 0 && ::fstat(fd, &st) == 0 && st.st_size == end;
}

void flush_folder(const QByteArray& folder)
{
    // The content is in place whatever this says (some file systems cannot
    // flush a folder).
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool close_checked(int fd)
{
    return ::close(fd) == 0;
}

enum class Outcome
{
    Done,
    Failed,
    Unsupported // try the named way
};

// The anonymous way: the file is written without a name and is given one
// only to be renamed over the target at once.
Outcome write_anonymous(const QByteArray& target, const std::function<bool(int)>& fill)
{
    const int fd = ::open(folder_of(target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) ? Outcome::Unsupported
                                                                            : Outcome::Failed;
    keep_mode(fd, target);
    if (!fill_and_flush(fd, fill)) {
        ::close(fd);
        return Outcome::Failed;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    QByteArray temp;
    int linked = -1;
    for (int tries = 0; tries < 100; ++tries) {
        temp = target + random_suffix();
        linked = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(),
                          AT_SYMLINK_FOLLOW);
        if (linked == 0 || errno != EEXIST)
            break;
    }
    const int link_error = errno;
    if (!close_checked(fd) || linked != 0) {
        if (linked == 0)
            ::unlink(temp.constData());
        // No /proc, or a file system that cannot link such a file.
        return linked != 0 && (link_error == ENOENT || link_error == EPERM ||
                               link_error == EOPNOTSUPP || link_error == EXDEV)
                   ? Outcome::Unsupported
                   : Outcome::Failed;
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

bool write_named(const QByteArray& target, const std::function<bool(int)>& fill)
{
    QByteArray temp;
    int fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
        temp = target + random_suffix();
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    keep_mode(fd, target);
    bool ok = fill_and_flush(fd, fill);
    ok = close_checked(fd) && ok;
    if (!ok || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

} // namespace

bool write_all(int fd, const char* p, qint64 n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, size_t(n));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= k;
    }
    return true;
}

bool write_file_atomically(const QString& path, const std::function<bool(int fd)>& fill)
{
    if (note_special_file(path))
        return false;
    const QByteArray target = resolved_target(path);
    Outcome outcome = write_anonymous(target, fill);
    if (outcome == Outcome::Unsupported)
        outcome = write_named(target, fill) ? Outcome::Done : Outcome::Failed;
    if (outcome != Outcome::Done)
        return false;
    flush_folder(folder_of(target));
    return true;
}

bool write_file_atomically(const QString& path, const QByteArray& content)
{
    return write_file_atomically(path, [&content](int fd) {
        return write_all(fd, content.constData(), content.size());
    });
}

bool copy_file_atomically(const QString& from, const QString& to)
{
    const int in = open_regular_file(from);
    if (in < 0)
        return false;
    const bool ok = write_file_atomically(to, [in](int out) {
        if (::lseek(in, 0, SEEK_SET) != 0)
            return false;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got == 0)
                return true;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            if (!write_all(out, buffer, got))
                return false;
        }
    });
    ::close(in);
    return ok;
}

QString temporary_name_pattern()
{
    return QStringLiteral("\\.(?![a-z]{6}$)(?![A-Z]{6}$)[A-Za-z0-9]{6}$");
}

} // namespace mxz
