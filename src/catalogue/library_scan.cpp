/*
 * Walks library folders through one DirCache and groups album-holding folders into Series keyed by
 * ASCII-lowercased caption, summing album counts, megabytes and source paths. scan runs ScanRacine
 * on each given folder, then the recursive ScanFiles below it with the Series mode, and finally
 * drops Series without bytes. to_items turns the result into list items, which scan_report sorts
 * and writes as cached-list records followed by the status totals. The RAR and plain-file size
 * helpers read the same cached listings.
 */
#include "catalogue/library_scan.h"

#include "catalogue/album_names.h"
#include "catalogue/profile_list_file.h"
#include "catalogue/series_totals.h"
#include "i18n/message_table.h"
#include "album/imaging/image_ext.h"
#include "platform/fs_path.h"
#include "platform/joined_list.h"
#include "platform/name_codec.h"
#include "platform/name_order.h"
#include "platform/number_format.h"

namespace mxz {

namespace {

// Bytes to megabytes: 2 097 152 bytes times this gives 2.0.
constexpr double kMega = 1.0 / 1048576.0;

QString decode_name(const QByteArray& b)
{
    return path_from_fs(b);
}

// Folds only A to Z, by adding 32; the last test rejects a string that is a prefix of the other,
// ".rar" against ".rars".
bool ascii_ieq(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return *a == *b;
}

// Extension of a byte name, from its last dot, or "".
QByteArray ext_of(const QByteArray& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? QByteArray() : name.mid(dot);
}

// Drops the last extension: "x.part1.rar" gives "x.part1", and a name without a dot comes back
// whole.
QByteArray strip_ext(const QByteArray& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? name : name.left(dot);
}

} // namespace

QByteArray folder_bytes(const QString& path)
{
    QByteArray b = path_to_fs(path);
    if (!b.endsWith('/'))
        b += '/';
    return b;
}

QString joindre_sources(const QStringList& paths)
{
    QString out;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (i)
            out += u'?';
        out += encoder_nom(paths[i]);
    }
    return out;
}

QStringList separer_sources(QStringView joined)
{
    QStringList out = separer_liste(joined);
    for (QString& piece : out)
        piece = decoder_nom(piece);
    return out;
}

LibraryScan::LibraryScan(int mode_series, std::function<void()> progress)
    : mode_(mode_series), progress_(std::move(progress))
{
}

// The first 31 calls only raise the counter to 31; the 32nd resets it and calls progress_, if any,
// so it fires on every 32nd call.
void LibraryScan::tick()
{
    if (compteur_progression_ > 30) {
        compteur_progression_ = 0;
        if (progress_)
            progress_();
    } else {
        ++compteur_progression_;
    }
}

int LibraryScan::find_series(const QString& caption) const
{
    return by_folded_caption_.value(ascii_lower(caption), -1);
}

// The index is the Series' position in series_; inserting an already mapped caption would
// overwrite its map entry, so callers look it up first.
int LibraryScan::add_series(const QString& caption, qint64 albums, double mb, const QString& source)
{
    series_.push_back(ScannedSeries{caption, albums, mb, QStringList{source}});
    const int index = int(series_.size()) - 1;
    by_folded_caption_.insert(ascii_lower(caption), index);
    return index;
}

// Counts an entry recognized as an album, or a subfolder holding pictures, which stands for one
// album.
int LibraryScan::CountAlbum(const QByteArray& folder)
{
    int n = 0;
    for (const DirCache::Entry& e : cache_.list(folder)) {
        if (reconnaitre_album(decode_name(e.name)).is_album)
            ++n;
        else if (e.folder && cache_.holds_image(folder, e))
            ++n;
    }
    return n;
}

// Counts every plain file directly here, album or not; a picture subfolder adds only its own
// picture files, not deeper ones.
double LibraryScan::CalcTaille(const QByteArray& folder)
{
    double total = 0;
    for (const DirCache::Entry& e : cache_.list(folder)) {
        if (!e.folder) {
            total += double(cache_.size_of(folder, e));
        } else if (cache_.holds_image(folder, e)) {
            total += double(CalcTaille_fichiers(cache_, folder + e.name + '/', false));
        }
    }
    return total;
}

// The library folder itself becomes, or merges into, a Series named after its last path part, only
// when it directly holds albums.
void LibraryScan::ScanRacine(const QString& folder)
{
    const QByteArray f = folder_bytes(folder);
    const int n = CountAlbum(f);
    if (n == 0)
        return;
    const double mb = CalcTaille(f) * kMega;
    QString name = ExtractLastRep(QString(folder.endsWith(u'/') ? folder : folder + u'/'));
    const int s = find_series(name);
    if (s >= 0) {
        series_[s].albums += n;
        series_[s].megabytes += mb;
        series_[s].sources.append(folder);
    } else {
        add_series(name, n, mb, folder);
    }
    tick();
}

