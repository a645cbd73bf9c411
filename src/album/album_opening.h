#pragma once
#include <QString>
#include <QStringList>

#include <functional>

namespace mxz {

class AlbumAccess;

// An album ready for the viewer: its pages in reading order (PDF: the page
// names), its NFO file, the extraction mode ("pdf", "comp" or "") and the
// path the viewer now works on.
struct AlbumOuvert
{
    QStringList pages;
    QString fichier_nfo;
    QString mode;
    QString album_visu;
};

// Decodes a locator (plain, pack or CD), empties the work folder, extracts
// the album (only the pack member's folder for a pack) and orders the pages.
AlbumOuvert ouvrir_album(AlbumAccess& access, const QString& locator);

// The file or folder to open for a locator: the CD prefix and the pack's
// inner path taken off, names decoded.
QString chemin_fichier_album(const QString& locator);

// The mount root shown when asking for a disc: the folder below /media/<x>/,
// /media/<user>/<x>/, /run/media/<user>/<x>/ or /mnt/<x>/ that holds the
// path, else the path's first component.
QString racine_montage(const QString& path, const QString& user);

// The album chosen in the lists, as the window reads it from its items.
struct AlbumSelectionne
{
    QString serie;   // caption of the selected Series
    QString caption; // caption of the album
    QString locator; // sub-item 1, encoded
    QString nom_cd;  // sub-item 2
    int image_index = 0;
};

// The last-read album (resume reading and history).
struct DernierAlbum
{
    QString dir;
    int page = 0;
    QString serie;
    QString nom;
    int icone = 0;
};

struct MessagesOuverture
{
    QString str_stock_cd = QStringLiteral("Cette bd est stockée sur le cd ");
    QString str_inserer_lecteur = QStringLiteral("Veuillez insérer ce cd dans le lecteur");
    QString str_stock_cd_title = QStringLiteral("BD stockée sur CD...");
};

// The prompt asking for the disc that holds `path`.
QString invite_cd(const MessagesOuverture& m, const QString& nom_cd, const QString& path,
                  const QString& user);

// What the window provides to open an album.  Unset callbacks do nothing;
// `reessayer` shows the Retry/Cancel prompt (true = Retry, unset = Cancel);
// `demarrer` starts a program detached (default: start_detached).
struct LancementHooks
{
    std::function<void()> entrer_occupe;
    std::function<void()> sortir_occupe;
    std::function<bool(const QString& texte, const QString& titre)> reessayer;
    std::function<void()> reprendre;
    std::function<void()> montrer_visionneuse;
    std::function<bool(const QString& program, const QStringList& args, const QString& folder)>
        demarrer;
    std::function<void(const DernierAlbum&)> enregistrer_recent;
    QString utilisateur; // for the mount root shown in the prompt
};

enum class Lancement
{
    Annule,
    Repris,
    Visionneuse,
    Programme,
    EchecProgramme
};

// Opens the selected album: asks for its disc while it is unreachable (an
// album of a recorded CD), then either resumes the last-read album, or
// records this one as last read (page 0) and shows the viewer, or, with a
// program given, records it and hands its file to that program (started
// detached, in the album's folder, the path as its only argument).
// `dernier` is updated in place.  The window does the rest around it: it
// goes on only with an album selected (or found by the name of the cover
// shown), turns resume mode off and keeps its own state.
Lancement lancer_visualisation(const QString& programme, const AlbumSelectionne& album,
                               DernierAlbum& dernier, const LancementHooks& hooks,
                               const MessagesOuverture& messages = {});

} // namespace mxz
