/*
 * Recognizes picture file names by their extension, and tests whether a folder directly holds one.
 * is_ext_img folds the extension to lower-case ASCII in a small buffer and compares it with a
 * fixed list. file_extension gives the part from the last dot. TestJpg runs each directory entry
 * through both by way of is_image_name and passes over folders.
 */
#include "album/imaging/image_ext.h"

#include "platform/fs_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace mxz {

namespace {

// A character outside ASCII maps to '\0', which is_ext_img treats as a mismatch.
char ascii_lower(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return char(u + 32);
    return u < 128 ? char(u) : '\0';
}

} // namespace

bool is_ext_img(QStringView ext)
{
    // Only 4 or 5 characters can match, because the listed names have 3 or 4 letters. b[4]
    // therefore always stays 0 and ends the string for qstrcmp.
    if (ext.size() < 4 || ext.size() > 5 || ext[0] != u'.')
        return false;
    char b[5] = {0, 0, 0, 0, 0};
    for (qsizetype i = 1; i < ext.size(); ++i) {
        b[i - 1] = ascii_lower(ext[i]);
        if (!b[i - 1])
            return false;
    }
    static constexpr const char* kExt[] = {"jpg", "jpeg", "gif",  "png", "bmp",  "tif", "tiff",
                                           "ppm", "pgm",  "pbm",  "psd", "pdd",  "psp", "pcx",
                                           "pcc", "webp", "avif", "jxl", "heic", "heif"};
    for (const char* e : kExt)
        if (qstrcmp(e, b) == 0)
            return true;
    return false;
}

QStringView file_extension(QStringView name)
{
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last slash lies in a folder name. Example: "a.b/c" gives "", while
    // "dir/.png" gives ".png".
    if (dot < 0 || dot < slash)
        return {};
    return name.mid(dot);
}

bool TestJpg(const QString& folder)
{
    const QByteArray path = path_to_fs(folder);
    DIR* d = opendir(path.constData());
    if (!d)
        return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        const QString name = path_from_fs(e->d_name);
        if (!is_image_name(name))
            continue;
        bool is_dir = e->d_type == DT_DIR;
        // When the type is unknown, fstatat without following links decides. A link, or an entry
        // whose stat fails, counts as a file, not a folder.
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            is_dir =
                fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (!is_dir) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

} // namespace mxz
