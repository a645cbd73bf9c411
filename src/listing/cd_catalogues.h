#pragma once
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace mxz {

// One album record of a CD catalogue, its fields decoded.
struct CdAlbum
{
    QString cover;  // file name of its cover copy in the CD's image folder
    QString taille; // size in bytes as the album list showed it (group separators)
    QString
        chemin; // path on the CD ("/" separators; ">" + archive + "|" + entry for a pack member)
    bool valide = true; // false for a record without its three fields
};

struct CdSerie
{
    QString nom;
    QList<CdAlbum> albums;
};

// A CD catalogue as read: its Series in file order.
struct CdCatalogue
{
    QString fichier; // "MonCd.bdlst"
    QList<CdSerie> series;
    bool lu = false;        // false when the file could not be read (or is too large)
    bool trop_long = false; // a field of 100 000 characters stopped the reading
};

// What the listing needs from the recorded CDs.  The catalogues live as
// <cd>.bdlst files in the archive folder, with the covers and thumbnails of
// each CD in the folder <cd>/ beside its file.
class CdCatalogueSource
{
public:
    virtual ~CdCatalogueSource() = default;
    // The catalogue file names ("MonCd.bdlst"), in the order the folder lists them.
    virtual QStringList fichiers() const = 0;
    virtual CdCatalogue charger(const QString& fichier) const = 0;
    // The image folder of a CD, ending with "/".
    virtual QString dossier_images(const QString& cd) const = 0;
};

// The catalogues of an archive folder (H/sauv/), read as the CD scan writes
// them: one line-free text of Series blocks, a Series name, TAB, its records
// separated by "<" and closed by "/"; a record is cover "*" size "*" path,
// names encoded as the list files encode them and "/" written "\".
// Files of 500 000 bytes or more are not read.
class CdCatalogueFolder : public CdCatalogueSource
{
public:
    explicit CdCatalogueFolder(QString archive_folder);
    QStringList fichiers() const override;
    CdCatalogue charger(const QString& fichier) const override;
    QString dossier_images(const QString& cd) const override;

    // Parses a catalogue's bytes.
    static CdCatalogue lire(const QString& fichier, const QByteArray& content);

private:
    QString folder_;
};

// The name the album list shows for an archived album: the last folder of a
// pack member's inner path, an archive's file name without its extension, or
// the last folder name of a folder album.
QString nom_album_cd(const QString& chemin);

// Size of an album record in bytes (0 when the text is not a number).
qint64 octets_album_cd(const CdAlbum& a, const QLocale& loc);

} // namespace mxz
