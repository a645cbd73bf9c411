/*
 * Reads and caches folder listings for one scan, keyed by the folder's byte path, so a second call
 * for the same folder returns the stored vector without touching the disk. list() reads each entry
 * once, working out its type with fstatat when readdir leaves it unknown and filling sizes while
 * the directory is still open. size_of and the two holds_image functions answer from those
 * entries, filling the mutable size and has_image fields the first time they are needed.
 */
#include "catalogue/dir_cache.h"

#include "album/imaging/image_ext.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mxz {

namespace {

bool image_name(const QByteArray& name)
{
    // Picture extensions are ASCII: look at the bytes after the last dot.
    const qsizetype dot = name.lastIndexOf('.');
    // size() - dot counts the dot too, so at most four characters may follow it: ".jpeg" gives 5
    // and is tested, ".tiff2" gives 6 and is rejected at once; a name with no dot is never a
    // picture.
    if (dot < 0 || name.size() - dot > 5)
        return false;
    return is_ext_img(QString::fromLatin1(name.constData() + dot, name.size() - dot));
}

} // namespace

const DirCache::Listing& DirCache::list(const QByteArray& folder)
{
    const std::string key(folder.constData(), size_t(folder.size()));
    auto found = listings_.find(key);
    if (found != listings_.end())
        return found->second;
    // The slot is created before opendir, so an unreadable folder is stored as an empty listing
    // and is not tried again during the scan; references to it stay valid because unordered_map
    // does not move its elements when others are inserted.
    Listing& out = listings_[key];
    DIR* d = opendir(folder.constData());
    if (!d)
        return out;
    const int fd = dirfd(d);
    while (dirent* de = readdir(d)) {
        const char* n = de->d_name;
        // Skips exactly "." and ".."; other names starting with a dot, such as ".hidden", are
        // kept.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        Entry e;
        e.name = QByteArray(n);
        unsigned char type = de->d_type;
        // Some file systems leave d_type unknown; AT_SYMLINK_NOFOLLOW makes a link report itself
        // rather than its target. If fstatat fails, the type stays unknown and the entry is
        // handled as a plain file.
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        e.folder = type == DT_DIR;
        if (type == DT_LNK) {
            struct stat st;
            // Flags 0 follows the link, to learn whether it leads to a folder; a link to a file
            // takes the target's size, a link to a folder counts 0.
            if (fstatat(fd, n, &st, 0) == 0) {
                e.link_to_dir = S_ISDIR(st.st_mode);
                e.size = e.link_to_dir ? 0 : qint64(st.st_size);
            } else {
                e.size = 0; // dangling link
            }
        } else if (e.folder) {
            e.size = 0;
        }
        out.push_back(std::move(e));
    }
    // Sizes of plain files, while the folder is open.
    for (Entry& e : out) {
        if (e.size >= 0)
            continue;
        struct stat st;
        e.size = fstatat(fd, e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? qint64(st.st_size) : 0;
    }
    closedir(d);
    return out;
}

qint64 DirCache::size_of(const QByteArray& folder, const Entry& e)
{
    if (e.size < 0) {
        struct stat st;
        const QByteArray p = folder + e.name;
        // Reached only for entries whose size is still -1; stat follows links, and a directory
        // counts 0 bytes.
        e.size = ::stat(p.constData(), &st) == 0 && !S_ISDIR(st.st_mode) ? qint64(st.st_size) : 0;
    }
    return e.size;
}

bool DirCache::holds_image(const QByteArray& folder)
{
    for (const Entry& e : list(folder))
        if (!e.folder && image_name(e.name))
            return true;
    return false;
}

bool DirCache::holds_image(const QByteArray& parent, const Entry& e)
{
    // has_image is mutable, so a const entry from a stored listing can record 1 or 0; the child
    // path gets a trailing "/" to match the folder paths used as keys.
    if (e.has_image < 0)
        e.has_image = holds_image(parent + e.name + '/') ? 1 : 0;
    return e.has_image == 1;
}

} // namespace mxz
