#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace mxz {

// What an album's ComicInfo.xml tells about it.  Only the fields the
// program shows are kept, in this order, under these names.
struct ComicInfo
{
    static const QStringList& cles(); // Series, Number, Title, ... LanguageISO
    QList<QPair<QString, QString>> champs; // (key, value) in the order of cles()

    bool vide() const { return champs.isEmpty(); }
    // The value of a key, empty when the file does not give it.
    QString valeur(const QString& cle) const;
};

// Largest part of a ComicInfo.xml that is read; the rest is ignored.
constexpr qint64 taille_max_comic_info = 1024 * 1024;

// Reads the fields from the text of a ComicInfo.xml.  Damaged XML keeps the
// fields read before the damage; a root element other than ComicInfo gives
// nothing.  Element names are matched whatever their case; values are
// trimmed and empty ones dropped.
ComicInfo lire_comic_info(const QByteArray& xml);

// Same from a file (a regular file only, at most taille_max_comic_info
// bytes of it).  Empty when the file cannot be read.
ComicInfo lire_comic_info_fichier(const QString& path);

// Whether an entry or file name is a ComicInfo.xml (any case).
bool est_comic_info(const QString& name);

// Among archive entries, the ComicInfo.xml to read: the one at the root of
// the archive, else the one in the folder of the cover entry (`cover`, an
// index, or -1).  -1 when there is none.
int choisir_comic_info(const QStringList& entries, int cover);

// The ComicInfo.xml file directly inside a folder ("/"-terminated or not),
// empty when there is none.
QString comic_info_dans(const QString& folder);

// The ComicInfo.xml of an album whose cover has just been read into the
// work folder: for a folder album the one inside the folder, for an archive
// album the one the cover extraction wrote (at the top of the work folder or
// beside the cover).  Packs and PDF
// albums have none.
ComicInfo comic_info_album(const QString& locator, const QString& cover_file,
                           const QString& work_folder);

// One line for people: "Series n° Number – Title (Year)", the parts that
// are known; the writer and penciller follow after " – ".
QString resume_comic_info(const ComicInfo& info);

// Several lines ("label value", the label ending with its colon) for a hint, long values (the summary) cut
// to a few hundred characters.  `libelles` are the labels in the order of
// ComicInfo::cles(); a missing one shows the key.
QString bulle_comic_info(const ComicInfo& info, const QStringList& libelles);

} // namespace mxz
