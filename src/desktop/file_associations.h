#pragma once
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

// The four families in the order Zip, Rar, Ace, Pdf.
const QList<FamilleFichiers>& familles_fichiers();
// The family of an extension (without its dot, lower case), or null.
const FamilleFichiers* famille_de(const QString& ext);
// The MIME type that stands for an extension.
QString type_mime(const QString& ext);
// The twelve extensions.
QStringList extensions_associables();

// The MIME package declaring our own types (the program installs the same
// file with itself).
QByteArray paquet_mime();

// The Exec value that starts `program` with one file, quoted as desktop
// entries want it (and escaped once more as their string values are).
QString exec_desktop(const QString& program);

// File associations on the freedesktop store.  A class is a desktop entry in
// <data home>/applications, an extension's owner is its MIME type's entry
// in the "[Default Applications]" group of <config home>/mimeapps.list, and
// the owner an extension had before the program took it is kept in the
// settings file's [RegRestore] section, as a desktop id.
class FileAssociations
{
public:
    FileAssociations(QString data_home, QString config_home, QString program,
                     QString settings_file);

    // The folders of the freedesktop base directory rules ($XDG_DATA_HOME and
    // $XDG_CONFIG_HOME, or their defaults below $HOME).
    static QString data_home_from_environment();
    static QString config_home_from_environment();

    // Writes the four desktop entries, their icons and the MIME package when
    // they differ from what is there, then, when something changed, starts
    // update-mime-database and update-desktop-database (when installed)
    // without waiting for them.  False when a file could not be written; the
    // others are written all the same.
    bool enregistrer_classes();

    bool associer_extension(const QString& ext, const QString& classe);
    bool dissocier_extension(const QString& ext, const QString& classe);
    // The extensions whose owner is their family's class, in the order
    // ace, cba, mxa, zip, cbz, mxz, cbr, mxr, rar, pdf, cbp, mxp.
    QStringList lire_associations() const;
    // The owner of an extension (the desktop ids of its entry), nothing
    // when its type has no entry.
    std::optional<QString> proprietaire(const QString& ext) const;

    QString mimeapps_path() const;
    QString desktop_entry_path(const FamilleFichiers& f) const;
    QString mime_package_path() const;

    // Starts a helper program (tests replace it); default: start_detached.
    std::function<bool(const QString& program, const QStringList& args)> lancer;

private:
    bool ecrire_si_change(const QString& path, const QByteArray& content, bool& changed);
    QByteArray desktop_entry(const FamilleFichiers& f) const;

    QString data_home_;
    QString config_home_;
    QString program_;
    QString settings_file_;
};

} // namespace mxz
