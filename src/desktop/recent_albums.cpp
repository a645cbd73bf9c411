/*
 * Keeps the recent-albums history as five parallel lists, where the entries at one position
 * describe one album. noter updates the directory list first and reuses the position found there
 * for the other four lists. The lists therefore stay aligned by position, not by value.
 */
#include "desktop/recent_albums.h"

#include "platform/joined_list.h"

namespace mxz {

QStringList maj_liste_recente(int& index, bool search, const QString& value,
                              const QStringList& list)
{
    QStringList res = list;
    if (search) {
        if (index != -1) {
            if (index >= 0 && index < res.size())
                res.removeAt(index);
            res.insert(0, value);
        } else {
            const int found = int(res.indexOf(value));
            if (found >= 0) {
                index = found;
                res.removeAt(found);
                res.insert(0, value);
            }
        }
    }
    if (index == -1) {
        // Example: a full list of 20 drops entry 19 to reach 19, and the new value brings it back
        // to 20; a longer list loses the entry at index 19 until 19 remain.
        while (res.size() >= AlbumsRecents::kMax)
            res.removeAt(AlbumsRecents::kMax - 1);
        res.insert(0, value);
    }
    return res;
}

void AlbumsRecents::charger(const QString& dirs, const QString& pages, const QString& series,
                            const QString& noms, const QString& icones)
{
    dir = separer_liste(dirs);
    page = separer_liste(pages);
    serie = separer_liste(series);
    nom = separer_liste(noms);
    icone = separer_liste(icones);
    if (verifier())
        for (QStringList* l : {&dir, &page, &serie, &nom, &icone})
            if (l->size() > kMax)
                l->erase(l->begin() + kMax, l->end());
}

bool AlbumsRecents::verifier()
{
    const qsizetype n = dir.size();
    if (page.size() == n && serie.size() == n && nom.size() == n && icone.size() == n)
        return true;
    for (QStringList* l : {&dir, &page, &serie, &nom, &icone})
        l->clear();
    return false;
}

void AlbumsRecents::noter(const QString& album_dir, int page_reprise, const QString& album_serie,
                          const QString& album_nom, const QString& album_icone)
{
    int index = -1;
    dir = maj_liste_recente(index, true, album_dir, dir);
    // The other lists are searched only when the directory was found, and then by that index:
    // their entry at the same position moves to the front even when its value differs, such as a
    // new page number.
    const bool search = index != -1;
    nom = maj_liste_recente(index, search, album_nom, nom);
    serie = maj_liste_recente(index, search, album_serie, serie);
    page = maj_liste_recente(index, search, QString::number(page_reprise), page);
    icone = maj_liste_recente(index, search, album_icone, icone);
}

void AlbumsRecents::sauver(QString& dirs, QString& pages, QString& series, QString& noms,
                           QString& icones) const
{
    dirs = joindre_liste(dir);
    pages = joindre_liste(page);
    series = joindre_liste(serie);
    noms = joindre_liste(nom);
    icones = joindre_liste(icone);
}

} // namespace mxz
