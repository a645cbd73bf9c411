#pragma once
#include "album/album_kind.h"
#include "album/archive_engine.h"

#include <atomic>
#include <cstdint>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace mxz {

// Texts of the messages shown while albums are read, French by default; the
// window replaces them with the current language's.
struct MessagesAlbum
{
    QString erreur = QStringLiteral("Erreur");
    QString erreur_ouverture = QStringLiteral("Erreur d'ouverture du fichier");
    QString dll_introuvable = QStringLiteral("dll introuvable");
    QString erreur_minuscule = QStringLiteral("erreur");
    QString fichier_introuvable = QStringLiteral("Fichier introuvable");
    QString suite_perdue = QStringLiteral(
        "Archive solide : les pages qui suivent une page endommagée ne peuvent pas être lues");
    QString volumes_illisibles = QStringLiteral("Volumes illisibles :");
    QString pages_chiffrees = QStringLiteral("Protégé par un mot de passe :");
    QString disque_plein = QStringLiteral("Impossible d'écrire sur le disque local");
};

// What the viewer gets back from extraire_album.
struct AlbumExtrait
{
    QStringList fichiers; // raw file list (PDF: "Page 1".."Page N")
    QString mode;         // "pdf", "comp", or "" when nothing could be read
    QString album_visu;   // the album path, or the work folder once extracted
};

// Reads albums into the work folder.  Owns one engine per archive family
// for the whole run; the ACE engine is plugged in from outside.  Every
// message goes through the `avertir` callback (text, caption) so that the
// window decides how to show it.  Paths are decoded file-system paths;
// folder paths end with "/".
class AlbumAccess
{
public:
    using Avertir = std::function<void(const QString& texte, const QString& titre)>;

    explicit AlbumAccess(QString rep_travail);
    ~AlbumAccess();

    const QString& rep_travail() const { return rep_travail_; }
    void set_avertir(Avertir fn) { avertir_ = std::move(fn); }
    const Avertir& avertisseur() const { return avertir_; }
    void set_messages(const MessagesAlbum& m) { messages_ = m; }
    const MessagesAlbum& messages() const { return messages_; }
    // Shows a message through the window's callback.
    void signaler(const QString& texte, const QString& titre) const { avertir(texte, titre); }
    void set_moteur_ace(std::unique_ptr<ArchiveEngine> engine) { ace_ = std::move(engine); }
    // While a CD is being catalogued, single-entry extraction keeps what the
    // work folder already holds.
    void set_scan_cd(bool on) { scan_cd_ = on; }

    // Largest entry written when one page alone is extracted (a cover): a
    // longer one cannot be a picture the decoders accept, and a small
    // archive could otherwise fill the disk for it.
    std::int64_t taille_max_page() const { return taille_max_page_; }
    void set_taille_max_page(std::int64_t octets) { taille_max_page_ = octets; }

    ArchiveEngine& moteur_zip() { return *zip_; }
    ArchiveEngine& moteur_rar() { return *rar_; }
    ArchiveEngine& moteur_7z() { return *sept_; }
    ArchiveEngine& moteur_tar() { return *tar_; }
    ArchiveEngine* moteur_ace() { return ace_.get(); }
    // True while an extraction is under way: input meanwhile is deferred.
    bool occupe() const;
    // Held by a thread that works on the album for a while (the viewer's
    // extraction): occupe() answers true the whole time, between the
    // engines' calls too, so that no other reader empties the work folder.
    void reserver(bool oui) { reserve_ = oui; }

    // Empties the work folder and extracts the whole album (only the pack
    // member in `pack_folder` when that is not empty).  PDF albums are not
    // extracted: their page list comes back and pages are dumped one by one.
    AlbumExtrait extraire_album(const QString& album, const QString& pack_folder);

    // The files extraire_album will give for an archive album, ordered as
    // the viewer orders them, read from the entry list without extracting
    // (entries that turn out damaged will be missing from the real list).
    // Empty for the kinds that are not extracted (PDF, folder).
    QStringList pages_prevues(const QString& album, const QString& pack_folder);

    // Keeps the files of `list` (paths below the work folder) whose folder
    // below the work folder begins with `pack_folder`, in order.
    void filtrer_pack(const QString& pack_folder, QStringList& list) const;

    // Extracts one entry (the cover of a pack member) into the work folder;
    // the extension must be written in lower case.  Returns the file, or "0".
    QString uncompress_file(const QString& archive, const QString& entry);

    // One entry of an ACE album into the work folder, which keeps what it
    // holds.  Returns the first picture there, or "0".
    QString visu_pl_ace(const QString& archive, const QString& entry);

    // Entry names of an album without extracting it: zip picture entries,
    // every rar, 7-Zip, tar and ACE entry, PDF page names, or the files of a folder, in
    // archive (or file-system) order.  A non-empty `destination` is emptied
    // first.  `mode` receives "pdf" or "comp" where the kind sets one.
    QStringList lister_album(const QString& album, const QString& destination,
                             QString* mode = nullptr);

    // One PDF page into the work folder; see extraire_page_pdf.
    QString extraire_page_pdf(int index, const QString& pdf);

    // The found-files list the folder listings fill.
    const QStringList& fichiers_trouves() const { return trouves_; }

private:
    // The engine of the rar, 7-Zip and tar kinds, whose entries keep their
    // folders.
    ArchiveEngine& moteur_a_dossiers(AlbumKind kind);
    void avertir(const QString& texte, const QString& titre) const;
    // The album's path, followed by why pages are missing when that is known.
    QString texte_echec(const QString& album, const ResultatExtraction& r) const;

    QString rep_travail_;
    std::unique_ptr<ArchiveEngine> zip_;
    std::unique_ptr<ArchiveEngine> rar_;
    std::unique_ptr<ArchiveEngine> sept_;
    std::unique_ptr<ArchiveEngine> tar_;
    std::unique_ptr<ArchiveEngine> ace_;
    Avertir avertir_;
    MessagesAlbum messages_;
    QStringList trouves_;
    std::atomic<bool> reserve_{false};
    bool scan_cd_ = false;
    std::int64_t taille_max_page_;
};

} // namespace mxz
