/*
 * Picks the program's home folder and derives its file paths from it. It also gives each process
 * its own locked work folder and installs shipped data files into a target folder. A file is
 * copied when it is missing, shorter than the shipped one, or unreadable, and each copy goes
 * through the atomic writer once the leftovers of interrupted writes are removed.
 */
#include "platform/home_folder.h"

#include "platform/atomic_file.h"
#include "platform/fs_path.h"
#include "platform/leftovers.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace mxz {

namespace {

QString with_slash(QString p)
{
    if (!p.endsWith(u'/'))
        p += u'/';
    return p;
}

// A copy that can be read whole and is at least as long as the shipped
// file is kept (the program itself rewrites language files, which may make
// them longer).
bool copy_is_sound(const QString& copy, qint64 shipped_size)
{
    // Reading goes through open_regular_file, so a FIFO or device under the name never counts as
    // sound.
    const int fd = open_regular_file(copy);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    char buffer[65536];
    // Both the reported size and the bytes actually read must reach shipped_size, so a file that
    // stops early on a read error still fails.
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= shipped_size;
    qint64 total = 0;
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0 && total >= shipped_size;
            break;
        }
        total += got;
    }
    ::close(fd);
    return ok;
}

bool can_create_files_in(const QString& folder)
{
    // Writability is tested by creating a real file; QTemporaryFile removes it when the probe is
    // destroyed.
    QTemporaryFile probe(folder + QStringLiteral(".mxz-probe-XXXXXX"));
    return probe.open();
}

} // namespace

HomeFolder::HomeFolder(QString folder, QString base_name)
    : folder_(with_slash(std::move(folder))), base_(std::move(base_name))
{
}

HomeFolder HomeFolder::for_executable(const QString& exe_path)
{
    const QFileInfo exe(exe_path);
    const QString exe_folder = with_slash(exe.absolutePath());
    // An executable name with no base part falls back to "mxzzuvariru".
    const QString base = exe.completeBaseName().isEmpty() ? QStringLiteral("mxzzuvariru")
                                                          : exe.completeBaseName();
    if (can_create_files_in(exe_folder))
        return HomeFolder(exe_folder, base);
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored in favour of ~/.local/share.
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString home = with_slash(data) + QStringLiteral("mxzzuvariru/");
    QDir().mkpath(home);
    return HomeFolder(home, base);
}

QString HomeFolder::profile_list_file(int profile_index) const
{
    return folder_ + base_ + QString::number(profile_index) + QStringLiteral(".bdlist");
}

WorkFolderLock::WorkFolderLock(const QString& home_folder)
{
    const QString home = with_slash(home_folder);
    // Names tried in order are tmp, tmp-2, ..., tmp-99; the first whose lock is taken, or that
    // cannot take a lock at all, is used.
    for (int n = 1; n < 100; ++n) {
        const QString name = n == 1 ? QStringLiteral("tmp") : QStringLiteral("tmp-%1").arg(n);
        auto lock = std::make_unique<QLockFile>(home + name + QStringLiteral(".lock"));
        lock->setStaleLockTime(0);
        // A timeout of 0 means the lock is tried once, with no waiting.
        if (!lock->tryLock(0)) {
            if (lock->error() == QLockFile::LockFailedError)
                continue; // held by a live process
            // The home cannot take a lock file: use the plain folder.
            lock.reset();
        }
        path_ = home + name + u'/';
        lock_ = std::move(lock);
        created_ = QDir().mkpath(path_);
        return;
    }
    // When all 99 locks are held by others, tmp/ is used without a lock.
    path_ = home + QStringLiteral("tmp/");
    created_ = QDir().mkpath(path_);
}

WorkFolderLock::~WorkFolderLock() = default;

QStringList installed_data_folders(const QString& exe_folder, const QString& kind)
{
    QString dir = exe_folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    // Example: exe folder "/usr/bin" and kind "img" give "/usr/bin/img/" and
    // "/usr/share/mxzzuvariru/img/".
    return {dir + kind + u'/',
            QDir::cleanPath(dir + QStringLiteral("../share/mxzzuvariru/") + kind) + u'/'};
}

int copy_missing_files(const QString& target_folder, const QStringList& sources,
                       const QStringList& names)
{
    QString target = target_folder;
    if (!target.endsWith(u'/'))
        target += u'/';
    int copied = 0;
    for (const QString& name : names) {
        // A FIFO or a device under the name is not ours to replace.
        if (is_special_file(target + name))
            continue;
        for (QString src : sources) {
            if (!src.endsWith(u'/'))
                src += u'/';
            // Paths are compared after cleanPath, so "x/" and "x" count as the same folder.
            if (QDir::cleanPath(src) == QDir::cleanPath(target) || !fs_is_file(src + name))
                continue;
            // The name is escaped so that its dots and other characters match literally in the
            // leftover pattern.
            remove_write_leftovers(target, QRegularExpression::escape(name));
            if (fs_exists(target + name) && copy_is_sound(target + name, fs_file_size(src + name)))
                break;
            if (fs_mkpath(target) && copy_file_atomically(src + name, target + name))
                ++copied;
            // Only the first source that holds the file is used, whether or not its copy
            // succeeded.
            break;
        }
    }
    return copied;
}

} // namespace mxz
