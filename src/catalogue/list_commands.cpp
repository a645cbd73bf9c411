/*
 * Backs the Series-list commands: the album-list title, a caption search without wrap-around,
 * album rename checks and the rename itself, and the decoding of an album locator into the text of
 * its where-it-lies box. Locators take three forms: a leading "*" for an album stored on a CD, a
 * leading ">" for an entry of a pack written as pack|entry, and otherwise a plain encoded path.
 */
#include "catalogue/list_commands.h"

#include "platform/fs_path.h"
#include "platform/name_codec.h"
#include "platform/name_order.h"

#include <QDir>

namespace mxz {

namespace {

QString not_found(const QString& text, const char* tail)
{
    return QString::fromUtf8("Chaîne \"") + text + QString::fromUtf8("\" non trouvée (") +
           QString::fromUtf8(tail) + u')';
}

// The inner path's folder part without its final "/" ("T1/p.jpg" -> "T1").
QString dossier_entree(QStringView entry)
{
    const qsizetype slash = entry.lastIndexOf(u'/');
    return slash < 0 ? QString() : entry.left(slash).toString();
}

} // namespace

// Plural only from two albums on; 0 and 1 take the singular text.
QString texte_fichier(const QString& caption, qint64 albums, const MessageTable& msg)
{
    return caption + QStringLiteral(" - (") + QString::number(albums) + u' ' +
           (albums >= 2 ? msg.str_nb_albums : msg.str_nb_album) + u')';
}

SearchResult RechercheSerie(const QList<ListItem>& series, int selected, const QString& text,
                            bool down, bool match_case)
{
    SearchResult r;
    if (series.isEmpty())
        return r;
    // An out-of-range selection searches from row 0, and the selected row itself is never tested
    // in either direction.
    if (selected < 0 || selected >= series.size())
        selected = 0;
    const QString wanted = match_case ? text : ascii_lower(text);
    const auto matches = [&](int row) {
        const QString& c = series[row].caption;
        return (match_case ? c : ascii_lower(c)).contains(wanted);
    };
    if (down) {
        for (int row = selected + 1; row < series.size(); ++row)
            if (matches(row)) {
                r.row = row;
                return r;
            }
        r.message = not_found(text, "Fin de la liste des séries atteinte");
        return r;
    }
    if (selected == 0) {
        r.message = not_found(text, "Début de la liste des séries atteint");
        return r;
    }
    for (int row = selected - 1; row >= 0; --row)
        if (matches(row)) {
            r.row = row;
            return r;
        }
    r.message = not_found(text, "début de la liste des séries atteint");
    return r;
}

// Any one of the nine listed characters anywhere in the name rejects it.
bool nom_album_interdit(const QString& name)
{
    for (QChar c : name)
        if (QStringView(u"\"*/:<>?\\|").contains(c))
            return true;
    return false;
}

QString renommer_album(const QString& path, const QString& new_name)
{
    // The new name replaces the part after the last "/": "/bd/a.cbz" with "b.cbz" gives
    // "/bd/b.cbz"; an existing target is refused rather than overwritten.
    const QString target = path.left(path.lastIndexOf(u'/') + 1) + new_name;
    if (new_name.isEmpty() || !path.startsWith(u'/') || fs_exists(target))
        return QString();
    return fs_rename(path, target) ? target : QString();
}

SourceAlbum source_album(const QString& locator, const QString& cd_name)
{
    SourceAlbum s;
    if (locator.startsWith(u'*')) {
        s.title = QString::fromUtf8("Bd archivée stockée sur le cd \"") + cd_name + u'"';
        // The album's own locator follows the cover copy's name, which is
        // shorter than eleven characters for an album without a cover.
        qsizetype start = 1;
        while (start < locator.size() && locator[start] != u'/' && locator[start] != u'>')
            ++start;
        // A ">" here means the album is an entry of a pack on the CD; otherwise own is an encoded
        // plain path.
        const QString own = locator.mid(start);
        if (own.startsWith(u'>')) {
            const qsizetype bar = own.indexOf(u'|');
            // The pack name lies between ">" and "|", the entry path after "|"; only the entry's
            // folder is shown, "T1/p.jpg" giving "T1".
            const QString pack = decoder_nom(QStringView(own).mid(1, bar - 1));
            const QString entry = decoder_nom(QStringView(own).mid(bar + 1));
            s.text = QStringLiteral("Pack du fichier \"") + pack + QStringLiteral("\" (") +
                     dossier_entree(entry) + u')';
        } else {
            s.text = decoder_nom(own);
        }
    } else if (locator.startsWith(u'>')) {
        const qsizetype bar = locator.indexOf(u'|');
        const QString entry = decoder_nom(QStringView(locator).mid(bar + 1));
        s.title = QStringLiteral("Pack  (") + dossier_entree(entry) + u')';
        s.text = decoder_nom(QStringView(locator).mid(1, bar - 1));
    } else {
        s.title = QString::fromUtf8("Bd non archivée");
        s.text = decoder_nom(locator);
    }
    return s;
}

} // namespace mxz
