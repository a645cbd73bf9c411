#include "listing/cd_catalogues.h"

#include "catalogue/dir_cache.h"
#include "catalogue/library_scan.h"
#include "platform/fs_path.h"
#include "platform/name_codec.h"
#include "platform/name_order.h"
#include "platform/number_format.h"

#include <QFile>

namespace mxz {

namespace {

constexpr qint64 kTailleRefusee = 500000;
constexpr qsizetype kChampMax = 100000;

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
    if (!fs_open_read(f, path) || f.size() >= kTailleRefusee) {
        CdCatalogue c;
        c.fichier = fichier;
        return c;
    }
    return lire(fichier, f.read(kTailleRefusee));
}

CdCatalogue CdCatalogueFolder::lire(const QString& fichier, const QByteArray& content)
{
    CdCatalogue c;
    c.fichier = fichier;
    c.lu = true;
    const QString text = path_from_fs(content);
    QStringList noms;
    QStringList albums;
    QString token;
    for (QChar ch : text) {
        if (ch == u'\t') {
            noms.append(std::exchange(token, QString()));
        } else if (ch == u'/') {
            albums.append(std::exchange(token, QString()));
        } else {
            token += ch;
            if (token.size() >= kChampMax) {
                c.trop_long = true;
                break;
            }
        }
    }
    for (qsizetype i = 0; i < noms.size(); ++i) {
        CdSerie s;
        s.nom = decoder_nom(noms[i]);
        if (i < albums.size() && !albums[i].isEmpty())
            for (QStringView r : QStringView(albums[i]).split(u'<'))
                s.albums.append(lire_record(r));
        c.series.append(std::move(s));
    }
    return c;
}

QString nom_album_cd(const QString& chemin)
{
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
    return suppr_space_int(a.taille, loc).value_or(0);
}

} // namespace mxz
