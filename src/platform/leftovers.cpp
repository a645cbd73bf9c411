#include "platform/leftovers.h"

#include "platform/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

namespace mxz {

namespace {

QString without_slash(QString p)
{
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    return p;
}

// Regular files only: links and special files are never touched.
void remove_matching_files(const QDir& dir, const QRegularExpression& pattern)
{
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!pattern.match(fi.fileName()).hasMatch() || fi.isSymLink() || !fi.isFile())
            continue;
        QFile::remove(fi.filePath());
    }
}

} // namespace

void remove_write_leftovers(const QString& folder, const QString& target_names)
{
    const QRegularExpression pattern(QStringLiteral("^(") + target_names + u')' +
                                     temporary_name_pattern());
    remove_matching_files(QDir(folder), pattern);
}

void remove_leftovers(const HomeFolder& home, const QString& own_work_folder)
{
    const QDir dir(home.folder());
    const QString own = QFileInfo(without_slash(own_work_folder)).fileName();

    // Extra work folders: taking a folder's lock proves its holder is gone,
    // and keeps a run starting meanwhile from choosing it.
    bool other_run_alive = false;
    static const QRegularExpression work_name(QStringLiteral("^tmp(-[0-9]+)?(\\.lock)?$"));
    QStringList work_folders;
    for (const QFileInfo& fi :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = work_name.match(fi.fileName());
        if (!m.hasMatch())
            continue;
        QString name = fi.fileName();
        if (name.endsWith(QStringLiteral(".lock")))
            name.chop(5);
        if (name != own && !work_folders.contains(name))
            work_folders.append(name);
    }
    for (const QString& name : work_folders) {
        QLockFile lock(dir.filePath(name + QStringLiteral(".lock")));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) {
            if (lock.error() == QLockFile::LockFailedError)
                other_run_alive = true;
            continue;
        }
        // "tmp/" is the default work folder: kept, as the program empties it
        // but never removes it.
        const QFileInfo folder(dir.filePath(name));
        if (name != u"tmp" && folder.isDir() && !folder.isSymLink())
            QDir(folder.filePath()).removeRecursively();
        lock.unlock();
    }
    if (other_run_alive)
        return; // its writes may be under way

    // Temporary files beside the settings file, the list files, the reading
    // progress file and the listing preview: the name our writer gives them
    // and nothing wider, so that a user's own copies ("mxzzuvariru.ini.bak",
    // "...~", ".backup" in one case) stay.
    const QString base =
        QRegularExpression::escape(QFileInfo(home.settings_file()).completeBaseName());
    remove_write_leftovers(home.folder(),
                           base + QStringLiteral("(\\.ini|[0-9]+\\.bdlist|\\.progress)|") +
                               QRegularExpression::escape(
                                   QFileInfo(home.preview_html()).fileName()));
    // beside the language files,
    remove_write_leftovers(home.translate_folder(), QStringLiteral(".+\\.ini"));
    // beside the CD catalogue files and the thumbnails of their covers,
    remove_write_leftovers(home.archive_folder(), QStringLiteral(".+\\.bdlst"));
    for (const QFileInfo& fi : QDir(home.archive_folder())
                                   .entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!fi.isSymLink())
            remove_write_leftovers(fi.filePath(), QStringLiteral("tn_.+"));
    // and beside the files written outside the home.
    for (const QString& file : home.outside_files()) {
        const QFileInfo fi(file);
        remove_write_leftovers(fi.absolutePath(), QRegularExpression::escape(fi.fileName()));
    }
    // and the cover folders of CD scans that did not finish (a CD that bears
    // such a name has its catalogue beside its folder).
    static const QRegularExpression scan_folder(QStringLiteral("^\\.(scan|old)-[A-Za-z0-9]{6}$"));
    const QDir archive(home.archive_folder());
    for (const QFileInfo& fi :
         archive.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (scan_folder.match(fi.fileName()).hasMatch() && !fi.isSymLink() &&
            !QFileInfo::exists(archive.filePath(fi.fileName() + QStringLiteral(".bdlst"))))
            QDir(fi.filePath()).removeRecursively();
}

} // namespace mxz
