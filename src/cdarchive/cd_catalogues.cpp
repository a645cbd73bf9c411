/*
 * Loads one recorded CD's catalogue into the paired lists series_bdlst and albums_bdlst, and turns
 * what is loaded into list items. Charger_bdlst_tstringlist fills both lists through
 * cd_catalogue::charger. ScanAlbumsBdlst, count_album_bdlst, total_size_bdlst and
 * Implementer_series_bdlst then read records from whichever catalogue is loaded last, so any call
 * that loads another one changes what they see. maj_fichiers_bdlst loads every catalogue of the
 * folder in turn and merges its Series into one item list, keyed by case-folded caption, which it
 * hands back to the model once.
 */
#include "cdarchive/cd_catalogues.h"

#include "album/album_locator.h"
#include "platform/name_codec.h"
#include "platform/name_order.h"
#include "platform/number_format.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace mxz {

namespace {

// True only when the text after the last "." of the last path component is one of these
// extensions, compared ignoring case: "a/Tome.CBZ" matches; "a.b/c" does not, because its dot
// comes before the slash; a path with no dot gives -1 for both and fails too.
bool album_extension(QStringView path)
{
    static const char16_t* const kExts[] = {u".zip", u".rar", u".ace", u".cba", u".cbz", u".cbr",
                                            u".pdf", u".cbp", u".mxa", u".mxz", u".mxr", u".mxp",
                                            u".7z",  u".cb7", u".tar", u".cbt"};
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash)
        return false;
    const QStringView ext = path.mid(dot);
    for (const char16_t* e : kExts)
        if (ext.compare(QStringView(e), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A pack shows what ExtractLastRep gives for its pack folder. A file with an album extension shows
// its file name without the extension ("x/Tome 1.cbz" -> "Tome 1"). Any other path shows what
// ExtractLastRep gives for it.
QString caption_of(const QString& locator)
{
    const AlbumLocator loc = decoder_locator(locator);
    if (loc.pack)
        return ExtractLastRep(loc.dossier_pack);
    const QString& path = loc.fichier;
    if (album_extension(path)) {
        const QString name = path.mid(path.lastIndexOf(u'/') + 1);
        return name.left(name.lastIndexOf(u'.'));
    }
    return ExtractLastRep(path);
}

// Sums byte counts, holding at the largest count rather than wrapping.
qint64 ajouter_octets(qint64 a, qint64 b)
{
    // The test comes before the addition, so the sum never overflows; it assumes b is not
    // negative, which holds for values from octets.
    return a > std::numeric_limits<qint64>::max() - b ? std::numeric_limits<qint64>::max() : a + b;
}

QString fold(const QString& s)
{
    // Case folding makes "Astérix" and "ASTÉRIX" one key when Series are merged.
    return s.toCaseFolded();
}

} // namespace

CdCatalogues::CdCatalogues(ArchiveFolder folder, QString unit_mo, const QLocale& loc)
    : folder_(std::move(folder)), unit_mo_(std::move(unit_mo)), loc_(loc)
{
}

qint64 CdCatalogues::octets(QStringView size)
{
    // A size is a whole number of bytes, written with the group separator
    // of whatever locale recorded it: its digits alone make the number.
    qint64 v = 0;
    for (const QChar c : size) {
        if (c < u'0' || c > u'9')
            continue;
        // Returns 0 instead of wrapping when one more digit would pass the largest qint64.
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            return 0;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

void CdCatalogues::Charger_bdlst_tstringlist(const QString& name)
{
    series_bdlst.clear();
    albums_bdlst.clear();
    const cd_catalogue::LoadResult r = cd_catalogue::charger(folder_.path() + name);
    // On a failed load both lists stay empty and etat_liste takes the state's value (0 too large,
    // 1 missing); a later good load does not set it back, only reset_etat does.
    if (r.state != cd_catalogue::LoadState::Loaded) {
        etat_liste = int(r.state);
        return;
    }
    // Only ever set here, never cleared, so it reports any load since the last reset.
    if (r.invalid)
        invalide = true;
    // One extra slot for item 0, the file name, which keeps index i of both lists on the same
    // Series.
    series_bdlst.reserve(r.series.size() + 1);
    albums_bdlst.reserve(r.series.size() + 1);
    series_bdlst.append(name);
    albums_bdlst.append(name);
    for (const cd_catalogue::Series& s : r.series) {
        series_bdlst.append(s.name);
        albums_bdlst.append(s.records);
    }
}

ListItem CdCatalogues::album_item(const cd_catalogue::Record& r, const QString& cd)
{
    ListItem it;
    it.caption = caption_of(r.locator);
    it.image = r.locator.startsWith(u'>') ? 3 : 1;
    // Sub-item 1 is "*" followed directly by the cover name and then the locator: cover
    // "0000012.jpg" and locator "abc" give "*0000012.jpgabc".
    it.sub = {r.size, u'*' + r.cover + r.locator, cd};
    return it;
}

QList<ListItem> CdCatalogues::ScanAlbumsBdlst(const QString& name, const QString& serie)
{
    // Reloads only when item 0 is not this file name, so repeated calls for one CD reuse the
    // lists; after a failed load the lists are empty and each call loads again.
    if (series_bdlst.isEmpty() || series_bdlst.front() != name)
        Charger_bdlst_tstringlist(name);
    QList<ListItem> items;
    // Searching from 1 keeps the file name at item 0 from matching a Series; the first Series with
    // exactly this name wins.
    const qsizetype i = series_bdlst.indexOf(serie, 1);
    if (i < 1 || i >= albums_bdlst.size())
        return items;
    const QString cd = nom_cd_de(name);
    for (const cd_catalogue::Record& r : cd_catalogue::records(albums_bdlst[i]))
        items.append(album_item(r, cd));
    return items;
}

int CdCatalogues::count_album_bdlst(int i) const
{
    if (i < 1 || i >= albums_bdlst.size())
        return 0;
    return int(cd_catalogue::records(albums_bdlst[i]).size());
}

double CdCatalogues::total_size_bdlst(int i) const
{
    if (i < 1 || i >= albums_bdlst.size())
        return 0;
    double bytes = 0;
    for (const cd_catalogue::Record& r : cd_catalogue::records(albums_bdlst[i]))
        bytes += double(octets(r.size));
    // 1048576 is 2^20, so records totalling 3145728 bytes give 3.0.
    return bytes / 1048576.0;
}

int CdCatalogues::Implementer_series_bdlst(QList<ListItem>& series)
{
    // When the list already holds captions that fold alike, the first row keeps the key.
    QHash<QString, int> index;
    for (int row = 0; row < series.size(); ++row)
        if (!index.contains(fold(series[row].caption)))
            index.insert(fold(series[row].caption), row);
    return Implementer_series_bdlst(series, index);
}

int CdCatalogues::Implementer_series_bdlst(QList<ListItem>& series, QHash<QString, int>& by_folded)
{
    if (series_bdlst.isEmpty())
        return 0;
    const QString source = encoder_nom(series_bdlst.front());
    // The smaller size guards against lists of unequal length.
    const int n = int(std::min(series_bdlst.size(), albums_bdlst.size()));
    for (int i = 1; i < n; ++i) {
        const QList<cd_catalogue::Record> records = cd_catalogue::records(albums_bdlst[i]);
        const int count = int(records.size());
        // A Series none of whose records can be read adds nothing.
        if (count == 0)
            continue;
        qint64 bytes = 0;
        for (const cd_catalogue::Record& r : records)
            bytes = ajouter_octets(bytes, octets(r.size));
        const QString key = fold(series_bdlst[i]);
        const auto found = by_folded.constFind(key);
        if (found != by_folded.constEnd()) {
            ListItem& it = series[*found];
            // The count is added to the number shown in sub-item 0; text that is not a number
            // counts as 0.
            it.set_sub_item(0, QString::number(it.sub_item(0).toLongLong() + count));
            // A negative octets value means the byte count is not held, so it is recovered from
            // the shown size text, or 0 when that fails.
            const qint64 had =
                it.octets >= 0 ? it.octets : suppr_Mo_octets(it.sub_item(1)).value_or(0);
            it.octets = ajouter_octets(had, bytes);
            it.set_sub_item(1, texte_mo(it.octets, unit_mo_, loc_));
            const QString sources = it.sub_item(2);
            // Each further catalogue holding this Series adds its encoded file name after a "?".
            it.set_sub_item(2, sources.isEmpty() ? source : sources + u'?' + source);
        } else {
            series.append(ListItem{series_bdlst[i],
                                   {QString::number(count), texte_mo(bytes, unit_mo_, loc_), source},
                                   0, bytes});
            // Registering the new row lets a later catalogue with the same folded name merge into
            // it instead of adding another row.
            by_folded.insert(key, int(series.size() - 1));
        }
    }
    // Counts item 0 too, so a catalogue with two Series gives 3.
    return int(series_bdlst.size());
}

void CdCatalogues::maj_fichiers_bdlst(SortedListModel& series,
                                      const std::function<void()>& progress)
{
    // Works on a copy of the items and writes them back once after every catalogue is merged.
    QList<ListItem> items = series.items();
    QHash<QString, int> index;
    index.reserve(items.size());
    for (int row = 0; row < items.size(); ++row)
        if (!index.contains(fold(items[row].caption)))
            index.insert(fold(items[row].caption), row);
    for (const QString& name : folder_.catalogues()) {
        if (progress)
            progress();
        Charger_bdlst_tstringlist(name);
        Implementer_series_bdlst(items, index);
    }
    series.set_items(std::move(items));
}

} // namespace mxz
