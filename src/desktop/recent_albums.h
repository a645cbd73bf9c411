#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

// The history update: with `search`, the entry at `index` (or, when `index`
// is -1, the first entry equal to `value`, whose position goes to `index`)
// moves to the front as `value`; a value not found goes to the front and
// the 20th entry drops out of a full list.
QStringList maj_liste_recente(int& index, bool search, const QString& value,
                              const QStringList& list);

// The recent albums: five parallel lists, entry 0 the most recent, at most
// 20 entries.  Entries are stored as the settings file holds them (names
// encoded, pages and icons in decimal).
struct AlbumsRecents
{
    static constexpr int kMax = 20;
    QStringList dir, page, serie, nom, icone;

    // Splits the five "?"-joined values; lists of different lengths are all
    // dropped, and longer ones cut to 20 entries.
    void charger(const QString& dirs, const QString& pages, const QString& series,
                 const QString& noms, const QString& icones);
    // True when the five lists have the same length (else they are emptied).
    bool verifier();
    // Records an album as the most recent, with the page to resume at.
    void noter(const QString& album_dir, int page_reprise, const QString& album_serie,
               const QString& album_nom, const QString& album_icone);
    // Joins the five lists back into the stored values.
    void sauver(QString& dirs, QString& pages, QString& series, QString& noms,
                QString& icones) const;
};

} // namespace mxz
