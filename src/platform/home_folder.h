#pragma once
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace mxz {

// Where the program keeps its files.  Everything lives in one home folder:
// the executable's folder when files can be created there (portable use, the
// build tree), otherwise $XDG_DATA_HOME/mxzzuvariru.  Folder paths end with "/".
class HomeFolder
{
public:
    // Chooses the home for an executable at exe_path.
    static HomeFolder for_executable(const QString& exe_path);
    // A home at an explicit folder (tests, the tool).
    explicit HomeFolder(QString folder, QString base_name = QStringLiteral("mxzzuvariru"));

    const QString& folder() const { return folder_; }
    QString settings_file() const { return folder_ + base_ + QStringLiteral(".ini"); }
    QString profile_list_file(int profile_index) const;
    // Where the reader stopped in each album (catalogue/reading_progress.h).
    QString progress_file() const { return folder_ + base_ + QStringLiteral(".progress"); }
    QString archive_folder() const { return folder_ + QStringLiteral("sauv/"); }
    QString translate_folder() const { return folder_ + QStringLiteral("translate/"); }
    QString img_folder() const { return folder_ + QStringLiteral("img/"); }
    QString preview_html() const { return folder_ + QStringLiteral("~tmp.html"); }

    // Files the program writes outside the home (the desktop entries and
    // the mimeapps.list of the file associations): what an interrupted write
    // left beside them is cleaned at start with the home's own leftovers.
    void add_outside_files(const QStringList& paths) { outside_.append(paths); }
    const QStringList& outside_files() const { return outside_; }

private:
    QString folder_;
    QString base_;
    QStringList outside_;
};

// The work folder H/tmp/, held through a lock file for the life of the
// process.  When another live process holds it, H/tmp-2/, H/tmp-3/, ... are
// tried, so two processes never empty each other's work folder.
class WorkFolderLock
{
public:
    explicit WorkFolderLock(const QString& home_folder);
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    // The folder path ending with "/"; it exists when created() is true.
    const QString& path() const { return path_; }
    bool created() const { return created_; }

private:
    QString path_;
    bool created_ = false;
    std::unique_ptr<QLockFile> lock_;
};

// The folders holding the program's shipped files of one kind ("img",
// "translate"): beside the executable, then under the install prefix
// (share/mxzzuvariru/), each ending with "/".
QStringList installed_data_folders(const QString& exe_folder, const QString& kind);

// Copies into `target` each file of `names` it lacks, from the first of
// `sources` that holds it (a source that is `target` itself is skipped),
// through the atomic writer.  A copy that is there but shorter than the
// shipped file, or that cannot be read, is replaced the same way (a disk
// that was full at an earlier start, a run killed while copying); what such
// a run left beside the copies goes too.  A name that is not a regular file
// is left alone, as are files not in `names` (a translator's own).
// Returns how many were copied.
int copy_missing_files(const QString& target, const QStringList& sources,
                       const QStringList& names);

} // namespace mxz
