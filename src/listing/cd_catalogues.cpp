/*
 * Reads the CD catalogues of an archive folder for the listing. fichiers() lists the .bdlst files,
 * charger() opens one within the size limit, and lire() hands its bytes to the CD archive's parser
 * and splits each Series' record text into CdAlbum fields. nom_album_cd() and octets_album_cd()
 * derive the shown name and the byte count of a record.
 */
#include "listing/cd_catalogues.h"

#include "catalogue/dir_cache.h"
#include "cdarchive/cd_catalogue_file.h"
#include "catalogue/library_scan.h"
#include "platform/fs_path.h"
#include "platform/name_codec.h"
#include "platform/name_order.h"
#include "platform/number_format.h"

#include <QFile>

namespace mxz {

namespace {

constexpr qint64 kTailleRefusee = cd_catalogue::kMaxFileBytes;

// Backslashes become "/" before decoding. For a pack member, ">archive|entry" decodes its two
// sides apart so that ">" and "|" are kept; without a "|", the whole text is decoded as one name.
QString decoder_chemin(QStringView field)
{
    QString p = field.toString();
    p.replace(u'\\', u'/');
    if (p.startsWith(u'>')) {
        const qsizetype bar = p.indexOf(u'|');
        if (bar > 0)
            return u'>' + decoder_nom(QStringView(p).mid(1, bar - 1)) + u'|' +
                   decoder_nom(QStringView(p).mid(bar + 1));
    }
    return decoder_nom(p);
}

CdAlbum lire_record(QStringView record)
{
    CdAlbum a;
    // Only the first two "*" split the record, so any further "*" stays in the path. "c.jpg*12
    // 345*\A\B" gives the cover c.jpg, the size "12 345" and the path "/A/B" (before name
    // decoding). A record with fewer than two "*" is marked invalid, with empty fields.
    const qsizetype s1 = record.indexOf(u'*');
    const qsizetype s2 = s1 < 0 ? -1 : record.indexOf(u'*', s1 + 1);
    if (s2 < 0) {
        a.valide = false;
        return a;
    }
    a.cover = decoder_nom(record.left(s1));
    a.taille = record.mid(s1 + 1, s2 - s1 - 1).toString();
    a.chemin = decoder_chemin(record.mid(s2 + 1));
    return a;
}

} // namespace

CdCatalogueFolder::CdCatalogueFolder(QString archive_folder) : folder_(std::move(archive_folder))
{
    if (!folder_.endsWith(u'/'))
        folder_ += u'/';
}

QStringList CdCatalogueFolder::fichiers() const
{
    QStringList out;
    DirCache cache;
    // Only files are kept, and the size test drops a name that is ".bdlst" alone (6 characters).
    for (const DirCache::Entry& e : cache.list(folder_bytes(folder_)))
        if (!e.folder && e.name.endsWith(".bdlst") && e.name.size() > 6)
            out.append(path_from_fs(e.name));
    return out;
}

QString CdCatalogueFolder::dossier_images(const QString& cd) const
{
    return folder_ + cd + u'/';
}

CdCatalogue CdCatalogueFolder::charger(const QString& fichier) const
{
    QFile f;
    const QString path = folder_ + fichier;
    // A file that cannot be opened or is too large gives a catalogue with lu false and no Series;
    // the read is capped at the same limit.
    if (!fs_open_read(f, path) || f.size() >= kTailleRefusee) {
        CdCatalogue c;
        c.fichier = fichier;
        return c;
    }
    return lire(fichier, f.read(kTailleRefusee));
}

CdCatalogue CdCatalogueFolder::lire(const QString& fichier, const QByteArray& content)
{
    // The file format is read by the CD archive's own reader; the listing
    // keeps each record as written, so that a damaged one can be told.
    CdCatalogue c;
    c.fichier = fichier;
    const cd_catalogue::LoadResult r = cd_catalogue::parse(content);
    c.lu = r.state == cd_catalogue::LoadState::Loaded;
    c.trop_long = r.invalid;
    for (const cd_catalogue::Series& serie : r.series) {
        CdSerie s;
        s.nom = serie.name;
        // An empty record text is not split, because splitting it would give one empty record,
        // which would be marked invalid.
        if (!serie.records.isEmpty())
            for (QStringView record : QStringView(serie.records).split(u'<'))
                s.albums.append(lire_record(record));
        c.series.append(std::move(s));
    }
    return c;
}

QString nom_album_cd(const QString& chemin)
{
    // Without a "|", mid(0) takes the whole text; an entry without "/" passes an empty view.
    if (chemin.startsWith(u'>')) {
        const qsizetype bar = chemin.indexOf(u'|');
        const QStringView entry = QStringView(chemin).mid(bar + 1);
        const qsizetype slash = entry.lastIndexOf(u'/');
        return ExtractLastRep(slash >= 0 ? entry.left(slash + 1) : QStringView());
    }
    static const char* const archives[] = {".zip", ".rar", ".ace", ".cba", ".cbz", ".cbr",
                                           ".pdf", ".cbp", ".mxa", ".mxz", ".mxr", ".mxp"};
    const qsizetype slash = chemin.lastIndexOf(u'/');
    const qsizetype dot = chemin.lastIndexOf(u'.');
    // The dot must come after the last "/" so that a dot in a folder name is not taken for an
    // extension; the test ignores case, so "/BD/Tintin.CBZ" gives "Tintin".
    if (dot > slash) {
        const QString ext = chemin.mid(dot).toLower();
        for (const char* a : archives)
            if (ext == QLatin1StringView(a))
                return chemin.mid(slash + 1, dot - slash - 1);
    }
    return ExtractLastRep(chemin);
}

qint64 octets_album_cd(const CdAlbum& a, const QLocale& loc)
{
    // A size that cannot be read as a number counts as 0.
    return suppr_space_int(a.taille, loc).value_or(0);
}

} // namespace mxz
