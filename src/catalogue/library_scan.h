#pragma once
#include "catalogue/dir_cache.h"
#include "platform/list_model.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <functional>

namespace mxz {

// Series modes: every folder holding albums is a Series, keyed by folder
// name at any depth; or each first-level folder of a library folder is a
// Series holding everything below it.
constexpr int kSeriesEveryFolder = -2;
constexpr int kSeriesRootFolders = -1;

// One Series as a scan builds it.
struct ScannedSeries
{
    QString caption;
    qint64 albums = 0;
    double megabytes = 0;
    QStringList sources; // folder paths, without a final "/"
};

// Turns library folders into Series.
//
// Folders are walked depth first in the order the file system lists them.
// Series of the same name (ASCII case ignored) found anywhere merge into the
// one added first.  A Series whose albums add up to no bytes is dropped.
class LibraryScan
{
public:
    // progress is called once every 32 entries examined (for the busy dots).
    explicit LibraryScan(int mode_series, std::function<void()> progress = {});

    // Scans the folders (paths as the user gave them, decoded) and returns
    // the Series in the order they were first found.
    const std::vector<ScannedSeries>& scan(const QStringList& folders);

    // The scan result as Series list items: caption, album count, size text
    // ("1 234,56 Mo" in the locale) and the "?"-joined encoded source list.
    static QList<ListItem> to_items(const std::vector<ScannedSeries>& series, const QString& unit_mo,
                                    const QLocale& loc = QLocale::system());

    // The routines of the walk, public for the tests and the CD scan.
    void ScanRacine(const QString& folder);
    void ScanFiles(const QByteArray& folder, int s);
    int CountAlbum(const QByteArray& folder);
    double CalcTaille(const QByteArray& folder);

private:
    int find_series(const QString& caption) const;
    int add_series(const QString& caption, qint64 albums, double mb, const QString& source);
    void tick();

    int mode_;
    std::function<void()> progress_;
    int compteur_progression_ = 0;
    DirCache cache_;
    std::vector<ScannedSeries> series_;
    QHash<QString, int> by_folded_caption_;
};

// The Series list a Profile holding these folders shows, as text: one line
// per Series in list order with its fields TAB-joined as the cached list
// stores them, then the three status-bar totals.
QString scan_report(const QStringList& folders, int mode_series, const QLocale& loc = QLocale::system());

// Sizes of album archives, from a cached folder listing.
// A RAR album counts all its volumes: for "x.part1.rar" every "x*" file
// whose extension is ".rar" and whose inner extension starts with ".part";
// for "x.rar" every "x*" file whose extension is ".rar" or starts with ".r"
// (".r00", ".r01", ...).  Both extension tests ignore ASCII case.
qint64 CalcTaille_rar(DirCache& cache, const QByteArray& folder, const QByteArray& name,
                      bool multipart);

// Sum of the sizes of the files directly in a folder: every file, or the
// picture files only.
qint64 CalcTaille_fichiers(DirCache& cache, const QByteArray& folder, bool all_files);

// A plain "?"-joined list of encoded paths.
QString joindre_sources(const QStringList& paths);
// The decoded paths of a "?"-joined list.
QStringList separer_sources(QStringView joined);

// The file-system bytes of a folder path, ending with "/".
QByteArray folder_bytes(const QString& path);

} // namespace mxz