// s is a mode constant (negative) or the index of the Series that everything below belongs to,
// whatever the subfolder names.
void LibraryScan::ScanFiles(const QByteArray& folder, int s)
{
    // Listings stay in place while the cache grows (node-based table).
    const DirCache::Listing& entries = cache_.list(folder);
    for (const DirCache::Entry& e : entries) {
        if (e.folder) {
            const QByteArray sub = folder + e.name + '/';
            const QString caption = decode_name(e.name);
            const int n = CountAlbum(sub);
            const int target = s < 0 ? find_series(caption) : s;
            const double size = n > 0 ? CalcTaille(sub) : 0.0;
            const QString source = decode_name(folder + e.name);
            int next = s;
            if (target >= 0) {
                if (n > 0) {
                    series_[target].albums += n;
                    series_[target].megabytes += size * kMega;
                    series_[target].sources.append(source);
                }
            } else {
                // A folder without albums still gets a Series here, with zero size; scan later
                // drops it unless a same-named folder adds bytes to it.
                const int added = add_series(caption, n, size * kMega, source);
                // In root-folders mode the new Series captures everything below this folder; in
                // every-folder mode the children keep being matched by their own names.
                next = s == kSeriesRootFolders ? added : kSeriesEveryFolder;
            }
            ScanFiles(sub, next);
        }
        tick();
    }
}

const std::vector<ScannedSeries>& LibraryScan::scan(const QStringList& folders)
{
    for (const QString& raw : folders) {
        if (raw.isEmpty())
            continue;
        // A folder given with a final "/" (the root, say) names the same folder.
        QString f = raw;
        // "/bd//" becomes "/bd", while "/" stays as it is.
        while (f.size() > 1 && f.endsWith(u'/'))
            f.chop(1);
        ScanRacine(f);
        ScanFiles(folder_bytes(f), mode_);
    }
    // Series whose sizes add up to zero go, even when they count albums; the rest keep their order
    // of first discovery.
    std::erase_if(series_, [](const ScannedSeries& s) { return s.megabytes == 0; });
    return series_;
}

QList<ListItem> LibraryScan::to_items(const std::vector<ScannedSeries>& series,
                                      const QString& unit_mo, const QLocale& loc)
{
    QList<ListItem> items;
    items.reserve(qsizetype(series.size()));
    for (const ScannedSeries& s : series) {
        ListItem it;
        it.caption = s.caption;
        // Back to bytes, rounded: 1.5 megabytes gives 1 572 864.
        it.octets = qRound64(s.megabytes * 1048576.0);
        // The same order record writes and parse reads back: album count, size text, joined
        // sources.
        it.sub = {QString::number(s.albums), texte_mo(it.octets, unit_mo, loc),
                  joindre_sources(s.sources)};
        items.append(std::move(it));
    }
    return items;
}

qint64 CalcTaille_fichiers(DirCache& cache, const QByteArray& folder, bool all_files)
{
    qint64 total = 0;
    for (const DirCache::Entry& e : cache.list(folder)) {
        if (e.folder || e.link_to_dir)
            continue;
        if (all_files || is_image_name(decode_name(e.name)))
            total += cache.size_of(folder, e);
    }
    return total;
}

qint64 CalcTaille_rar(DirCache& cache, const QByteArray& folder, const QByteArray& name,
                      bool multipart)
{
    // The volume base: "x.part1.rar" gives "x" through two strips, "x.rar" gives "x" through one.
    const QByteArray base = multipart ? strip_ext(strip_ext(name)) : strip_ext(name);
    qint64 total = 0;
    for (const DirCache::Entry& e : cache.list(folder)) {
        if (e.folder || e.link_to_dir || !e.name.startsWith(base))
            continue;
        const QByteArray ext = ext_of(e.name);
        bool counts = false;
        // "x.part2.rar" counts because its extension is ".rar" and, once stripped, "x.part2" ends
        // in ".part2".
        if (multipart)
            counts = ascii_ieq(ext.constData(), ".rar") && ext_of(strip_ext(e.name)).startsWith(".part");
        else
            counts = ascii_ieq(ext.constData(), ".rar") ||
                     (ext.size() >= 2 && (ext[1] == 'r' || ext[1] == 'R'));
        if (counts)
            total += cache.size_of(folder, e);
    }
    return total;
}

QString scan_report(const QStringList& folders, int mode_series, const QLocale& loc)
{
    const MessageTable msg;
    LibraryScan scanner(mode_series);
    QList<ListItem> items = LibraryScan::to_items(scanner.scan(folders), msg.str_mo, loc);
    // Sorted by the locale's collation, so lines follow list order, not discovery order.
    sort_list_items(items, list_collator(loc));
    QString text;
    // Records exactly as the cached list stores them, so no name can break
    // a line or a field.
    for (const ListItem& it : items)
        text += QString::fromUtf8(profile_list::record(it)) + u'\n';
    const SeriesTotals t = maj_taille_nb_total(items, msg, loc);
    text += encoder_nom(t.panel0) + u'\n' + encoder_nom(t.panel1) + u'\n' + encoder_nom(t.panel2) +
            u'\n';
    return text;
}

} // namespace mxz
