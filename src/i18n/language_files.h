#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace mxz {

// The sections of a language file: one per window, each key the name of a
// component of that window, in the order a new file holds them.  The
// [str_values] section lists no keys here: they are the message table's.
struct SectionLangue
{
    const char* nom;
    std::vector<const char*> cles;
};
const std::vector<SectionLangue>& sections_langue();

// The main window's keys read before all others, in that order.
const std::vector<const char*>& cles_principales_en_tete();

// True for the caption keys of the two main lists' columns.
bool cle_colonne_series(QStringView key);
bool cle_colonne(QStringView key);

// [language] nom_langue of the file, "Français" when it has none.
QString lire_nom_langue(const QString& path);

// The language names in the Language menu's order: the name order on the
// ASCII-lower-cased names, equal names kept in the given order.
QStringList trier_langues(const QStringList& names);

// Index of the Language-menu picture of a language (4 to 10), -1 for none.
int icone_langue(const QString& name);

// The language files of a folder, and the one matching the current
// language (the last match wins; the first file when none matches).  An
// empty folder gives the single "Français" at <folder>Francais.ini.
struct ListeLangues
{
    QStringList chemins;
    QStringList noms;
    int choisi = 0;
};
ListeLangues lister_langues(const QString& translate_folder, const QString& langue_courante);

// Where the language files shipped with the program lie for an executable
// in exe_folder: translate/ beside it, then <prefix>/share/mxzzuvariru/translate/.
QStringList dossiers_langues_installees(const QString& exe_folder);

// Copies into translate_folder (created when missing) each shipped language
// file it lacks; a file already there, edited or not, is kept.
int completer_langues(const QString& translate_folder, const QStringList& sources);

} // namespace mxz
