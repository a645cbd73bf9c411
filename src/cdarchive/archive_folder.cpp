#include "cdarchive/archive_folder.h"

#include "album/work_folder.h"
#include "platform/fs_path.h"
#include "platform/regular_file.h"

#include <dirent.h>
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
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(path_to_fs(folder_).constData()), ::closedir);
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d.get())) {
        const QString name = path_from_fs(e->d_name);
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
    const bool images_gone = supprimer_dossier(images(cd));
    const QString file = catalogue(cd);
    const bool catalogue_gone = fs_remove(file) || !fs_exists(file);
    return images_gone && catalogue_gone;
}

bool supprimer_dossier(const QString& folder)
{
    if (!fs_is_dir(folder))
        return !fs_exists(folder);
    effacer_dir(folder);
    QString f = folder;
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
    if (compteur < 1000000 && digits.size() < 7)
        digits = QString(7 - digits.size(), u'0') + digits;
    const qsizetype slash = cover_file.lastIndexOf(u'/');
    const QStringView name = cover_file.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    QString ext = dot > 0 ? name.mid(dot).toString() : QString();
    if (ext.compare(u".jpeg", Qt::CaseInsensitive) == 0)
        ext = QStringLiteral(".jpg");
    else if (ext.compare(u".tiff", Qt::CaseInsensitive) == 0)
        ext = QStringLiteral(".tif");
    return digits + ext;
}

QString nom_cd_de(QStringView catalogue_file)
{
    return catalogue_file.endsWith(kExt) ? catalogue_file.chopped(kExt.size()).toString()
                                         : catalogue_file.toString();
}

} // namespace mxz
