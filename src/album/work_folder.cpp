/*
 * Lists and empties folders with POSIX directory calls, going down only into real directories.
 * Emptying works on descriptors opened with O_NOFOLLOW, with empty_fd and empty_at calling each
 * other. A link standing in a folder's place is therefore unlinked, not entered. The listings take
 * each entry's kind from d_type, falling back to fstatat without following links.
 */
#include "album/work_folder.h"

#include "album/imaging/image_ext.h"
#include "platform/fs_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace mxz {

namespace {

struct DirCloser
{
    void operator()(DIR* d) const { closedir(d); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

Dir open_dir(const QString& folder)
{
    return Dir(opendir(path_to_fs(folder).constData()));
}

bool skip(const char* n)
{
    // True only for the "." and ".." entries.
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

// Real directory, never a link to one.
bool is_real_dir(DIR* d, const dirent* e)
{
    // When the file system leaves d_type unknown, fstatat decides without following links; a link
    // reported as DT_LNK is never a directory.
    if (e->d_type != DT_UNKNOWN)
        return e->d_type == DT_DIR;
    struct stat st;
    return fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

QString with_slash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void empty_at(int parent_fd, const char* name);

void empty_fd(int fd)
{
    // On success fdopendir takes over fd and the Dir closes it; on failure the descriptor is
    // closed here.
    DIR* raw = fdopendir(fd);
    if (!raw) {
        ::close(fd);
        return;
    }
    Dir d(raw);
    while (dirent* e = readdir(d.get())) {
        if (skip(e->d_name))
            continue;
        if (is_real_dir(d.get(), e)) {
            // Make sure we may list and clear it, like resetting attributes.
            fchmodat(dirfd(d.get()), e->d_name, 0700, 0);
            empty_at(dirfd(d.get()), e->d_name);
            // Removing a sub-folder that could not be fully emptied fails and is ignored.
            unlinkat(dirfd(d.get()), e->d_name, AT_REMOVEDIR);
        } else {
            unlinkat(dirfd(d.get()), e->d_name, 0);
        }
    }
}

void empty_at(int parent_fd, const char* name)
{
    // O_NOFOLLOW makes the open fail if a link was put in the folder's place after it was checked.
    const int fd = openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        empty_fd(fd);
}

} // namespace

void effacer_dir(const QString& folder)
{
    const int fd =
        ::open(path_to_fs(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        empty_fd(fd);
}

void vis_rep(const QString& folder, QStringList& found)
{
    found.clear();
    const QString base = with_slash(folder);
    Dir d = open_dir(base);
    if (!d)
        return;
    while (dirent* e = readdir(d.get()))
        if (!skip(e->d_name) && !is_real_dir(d.get(), e))
            found << base + path_from_fs(e->d_name);
}

void vis_rep_tmp(const QString& folder, QStringList& found)
{
    const QString base = with_slash(folder);
    Dir d = open_dir(base);
    if (!d)
        return;
    while (dirent* e = readdir(d.get())) {
        if (skip(e->d_name))
            continue;
        const QString path = base + path_from_fs(e->d_name);
        if (is_real_dir(d.get(), e))
            vis_rep_tmp(path + u'/', found);
        else
            found << path;
    }
}

QString premiere_image(const QString& folder)
{
    const QString base = with_slash(folder);
    Dir d = open_dir(base);
    if (!d)
        return QStringLiteral("0");
    QString first_image;
    while (dirent* e = readdir(d.get())) {
        if (skip(e->d_name))
            continue;
        const QString name = path_from_fs(e->d_name);
        // The first sub-folder ends this folder's scan even when a picture was already found here.
        if (is_real_dir(d.get(), e))
            return premiere_image(base + name + u'/');
        if (first_image.isEmpty() && is_image_name(name))
            first_image = base + name;
    }
    return first_image.isEmpty() ? QStringLiteral("0") : first_image;
}

} // namespace mxz
