/*
 * Reads ComicInfo.xml metadata for albums and formats it for display. lire_comic_info parses at
 * most taille_max_comic_info bytes and keeps the first non-empty value of each known key. The
 * other functions locate the XML to read: in an archive entry list, in a folder, or in the work
 * folder after a cover extraction. They then turn the fields into a one-line summary or a tooltip.
 */
#include "album/comic_info.h"

#include "album/album_kind.h"
#include "album/album_locator.h"
#include "album/work_folder.h"
#include "platform/fs_path.h"

#include <QFile>
#include <QXmlStreamReader>

namespace mxz {

namespace {

// The name part of an entry or path (either separator).
QStringView nom_seul(QStringView path)
{
    // Whichever separator comes last wins, so both "a/b\\c.xml" and "a\\b/c.xml" give "c.xml".
    // With no separator, the whole path is the name.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// The folder part, without a leading "./" and with "/" separators.
QString dossier_de(QStringView path)
{
    QString p = path.toString();
    p.replace(u'\\', u'/');
    // Every leading "./" is dropped, so "././x/ComicInfo.xml" gives the same folder "x" as
    // "x/ComicInfo.xml".
    while (p.startsWith(QStringLiteral("./")))
        p.remove(0, 2);
    const qsizetype slash = p.lastIndexOf(u'/');
    return slash < 0 ? QString() : p.left(slash);
}

} // namespace

const QStringList& ComicInfo::cles()
{
    static const QStringList k = {
        QStringLiteral("Series"),   QStringLiteral("Number"),    QStringLiteral("Title"),
        QStringLiteral("Volume"),   QStringLiteral("Year"),      QStringLiteral("Writer"),
        QStringLiteral("Penciller"), QStringLiteral("Summary"),  QStringLiteral("PageCount"),
        QStringLiteral("Manga"),    QStringLiteral("LanguageISO")};
    return k;
}

QString ComicInfo::valeur(const QString& cle) const
{
    for (const auto& [k, v] : champs)
        if (k == cle)
            return v;
    return QString();
}

ComicInfo lire_comic_info(const QByteArray& xml)
{
    const QStringList& cles = ComicInfo::cles();
    // There is one slot per key, filled once: a repeated element keeps its first non-empty text.
    QStringList valeurs(cles.size());
    QXmlStreamReader r(xml.left(taille_max_comic_info));
    bool racine = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t != QXmlStreamReader::StartElement)
            continue;
        // The first element must be ComicInfo, in any letter case. Otherwise parsing stops and an
        // empty ComicInfo results.
        if (!racine) {
            if (r.name().compare(u"ComicInfo", Qt::CaseInsensitive) != 0)
                break;
            racine = true;
            continue;
        }
        qsizetype i = -1;
        // Element names match keys regardless of case. Unknown elements are skipped whole,
        // children included.
        for (qsizetype k = 0; k < cles.size(); ++k)
            if (r.name().compare(cles[k], Qt::CaseInsensitive) == 0)
                i = k;
        if (i < 0) {
            r.skipCurrentElement();
            continue;
        }
        // IncludeChildElements keeps the text of nested elements, so a key with markup inside
        // still yields its text.
        const QString text =
            r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        // A value cut short by damage is not kept.
        if (r.hasError())
            break;
        if (valeurs[i].isEmpty())
            valeurs[i] = text;
    }
    ComicInfo info;
    // Fields come out in cles order, not document order, and empty values are left out.
    for (qsizetype k = 0; k < cles.size(); ++k)
        if (!valeurs[k].isEmpty())
            info.champs.append({cles[k], valeurs[k]});
    return info;
}

ComicInfo lire_comic_info_fichier(const QString& path)
{
    QFile f;
    if (path.isEmpty() || !fs_open_read(f, path))
        return ComicInfo();
    return lire_comic_info(f.read(taille_max_comic_info));
}

bool est_comic_info(const QString& name)
{
    return nom_seul(name).compare(u"ComicInfo.xml", Qt::CaseInsensitive) == 0;
}

