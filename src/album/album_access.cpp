/*
 * Reads albums by kind. PDFs give page names, folders are listed where they are, and archive kinds
 * go through their engines into the work folder, which is then scanned for the real page list.
 * Every problem reaches the window through avertir with a text from messages_. ace_ may be null,
 * so each ACE path tests it first and reports dll_introuvable. Single-page extraction caps entry
 * size with LimiteEntree for the call's duration.
 */
#include "album/album_access.h"

#include "album/imaging/image_ext.h"
#include "album/imaging/image_limits.h"
#include "album/archive_engines.h"
#include "album/entry_writer.h"
#include "album/mac_metadata.h"
#include "album/page_order.h"
#include "album/pdf_pages.h"
#include "album/suivi_extraction.h"
#include "album/work_folder.h"

#include "platform/fs_path.h"

namespace mxz {

namespace {

// Adds '/' only when it is missing: "a/b" becomes "a/b/".
QString folder_path(const QString& p)
{
    return p.endsWith(u'/') ? p : p + u'/';
}

// With no '/', lastIndexOf gives -1 and the whole name is kept: "T1/p01.jpg" gives "p01.jpg", and
// "p01.jpg" stays as is.
QString file_name(const QString& entry)
{
    return entry.mid(entry.lastIndexOf(u'/') + 1);
}

} // namespace

// The work folder always ends with '/', so later code joins names to it directly.
AlbumAccess::AlbumAccess(QString rep_travail)
    : rep_travail_(folder_path(rep_travail)), zip_(creer_moteur(AlbumKind::Zip)),
      rar_(creer_moteur(AlbumKind::Rar)), sept_(creer_moteur(AlbumKind::SevenZip)),
      tar_(creer_moteur(AlbumKind::Tar)), ace_(creer_moteur(AlbumKind::Ace)),
      taille_max_page_(kMaxPageFileBytes)
{
}

AlbumAccess::~AlbumAccess() = default;

bool AlbumAccess::occupe() const
{
    // ace_ may be null, so it is tested before it is asked.
    return reserve_ || zip_->occupe() || rar_->occupe() || sept_->occupe() || tar_->occupe() ||
           (ace_ && ace_->occupe());
}

// Without a callback, nothing is shown.
void AlbumAccess::avertir(const QString& texte, const QString& titre) const
{
    // An extraction told to stop has nothing to report about what it left.
    if (avertir_ && !SuiviExtraction::arret_demande())
        avertir_(texte, titre);
}

// With no known reason, the text is the album path alone.
QString AlbumAccess::texte_echec(const QString& album, const ResultatExtraction& r) const
{
    QString text = album;
    if (r.suite_perdue)
        text += u'\n' + messages_.suite_perdue;
    if (!r.chiffrees.isEmpty())
        text += u'\n' + messages_.pages_chiffrees + u' ' + r.chiffrees.join(u", ");
    if (!r.volumes_illisibles.isEmpty())
        text += u'\n' + messages_.volumes_illisibles + u' ' + r.volumes_illisibles.join(u", ");
    return text;
}

AlbumExtrait AlbumAccess::extraire_album(const QString& album, const QString& pack_folder)
{
    AlbumExtrait res;
    res.album_visu = album;
    // Emptied for every kind, PDF and folder albums included.
    effacer_dir(rep_travail_);
    const AlbumKind kind = album_kind(album);
    switch (kind) {
    case AlbumKind::Pdf:
        res.mode = QStringLiteral("pdf");
        res.fichiers = pages_pdf(album);
        return res;
    case AlbumKind::Zip: {
        // Zip pack members are chosen by the engine through a "*.*" pattern, so filtrer_pack is
        // skipped for zip below.
        const QStringList sel = pack_folder.isEmpty()
                                    ? QStringList{}
                                    : QStringList{pack_folder + QStringLiteral("*.*")};
        const ResultatExtraction r = zip_->extraire(album, rep_travail_, sel);
        // Disk full is reported instead of any other failure.
        if (r.disque_plein)
            avertir(messages_.disque_plein, messages_.erreur);
        else if (!r.ok)
            avertir(texte_echec(album, r), messages_.erreur);
        break;
    }
    case AlbumKind::Rar:
    case AlbumKind::SevenZip:
    case AlbumKind::Tar: {
        // Read as rar albums are: folders kept, the same messages.
        ArchiveEngine& engine = moteur_a_dossiers(kind);
        const ResultatExtraction r = engine.extraire(album, rep_travail_, {});
        if (r.disque_plein)
            avertir(messages_.disque_plein, messages_.erreur);
        else if (!r.ok)
            avertir(texte_echec(album, r), messages_.erreur_ouverture);
        break;
    }
    case AlbumKind::Ace:
        if (!ace_) {
            avertir(messages_.dll_introuvable, messages_.erreur_minuscule);
            return res;
        }
        // Encrypted or damaged entries are reported as for rar albums.
        if (const ResultatExtraction r = ace_->extraire(album, rep_travail_, {}); r.disque_plein)
            avertir(messages_.disque_plein, messages_.erreur);
        else if (!r.ok)
            avertir(texte_echec(album, r), messages_.erreur_ouverture);
        break;
    case AlbumKind::Dossier:
        res.mode = QStringLiteral("comp");
        vis_rep(album, trouves_);
        trouves_.removeIf(fichier_metadonnee_mac);
        res.fichiers = trouves_;
        return res;
    case AlbumKind::Inconnu:
        return res;
    }
    // Every archive kind ends here: the list comes from what is actually on disk, so entries that
    // failed to extract are absent.
    res.mode = QStringLiteral("comp");
    res.album_visu = rep_travail_;
    trouves_.clear();
    vis_rep_tmp(rep_travail_, trouves_);
    trouves_.removeIf(fichier_metadonnee_mac);
    if (!pack_folder.isEmpty() && kind != AlbumKind::Zip)
        filtrer_pack(pack_folder, trouves_);
    res.fichiers = trouves_;
    return res;
}

QStringList AlbumAccess::pages_prevues(const QString& album, const QString& pack_folder)
{
    const AlbumKind kind = album_kind(album);
    if (kind == AlbumKind::Pdf || kind == AlbumKind::Dossier || kind == AlbumKind::Inconnu ||
        (kind == AlbumKind::Ace && !ace_))
        return {};
    // An empty destination means nothing is emptied before listing.
    const QStringList entries = lister_album(album, QString());
    const QString base = rep_travail_.endsWith(u'/') ? rep_travail_ : rep_travail_ + u'/';
    QStringList files;
    for (const QString& e : std::as_const(entries)) {
        if (!pack_folder.isEmpty() && !e.startsWith(pack_folder))
            continue;
        // Paths are made relative as the writer makes them; entries that give an empty path are
        // skipped.
        QString rel = EntryWriter::safe_relative_path(e);
        // Zip albums are extracted without their inner folders.
        if (kind == AlbumKind::Zip)
            rel = rel.mid(rel.lastIndexOf(u'/') + 1);
        if (!rel.isEmpty())
            files << base + rel;
    }
    files.removeIf(fichier_metadonnee_mac);
    // Flattened zip names can repeat when two inner folders hold the same file name.
    files.removeDuplicates();
    return trier_pages(files).pages;
}

ArchiveEngine& AlbumAccess::moteur_a_dossiers(AlbumKind kind)
{
    return kind == AlbumKind::Rar ? *rar_ : kind == AlbumKind::SevenZip ? *sept_ : *tar_;
}

void AlbumAccess::filtrer_pack(const QString& pack_folder, QStringList& list) const
{
    const qsizetype n = rep_travail_.size();
    // Compares the part after the work folder. With work folder "/w/" and pack "T1/",
    // "/w/T1/a.jpg" is kept and "/w/T2/a.jpg" is dropped.
    list.removeIf(
        [&](const QString& f) { return QStringView(f).mid(n, pack_folder.size()) != pack_folder; });
}

QString AlbumAccess::uncompress_file(const QString& archive, const QString& entry)
{
    // While a CD is scanned, earlier covers stay in the folder.
    if (!scan_cd_)
        effacer_dir(rep_travail_);
    const AlbumKind kind = kind_from_name_exact(archive);
    switch (kind) {
    case AlbumKind::Zip: {
        // The cap lasts until the end of this block.
        const LimiteEntree page(*zip_, taille_max_page_);
        zip_->extraire(archive, rep_travail_, {entry});
        const QString path = rep_travail_ + file_name(entry);
        // Zip entries land flat, so the file is looked up by its bare name; "0" marks failure.
        return fs_is_file(path) ? path : QStringLiteral("0");
    }
    case AlbumKind::Rar:
    case AlbumKind::SevenZip:
    case AlbumKind::Tar: {
        ArchiveEngine& engine = moteur_a_dossiers(kind);
        const LimiteEntree page(engine, taille_max_page_);
        engine.extraire(archive, rep_travail_, {entry});
        return premiere_image(rep_travail_);
    }
    case AlbumKind::Ace:
        if (!ace_) {
            avertir(messages_.dll_introuvable, messages_.erreur_minuscule);
            return QStringLiteral("0");
        }
        if (!fs_is_file(archive)) {
            avertir(messages_.fichier_introuvable, archive);
            return QStringLiteral("0");
        }
        {
            // Scoped so that the cap ends before the folder is searched.
            const LimiteEntree page(*ace_, taille_max_page_);
            ace_->extraire(archive, rep_travail_, {entry});
        }
        return premiere_image(rep_travail_);
    default:
        return QStringLiteral("0");
    }
}

// Unlike uncompress_file, this never empties the work folder and sets no size cap.
QString AlbumAccess::visu_pl_ace(const QString& archive, const QString& entry)
{
    if (!ace_) {
        avertir(messages_.dll_introuvable, messages_.erreur_minuscule);
        return QStringLiteral("0");
    }
    if (!fs_is_file(archive)) {
        avertir(messages_.fichier_introuvable, archive);
        return QStringLiteral("0");
    }
    ace_->extraire(archive, rep_travail_, {entry});
    return premiere_image(rep_travail_);
}

QStringList AlbumAccess::lister_album(const QString& album, const QString& destination,
                                      QString* mode)
{
    if (!destination.isEmpty())
        effacer_dir(destination);
    switch (album_kind(album)) {
    case AlbumKind::Pdf:
        if (mode)
            *mode = QStringLiteral("pdf");
        return pages_pdf(album);
    case AlbumKind::Zip: {
        QStringList images;
        for (const QString& e : zip_->lister(album))
            if (is_image_name(e))
                images << e;
        return images;
    }
    case AlbumKind::Rar:
        return rar_->lister(album);
    case AlbumKind::SevenZip:
        return sept_->lister(album);
    case AlbumKind::Tar:
        return tar_->lister(album);
    case AlbumKind::Ace: {
        if (!ace_) {
            avertir(messages_.dll_introuvable, messages_.erreur_minuscule);
            return {};
        }
        QStringList entries = ace_->lister(album);
        // Entries that sous_macosx accepts are dropped from ACE listings.
        entries.removeIf(sous_macosx);
        return entries;
    }
    case AlbumKind::Dossier:
        if (mode)
            *mode = QStringLiteral("comp");
        vis_rep(album, trouves_);
        trouves_.removeIf(fichier_metadonnee_mac);
        return trouves_;
    case AlbumKind::Inconnu:
        break;
    }
    return {};
}

QString AlbumAccess::extraire_page_pdf(int index, const QString& pdf)
{
    bool plein = false;
    const QString page = mxz::extraire_page_pdf(index, pdf, rep_travail_, &plein);
    // Only a full disk is reported; other failures show up only in the returned page.
    if (plein)
        avertir(messages_.disque_plein, messages_.erreur);
    return page;
}

} // namespace mxz
