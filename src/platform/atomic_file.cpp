#include "platform/atomic_file.h"

#include "platform/fs_path.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mxz {

namespace {

// Creates the temporary file beside `target` with the permissions a new
// file gets (those of the target when it exists).
int create_temporary(const QByteArray& target, QByteArray& name)
{
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < 100; ++tries) {
        name = target + '.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            struct stat st
            {
            };
            if (::stat(target.constData(), &st) == 0 && S_ISREG(st.st_mode))
                ::fchmod(fd, st.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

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

} // namespace

bool write_file_atomically(const QString& path, const QByteArray& content)
{
    QString real = path;
    const QFileInfo info(path);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        real = info.canonicalFilePath();
    const QByteArray target = path_to_fs(real);

    QByteArray temp;
    const int fd = create_temporary(target, temp);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    // A full disk may show at any of these steps: the writes, the flush, or
    // only as a file shorter than what was written.
    bool ok = write_all(fd, content.constData(), content.size()) && ::fsync(fd) == 0 &&
              ::fstat(fd, &st) == 0 && st.st_size == content.size();
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    // Make the rename itself last; the content is in place whatever this
    // says (some file systems cannot flush a folder).
    const QByteArray folder = path_to_fs(QFileInfo(real).absolutePath());
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace mxz