int choisir_comic_info(const QStringList& entries, int cover)
{
    const QString pages =
        cover >= 0 && cover < entries.size() ? dossier_de(entries[cover]) : QString();
    int dans_pages = -1;
    // A ComicInfo.xml at the archive root is chosen at once; otherwise the first one in the
    // cover's folder wins, else -1. For example, "a/1.jpg", "a/ComicInfo.xml", "ComicInfo.xml"
    // with cover 0 give 2.
    for (int i = 0; i < entries.size(); ++i) {
        if (!est_comic_info(entries[i]))
            continue;
        const QString d = dossier_de(entries[i]);
        if (d.isEmpty())
            return i;
        if (dans_pages < 0 && cover >= 0 && d == pages)
            dans_pages = i;
    }
    return dans_pages;
}

QString comic_info_dans(const QString& folder)
{
    QStringList found;
    vis_rep(folder.endsWith(u'/') ? folder : folder + u'/', found);
    for (const QString& f : found)
        if (est_comic_info(f) && fs_is_file(f))
            return f;
    return QString();
}

ComicInfo comic_info_album(const QString& locator, const QString& cover_file,
                           const QString& work_folder)
{
    // An empty cover or "0" means no cover was extracted, so nothing is looked for. Pack members
    // and PDF or unknown kinds also give no metadata.
    if (cover_file.isEmpty() || cover_file == u"0")
        return ComicInfo();
    const AlbumLocator loc = decoder_locator(locator);
    if (loc.pack)
        return ComicInfo();
    switch (album_kind(loc.fichier)) {
    case AlbumKind::Inconnu:
    case AlbumKind::Pdf:
        return ComicInfo();
    case AlbumKind::Dossier:
        return lire_comic_info_fichier(comic_info_dans(loc.fichier));
    default:
        break;
    }
    // The cover extraction wrote it at the top of the work folder, or beside
    // the cover when the engine keeps the entries' folders.
    QString found = comic_info_dans(work_folder);
    // The cover's own folder is searched only when the cover lies under work_folder, so the search
    // never leaves it.
    if (found.isEmpty() && cover_file.startsWith(work_folder))
        found = comic_info_dans(cover_file.left(cover_file.lastIndexOf(u'/') + 1));
    return lire_comic_info_fichier(found);
}

QString resume_comic_info(const ComicInfo& info)
{
    QString s = info.valeur(QStringLiteral("Series"));
    const QString number = info.valeur(QStringLiteral("Number"));
    if (!number.isEmpty())
        s += (s.isEmpty() ? QStringLiteral("#") : QStringLiteral(" #")) + number;
    const QString title = info.valeur(QStringLiteral("Title"));
    if (!title.isEmpty())
        s += (s.isEmpty() ? QString() : QStringLiteral(" – ")) + title;
    const QString year = info.valeur(QStringLiteral("Year"));
    if (!year.isEmpty())
        s += (s.isEmpty() ? QString() : QStringLiteral(" ")) + u'(' + year + u')';
    QStringList auteurs;
    // Writer and penciller appear once when their texts are equal: "A" and "A" give "A", while "A"
    // and "B" give "A, B".
    for (const char* k : {"Writer", "Penciller"}) {
        const QString v = info.valeur(QString::fromLatin1(k));
        if (!v.isEmpty() && !auteurs.contains(v))
            auteurs << v;
    }
    if (!auteurs.isEmpty())
        s += (s.isEmpty() ? QString() : QStringLiteral(" – ")) + auteurs.join(QStringLiteral(", "));
    // One line whatever the file held.
    s.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    return s;
}

QString bulle_comic_info(const ComicInfo& info, const QStringList& libelles)
{
    const QStringList& cles = ComicInfo::cles();
    QStringList lignes;
    for (const auto& [k, v] : info.champs) {
        const qsizetype i = cles.indexOf(k);
        // libelles is matched to cles by position; a key without a label shows under its own name.
        const QString libelle = i >= 0 && i < libelles.size() ? libelles[i] : k;
        QString valeur = v;
        // Values longer than 300 characters are cut to 300 plus an ellipsis, keeping one long
        // Summary from swamping the tooltip.
        constexpr int longueur_max = 300;
        if (valeur.size() > longueur_max)
            valeur = valeur.left(longueur_max) + QStringLiteral("…");
        lignes << libelle + u' ' + valeur;
    }
    return lignes.join(u'\n');
}

} // namespace mxz
