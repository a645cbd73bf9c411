/*
 * Builds the NFO window's contents as plain data: numbered page-list rows, the key help table in
 * French or English, the decoded and size-capped NFO text, a page lookup by short name, and column
 * widths. The page list and page lookup share nom_court, so a row's name and a looked-up name are
 * compared in the same form. Language and PDF tests fold only ASCII letters, through ascii_lower.
 */
#include "viewer/nfo_content.h"

#include "album/imaging/image_ext.h"
#include "platform/fs_path.h"
#include "platform/text_codec.h"

#include <QFile>

namespace mxz {

namespace {

// Both fields point at static UTF-16 literals and are turned into QStrings only when the table is
// built.
struct Touche
{
    const char16_t* touche;
    const char16_t* action;
};

// The texts are the program's own, spelling included: users know them so.
constexpr Touche kAideFrancais[] = {
    {u"M", u"Minimiser"},
    {u"-- ESPACE", u"Défilement + page suivante"},
    {u"C", u"Défilement + page précédenteé"},
    {u"N", u"Visualiser le nfo de la Bd"},
    {u"I", u"Information sur la Bd"},
    {u"L", u"Liste des fichiers de la Bd"},
    {u"-- F1", u"Aide"},
    {u"-- PAGE UP", u"Saut de 10 planches"},
    {u"-- PAGE DOWN", u"Revenir 10 planges en arrière"},
    {u"-- DEBUT", u"1° planche"},
    {u"-- FIN", u"Dernière planche"},
    {u"-- FLECHE HAUT", u"Défilement vers le haut + passage planche précédente"},
    {u"-- FLECHE BAS", u"Défilement vers le bas + passage planche suivante"},
    {u"-- FLECHE GAUCHE", u"Page précédente"},
    {u"-- FLECHE DROITE", u"Page suivante"},
    {u"-- ESC", u"Sortir du viewer"},
    {u"Ctrl + D", u"Diaporama"},
    {u"Ctrl + E", u"Toujours élargir les images"},
    {u"-- PAVE NUMERIQUE 0", u"Caractéristiques de l'image par défaut"},
    {u"-- PAVE NUMERIQUE 1", u"-5 de rouge"},
    {u"-- PAVE NUMERIQUE 4", u"+5 de rouge"},
    {u"-- PAVE NUMERIQUE 3", u"-5 de vert"},
    {u"-- PAVE NUMERIQUE 6", u"+5 de vert"},
    {u"-- PAVE NUMERIQUE 2", u"-5 de bleu"},
    {u"-- PAVE NUMERIQUE 5", u"+5 de bleu"},
    {u"-- PAVE NUMERIQUE *", u"-5 de lumière"},
    {u"-- PAVE NUMERIQUE /", u"+5 de lumière"},
    {u"-- PAVE NUMERIQUE -", u"-10 % de zoom"},
    {u"-- PAVE NUMERIQUE +", u"+ 10 % de zoom"},
    {u"-- PAVE NUMERIQUE 9", u"Paramètres par défaut du Zoom"},
    {u"-- Ctrl + E", u"Toujours élargir"},
    {u"-- Ctrl + R", u"Rotation à 90°"},
    {u"-- Ctrl + D", u"Lancement Diaporama"},
    {u"-- Ctrl + J", u"Lecture de droite à gauche (manga)"},
    {u"-- Ctrl + B", u"Double page"},
    {u"-- F12", u"Sortir du Viewer"},
};
constexpr Touche kAideAnglais[] = {
    {u"M", u"Minimise"},
    {u"-- SPACE", u"Scroll down + next page"},
    {u"C", u"Scroll up + previous page"},
    {u"N", u"See the comics' nfo"},
    {u"I", u"Informations about the comic"},
    {u"L", u"List all comic's files"},
    {u"-- F1", u"Help"},
    {u"-- PAGE UP", u"Jump to the next 10 pages"},
    {u"-- PAGE DOWN", u"Jump to the previous 10 pages"},
    {u"-- START", u"First page"},
    {u"-- END", u"Last page"},
    {u"-- UP", u"Slow up scroll + passage planche précédente"},
    {u"-- DOWN", u"Slow down scroll + next page"},
    {u"-- LEFT", u"Previous page"},
    {u"-- RIGHT", u"Next page"},
    {u"-- ESC", u"Close the viewer"},
    {u"Ctrl + D", u"Slide show"},
    {u"Ctrl + E", u"Fit width"},
    {u"-- NUMPAD 0", u"Default brightness and colors"},
    {u"-- NUMPAD 1", u"red -5"},
    {u"-- NUMPAD 4", u"red +5"},
    {u"-- NUMPAD 3", u"green -5"},
    {u"-- NUMPAD 6", u"green +5"},
    {u"-- NUMPAD 2", u"blue -5"},
    {u"-- NUMPAD 5", u"blue +5"},
    {u"-- NUMPAD *", u"Brightness -5"},
    {u"-- NUMPAD /", u"Brightness +5"},
    {u"-- NUMPAD -", u"Zoom -10 %"},
    {u"-- NUMPAD +", u"Zoom + 10 %"},
    {u"-- NUMPAD 9", u"Default zoom"},
    {u"-- Ctrl + R", u"Rotate 90°"},
    {u"-- Ctrl + D", u"Slide show"},
    {u"-- Ctrl + E", u"Fit Width"},
    {u"-- Ctrl + J", u"Right-to-left reading (manga)"},
    {u"-- Ctrl + B", u"Two pages"},
    {u"-- F12", u"Close the viewer"},
};

// The file name of a path, without folder and extension.
QStringView nom_court(QStringView path)
{
    // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole path.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QStringView name = path.mid(slash + 1);
    // The extension includes its dot, so "dir/p01.jpg" becomes "p01"; a name without extension
    // stays whole.
    return name.chopped(file_extension(name).size());
}

// Only A to Z are lowered; every other character, accented ones included, is kept as it is.
QString ascii_lower(const QString& s)
{
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

bool album_pdf(const QString& album_visu)
{
    // Makes the test case-blind for ASCII, so "Album.PDF" counts as a PDF album.
    const QString ext = ascii_lower(file_extension(album_visu).toString());
    return ext == u".pdf" || ext == u".cbp" || ext == u".mxp";
}

} // namespace

QList<LignePage> lignes_liste_pages(const QStringList& pages, const QString& album_visu)
{
    // The width is the digit count of the page count: with 120 pages it is 3, and page 7 reads
    // "007".
    const int chiffres = pages.isEmpty() ? 0 : int(QString::number(pages.size()).size());
    const bool pdf = album_pdf(album_visu);
    QList<LignePage> out;
    for (qsizetype j = 0; j < pages.size(); ++j) {
        const QString& page = pages[j];
        const QStringView ext = file_extension(page);
        // A PDF album's pages have no extension (e.g. "Page 1"), so there they count as pictures;
        // an entry that is skipped still uses up its number.
        if (!is_ext_img(ext) && !(pdf && ext.isEmpty()))
            continue;
        // The number is j + 1 from the full list, so with a text file at position 2 the rows read
        // 1, 3, 4.
        out.append({QStringLiteral("%1").arg(j + 1, chiffres, 10, QLatin1Char('0')),
                    nom_court(page).toString()});
    }
    return out;
}

QList<LigneAide> table_aide(const QString& langue_courante)
{
    const QString l = ascii_lower(langue_courante);
    const bool francais = l == u"francais" || l == u"fran\u00e7ais";
    QList<LigneAide> out;
    // A generic lambda, since the two tables are arrays of different lengths and thus of different
    // types.
    auto remplir = [&out](const auto& table) {
        for (const Touche& t : table)
            out.append({QString::fromUtf16(t.touche), QString::fromUtf16(t.action)});
    };
    if (francais)
        remplir(kAideFrancais);
    else
        remplir(kAideAnglais);
    return out;
}

QString lire_texte_nfo(const QString& path)
{
    QFile f(path);
    // An empty path returns at once without opening anything.
    if (path.isEmpty() || !fs_open_read(f, path))
        return {};
    // Reading one byte past the limit shows whether the file is longer than kNfoMaxBytes.
    QByteArray bytes = f.read(kNfoMaxBytes + 1);
    if (bytes.size() > kNfoMaxBytes) {
        // Cut at the last whole line, which also never splits a UTF-8 sequence.
        bytes.truncate(kNfoMaxBytes);
        const qsizetype eol = bytes.lastIndexOf('\n');
        // With no newline in the first kNfoMaxBytes, the cut stays at exactly that size.
        if (eol >= 0)
            bytes.truncate(eol + 1);
    }
    QString text = decode_text_or_437(bytes);
    // CRLF is replaced before lone CR, so that "\r\n" gives one line end and not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    // A NUL would end the text for the text box.
    text.replace(QChar(u'\0'), QChar(u' '));
    return text;
}

int position_page(const QStringList& pages, const QString& nom)
{
    // The first match wins; the names are compared exactly, case included.
    for (qsizetype j = 0; j < pages.size(); ++j)
        if (nom_court(pages[j]) == nom)
            return int(j);
    return 0;
}

LargeursColonnes largeurs_liste_pages(int w)
{
    // About 13% and 87% of the width, less 10 pixels each, truncated: at w = 500 that gives 55 and
    // 425.
    return {int(w * 1.3 * 0.1 - 10), int(w * 8.7 * 0.1 - 10)};
}

LargeursColonnes largeurs_aide(int w)
{
    // One third and two thirds by integer division: at w = 500 that gives 166 and 333.
    return {w / 3, w * 2 / 3};
}

} // namespace mxz
