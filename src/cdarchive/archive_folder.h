#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

namespace mxz {

// The folder that holds the recorded CDs: for each CD <cd> its catalogue
// <cd>.bdlst and its image folder <cd>/ (cover copies, thumbnails).  Paths
// are decoded file-system paths; folder paths end with "/".
class ArchiveFolder
{
public:
    explicit ArchiveFolder(QString folder);

    const QString& path() const { return folder_; }
    QString catalogue(const QString& cd) const { return folder_ + cd + QStringLiteral(".bdlst"); }
    QString images(const QString& cd) const { return folder_ + cd + u'/'; }

    // File names of the catalogues ("MonCd.bdlst"), in the order the file
    // system lists them; only regular files (or links to them) count.
    QStringList catalogues() const;
    // True when at least one catalogue exists.
    bool existe_cd_archive() const;

    // Removes the CD's image folder with everything in it and its catalogue.
    // False when something stayed.
    bool effacer_cd(const QString& cd) const;

    // Gives the CD `ancien` the name `nouveau`: its catalogue, then its
    // image folder.  A name whose catalogue or image folder exists is never
    // taken over: nothing is renamed then (NomPris), and this holds against
    // another program creating it meanwhile.
    struct Renommage
    {
        bool nom_pris = false; // nothing was renamed
        bool catalogue = true; // the catalogue has its new name (or had none)
        bool images = true;    // the image folder has its new name (or had none)
    };
    Renommage renommer_cd(const QString& ancien, const QString& nouveau) const;

private:
    QString folder_;
};

// Characters a CD or Series name may not hold: " ' * / : < > ? \ | ~ and °.
bool nom_cd_interdit(QStringView name);

// The name of a cover copy: the counter, with zeros in front up to seven
// digits, then the extension of the extracted cover (".jpeg" written
// ".jpg" and ".tiff" ".tif"); no extension when the cover has none.
QString nom_copie_couverture(qint64 compteur, QStringView cover_file);

// The CD name a catalogue file name stands for ("MonCd.bdlst" -> "MonCd").
QString nom_cd_de(QStringView catalogue_file);

// Removes a folder and everything in it; links inside are removed, never
// followed.
bool supprimer_dossier(const QString& folder);

// A new empty folder inside `parent` named prefix + six random letters or
// digits, with a final "/"; empty when it cannot be made.  Start-up removes
// the ".scan-" and ".old-" ones an interrupted run left.
QString dossier_temporaire(const QString& parent, const char* prefix);

// Renames a file or folder unless `to` exists (also when it appears while
// renaming): false then, with errno EEXIST.
bool renommer_sans_ecraser(const QString& from, const QString& to);

} // namespace mxz
