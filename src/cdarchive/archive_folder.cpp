/*
 * Manages the folder that holds CD catalogues (".bdlst" files) and their image folders: listing,
 * erasing and renaming CDs. Helpers rename without overwriting, make temporary folders, remove
 * folders, check CD names and name cover copies. The constructor makes folder_ end with "/", so
 * paths are built by plain concatenation. renommer_cd moves the catalogue first and the image
 * folder second, and moves the catalogue back if the image name turns out to be taken.
 */
#include "cdarchive/archive_folder.h"

#include "album/work_folder.h"
#include "platform/fs_path.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace mxz {

namespace {

constexpr QStringView kExt = u".bdlst";

} // namespace

ArchiveFolder::ArchiveFolder(QString folder) : folder_(std::move(folder))
{
    if (!folder_.endsWith(u'/'))
        folder_ += u'/';
}

QStringList ArchiveFolder::catalogues() const
{
    QStringList out;
    // The unique_ptr closes the directory on every return; a folder that cannot be opened gives an
    // empty list.
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(path_to_fs(folder_).constData()), ::closedir);
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d.get())) {
        const QString name = path_from_fs(e->d_name);
        // A name must be longer than the extension, so a file named ".bdlst" alone is not listed;
        // folders and links are skipped.
        if (name.size() > kExt.size() && name.endsWith(kExt) && is_regular_file(folder_ + name))
            out.append(name);
    }
    return out;
}

bool ArchiveFolder::existe_cd_archive() const
{
    return !catalogues().isEmpty();
}

bool ArchiveFolder::effacer_cd(const QString& cd) const
{
    // Both removals are tried even when the first fails; a catalogue already absent counts as
    // gone.
    const bool images_gone = supprimer_dossier(images(cd));
    const QString file = catalogue(cd);
    const bool catalogue_gone = fs_remove(file) || !fs_exists(file);
    return images_gone && catalogue_gone;
}

ArchiveFolder::Renommage ArchiveFolder::renommer_cd(const QString& ancien,
                                                    const QString& nouveau) const
{
    Renommage r;
    const QString old_images = images(ancien).chopped(1);
    const QString new_images = images(nouveau).chopped(1);
    // If either new name exists, nothing is moved.
    if (fs_exists(catalogue(nouveau)) || fs_exists(new_images)) {
        r.nom_pris = true;
        return r;
    }
    // A missing old catalogue is not a failure; only its images are moved.
    if (fs_exists(catalogue(ancien)) &&
        !renommer_sans_ecraser(catalogue(ancien), catalogue(nouveau))) {
        // EEXIST means the name was taken between the check and the rename.
        if (errno == EEXIST) {
            r.nom_pris = true;
            return r;
        }
        r.catalogue = false;
    }
    if (fs_exists(old_images) && !renommer_sans_ecraser(old_images, new_images)) {
        // If the catalogue was moved, it is renamed back; when it does not exist under the new
        // name, the name is still reported taken.
        if (errno == EEXIST && r.catalogue) {
            // Taken meanwhile: the catalogue goes back to its name.
            if (!fs_exists(catalogue(nouveau)) ||
                renommer_sans_ecraser(catalogue(nouveau), catalogue(ancien))) {
                r.nom_pris = true;
                return r;
            }
        }
        r.images = false;
    }
    return r;
}

bool renommer_sans_ecraser(const QString& from, const QString& to)
{
    const QByteArray a = path_to_fs(from);
    const QByteArray b = path_to_fs(to);
    // With RENAME_NOREPLACE the kernel refuses with EEXIST when the target exists.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only EINVAL and ENOSYS, which mean the flag is unsupported, lead to the fallback.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse by itself: a file is linked under
    // its new name (which fails when the name exists) and then unlinked; a
    // folder takes the place of a new empty folder made for it.
    struct stat st;
    if (::lstat(a.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        // link fails when the target exists. The unlink's result is not checked.
        if (::link(a.constData(), b.constData()) != 0)
            return false;
        ::unlink(a.constData());
        return true;
    }
    // mkdir fails when the target exists; rename then replaces the new empty folder.
    if (::mkdir(b.constData(), 0700) != 0)
        return false;
    if (::rename(a.constData(), b.constData()) != 0) {
        // errno is saved across rmdir so the caller sees the rename's error.
        const int e = errno;
        ::rmdir(b.constData());
        errno = e;
        return false;
    }
    return true;
}

QString dossier_temporaire(const QString& parent, const char* prefix)
{
    QByteArray tmpl = path_to_fs(parent);
    if (!tmpl.endsWith('/'))
        tmpl += '/';
    tmpl += prefix;
    tmpl += "XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        return QString();
    return path_from_fs(tmpl) + u'/';
}

bool supprimer_dossier(const QString& folder)
{
    // Something that is not a folder counts as removed only when nothing exists at the path.
    if (!fs_is_dir(folder))
        return !fs_exists(folder);
    effacer_dir(folder);
    QString f = folder;
    // Trailing slashes are dropped for rmdir, but "/" is kept.
    while (f.endsWith(u'/') && f.size() > 1)
        f.chop(1);
    return ::rmdir(path_to_fs(f).constData()) == 0;
}

bool nom_cd_interdit(QStringView name)
{
    // "." and ".." would name the archive folder itself or the home folder:
    // erasing such a CD would empty them.
    if (name == u"." || name == u"..")
        return true;
    for (const QChar c : name)
        switch (c.unicode()) {
        case u'"':
        case u'\'':
        case u'*':
        case u'/':
        case u':':
        case u'<':
        case u'>':
        case u'?':
        case u'\\':
        case u'|':
        case u'~':
        case u'\u00B0':
            return true;
        default:
            break;
        }
    return false;
}

QString nom_copie_couverture(qint64 compteur, QStringView cover_file)
{
    // Seven digits up to 999 999, the counter alone beyond.
    QString digits = QString::number(compteur);
    // 42 gives "0000042"; 1234567 stays as it is.
    if (compteur < 1000000 && digits.size() < 7)
        digits = QString(7 - digits.size(), u'0') + digits;
    const qsizetype slash = cover_file.lastIndexOf(u'/');
    const QStringView name = cover_file.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // dot > 0 means a name starting with a dot, such as ".jpg", has no extension. "a.JPEG" gives
    // ".jpg"; other extensions keep their case.
    QString ext = dot > 0 ? name.mid(dot).toString() : QString();
    if (ext.compare(u".jpeg", Qt::CaseInsensitive) == 0)
        ext = QStringLiteral(".jpg");
    else if (ext.compare(u".tiff", Qt::CaseInsensitive) == 0)
        ext = QStringLiteral(".tif");
    return digits + ext;
}

QString nom_cd_de(QStringView catalogue_file)
{
    // The ".bdlst" ending is matched with case; any other name is returned whole.
    return catalogue_file.endsWith(kExt) ? catalogue_file.chopped(kExt.size()).toString()
                                         : catalogue_file.toString();
}

} // namespace mxz
