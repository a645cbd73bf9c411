#pragma once
#include "desktop/mime_apps_list.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mxz {

// One family of album files: its class name, the desktop entry that plays
// that class on a freedesktop desktop, its icon and its extensions.
struct FamilleFichiers
{
    QString classe;     // "MxzZuvariruZipArchive"
    QString desktop_id; // "mxzzuvariru-zip.desktop"
    QString icone;      // icon name in the theme, "mxzzuvariru-zip"
    QStringList extensions;
};

// The six families in the order Zip, Rar, Ace, Pdf, 7z, Tar.
const QList<FamilleFichiers>& familles_fichiers();
// The family of an extension (without its dot, lower case), or null.
const FamilleFichiers* famille_de(const QString& ext);
// The MIME type that stands for an extension.
QString type_mime(const QString& ext);
// The sixteen extensions.
QStringList extensions_associables();

// The MIME package declaring our own types (the program installs the same
// file with itself).
QByteArray paquet_mime();

// The Exec value that starts `program` with one file: the path as it is
// when it holds no reserved character, else quoted as desktop entries want
// it (and escaped once more as their string values are).
QString exec_desktop(const QString& program);

// File associations on the freedesktop store.  A class is a desktop entry in
// <data home>/applications, an extension's owner is its MIME type's entry
// in the "[Default Applications]" group of <config home>/mimeapps.list, and
// the owner an extension had before the program took it is kept in the
// settings file's [RegRestore] section, as a desktop id.
//
// The entries declare no MIME type: one that did would be indexed in the
// user's applications folder, which the desktop searches before the
// system's, and would make the program the handler of every album type
// from its first start.  The program owns a type only through the
// mimeapps.list entry that the associations window writes.  A type is
// always written and read under its own name in the shared MIME database
// (an entry under an alias such as "application/x-cbr" is the same entry).
//
// A mimeapps.list that exists but cannot be read as a regular file (a
// FIFO, a device, a file of another user, one too large), or that its
// owner may not write, is never written over: the routines fail instead.
class FileAssociations
{
public:
    // `data_dirs`: the system's data folders, where the MIME database's
    // aliases are read (after the data home's own).
    FileAssociations(QString data_home, QString config_home, QString program, QString settings_file,
                     QStringList data_dirs = data_dirs_from_environment());

    // The folders of the freedesktop base directory rules ($XDG_DATA_HOME,
    // $XDG_CONFIG_HOME and $XDG_DATA_DIRS, or their defaults).
    static QString data_home_from_environment();
    static QString config_home_from_environment();
    static QStringList data_dirs_from_environment();

    // The largest mimeapps.list read.
    static constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

    // Writes the four desktop entries, their icons and the MIME package when
    // they differ from what is there, then, when something changed, starts
    // update-mime-database and update-desktop-database (when installed)
    // without waiting for them.  False when a file could not be written; the
    // others are written all the same.
    bool enregistrer_classes();

    // What stopped the last associer_extension or dissocier_extension.
    enum class Echec
    {
        aucun,
        liste_associations, // mimeapps.list could not be read or written
        reglages,           // the settings file could not keep the owner
    };

    bool associer_extension(const QString& ext, const QString& classe);
    bool dissocier_extension(const QString& ext, const QString& classe);
    Echec echec() const { return echec_; }
    // The extensions whose owner is their family's class, in the order
    // ace, cba, mxa, zip, cbz, mxz, cbr, mxr, rar, pdf, cbp, mxp, 7z, cb7,
    // tar, cbt.
    QStringList lire_associations() const;
    // The owner of an extension (the desktop ids of its entry), nothing
    // when its type has no entry.
    std::optional<QString> proprietaire(const QString& ext) const;
    // The name an extension's type is written under.
    QString type_associe(const QString& ext) const;

    QString mimeapps_path() const;
    QString desktop_entry_path(const FamilleFichiers& f) const;
    QString mime_package_path() const;

    // Starts a helper program (tests replace it); default: start_detached.
    std::function<bool(const QString& program, const QStringList& args)> lancer;

private:
    // mimeapps.list as it stands: `lisible` false when it exists but
    // cannot be read, `modifiable` false when it may not be replaced.
    struct ListeLue
    {
        bool lisible = false;
        bool modifiable = false;
        QByteArray contenu;
    };
    ListeLue lire_liste() const;
    MimeAliases aliases() const;
    bool ecrire_liste(const MimeAppsList& list);
    bool ecrire_si_change(const QString& path, const QByteArray& content, bool& changed);
    QByteArray desktop_entry(const FamilleFichiers& f) const;

    QString data_home_;
    QString config_home_;
    QString program_;
    QString settings_file_;
    QStringList data_dirs_;
    Echec echec_ = Echec::aucun;
};

} // namespace mxz
