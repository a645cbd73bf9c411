/*
 * Holds the library's state: the profiles, the active profile's index, the Series list, the album
 * list of the Series clicked, and four status-bar texts. Series come either from scanning a
 * profile's folders through LibraryScan or from the profile's saved list file. After either, the
 * same steps follow: the optional progress callback, a CD catalogue refresh when the profile
 * references CDs, the totals in the status bar, and the Series icons. charger_au_demarrage,
 * profil_activer and valider_profils choose between loading and scanning and report a
 * StartupMessage.
 */
#include "catalogue/catalogue.h"

#include "catalogue/library_scan.h"
#include "platform/joined_list.h"
#include "platform/name_codec.h"
#include "platform/number_format.h"

#include <QFile>

namespace mxz {

Catalogue::Catalogue(HomeFolder home, const MessageTable& messages, QObject* parent)
    : QObject(parent), home_(std::move(home)), msg_(messages), series_(3), albums_(2)
{
    series_.set_right_aligned_columns({1, 2});
    albums_.set_right_aligned_columns({1});
}

void Catalogue::set_status(int panel, const QString& text)
{
    // Only panels 0 to 3 exist; any other index is ignored and no signal is sent.
    if (panel < 0 || panel > 3)
        return;
    status_[panel] = text;
    emit status_changed(panel, text);
}

void Catalogue::clamp_profil_actif()
{
    // With no profiles at all this leaves 0, so callers still check the index against count()
    // before using it.
    if (profil_actif < 0 || profil_actif >= profiles_.count())
        profil_actif = 0;
}

void Catalogue::Charger_Mxz(const QString& definition, bool plain_folders)
{
    emit scan_started();
    // Panel 0 is left as it was; panels 1 to 3 are cleared.
    for (int p = 1; p <= 3; ++p)
        set_status(p, QString());
    series_.clear();

    const QStringList pieces = separer_liste(definition);
    QStringList folders;
    // In a profile definition the first three pieces are not folders: a definition of 5 pieces
    // scans 2 folders. With plain_folders every piece is a folder.
    for (int i = 0; i < pieces.size(); ++i)
        if (plain_folders || i >= 3)
            folders.append(decoder_nom(pieces[i]));
    if (!plain_folders) {
        clamp_profil_actif();
        if (profil_actif < profiles_.count())
            profiles_.fields(profil_actif) = pieces;
    }
    LibraryScan scan(mode_series, barre_defilement);
    series_.set_items(LibraryScan::to_items(scan.scan(folders), msg_.str_mo, locale_));
    if (!plain_folders)
        profiles_.set_scanned(profil_actif);
}

void Catalogue::scanner_profil_actif()
{
    clamp_profil_actif();
    // Without profiles there is no definition to read, so an empty one is scanned as plain folders
    // and the Series list is rebuilt from nothing.
    if (profiles_.count() == 0) {
        Charger_Mxz(QString(), true);
        return;
    }
    Charger_Mxz(profiles_.definition(profil_actif), false);
}

bool Catalogue::sauver_liste_bds()
{
    return profile_list::sauver_liste_bds(home_.profile_list_file(profil_actif),
                                          {status_[0], status_[1], status_[2]}, series_.items());
}

bool Catalogue::charger_liste_fichier()
{
    etat_liste = -1;
    profile_list::LoadResult r =
        profile_list::charger_liste_fichier(home_.profile_list_file(profil_actif));
    etat_liste = int(r.state);
    // Any state other than Loaded is reported through etat_liste, not as an invalid file, so it
    // returns true here.
    if (r.state != profile_list::LoadState::Loaded)
        return true;
    if (r.status_read) {
        set_status(0, r.status.panel0);
        set_status(1, r.status.panel1);
        set_status(2, r.status.panel2);
    }
    // The file keeps the texts of the run that wrote it: sizes are shown
    // again in this run's language and number format.
    for (ListItem& it : r.series)
        if (it.octets >= 0)
            it.set_sub_item(1, texte_mo(it.octets, msg_.str_mo, locale_));
    series_.append_items(r.series);
    // The items are kept even when the file was marked invalid; only the result tells the caller.
    return !r.invalid;
}

void Catalogue::maj_cds_si_references()
{
    clamp_profil_actif();
    if (maj_fichiers_bdlst && profil_actif < profiles_.count() &&
        profiles_.cds_referenced(profil_actif))
        maj_fichiers_bdlst();
}

void Catalogue::maj_taille_nb_total()
{
    totals_ = mxz::maj_taille_nb_total(series_.items(), msg_, locale_);
    set_status(0, totals_.panel0);
    set_status(1, totals_.panel1);
    set_status(2, totals_.panel2);
}

void Catalogue::reformater_tailles()
{
    const QString unit = msg_.str_mo;
    series_.reformater_tailles(1, [&](qint64 octets) { return texte_mo(octets, unit, locale_); });
    // The totals in the status bar are redone only when they are what it
    // shows (not a scan's progress text).
    if (!totals_.panel0.isEmpty() && status_[0] == totals_.panel0)
        maj_taille_nb_total();
}

void Catalogue::SetSeriesIcon()
{
    for (int row = 0; row < series_.count(); ++row) {
        // The icon is worked out from the row's sources column; it is set only when it differs, so
        // unchanged rows are not touched.
        const int icon = mxz::SetSeriesIcon(series_.item(row).sub_item(2));
        if (series_.item(row).image != icon)
            series_.set_image(row, icon);
    }
}

Catalogue::StartupMessage Catalogue::charger_au_demarrage()
{
    StartupMessage message = StartupMessage::None;
    // With auto_load the library is always rescanned and saved; otherwise the saved list file is
    // read.
    if (auto_load) {
        scanner_profil_actif();
        if (!sauver_liste_bds())
            message = StartupMessage::DiskFull;
    } else if (!charger_liste_fichier()) {
        message = StartupMessage::Invalid;
    }
    if (barre_defilement)
        barre_defilement();
    maj_cds_si_references();
    maj_taille_nb_total();
    SetSeriesIcon();
    // This check runs after the shared steps and can replace any earlier message. A list state of
    // 1 rescans the profile, saves it and repeats those steps.
    if (etat_liste == 0) {
        message = StartupMessage::TooLarge;
    } else if (etat_liste == 1) {
        scanner_profil_actif();
        if (!sauver_liste_bds())
            message = StartupMessage::DiskFull;
        if (barre_defilement)
            barre_defilement();
        maj_cds_si_references();
        maj_taille_nb_total();
        SetSeriesIcon();
    }
    return message;
}

Catalogue::StartupMessage Catalogue::profil_activer(int k)
{
    StartupMessage message = StartupMessage::None;
    albums_.clear();
    etat_liste = -1;
    profil_actif = k;
    clamp_profil_actif();
    bool invalid = false;
    // The saved list is read only when there are profiles, auto_load is off and the active profile
    // is unchanged. The Series list is cleared first because charger_liste_fichier appends.
    if (!auto_load && profiles_.count() && !profiles_.changed(profil_actif)) {
        series_.clear();
        invalid = !charger_liste_fichier();
    } else {
        scanner_profil_actif();
        if (!sauver_liste_bds())
            message = StartupMessage::DiskFull;
    }
    if (barre_defilement)
        barre_defilement();
    maj_cds_si_references();
    maj_taille_nb_total();
    SetSeriesIcon();
    // Unlike at startup, a state of 1 or an invalid file is only reported; nothing is rescanned.
    if (etat_liste == 0)
        message = StartupMessage::TooLarge;
    else if (etat_liste == 1 || invalid)
        message = StartupMessage::Invalid;
    return message;
}

Catalogue::StartupMessage Catalogue::valider_profils()
{
    clamp_profil_actif();
    if (profiles_.count() == 0 || !profiles_.changed(profil_actif))
        return StartupMessage::None;
    scanner_profil_actif();
    // These totals are those of the library alone, and sauver_liste_bds writes status panels 0 to
    // 2 into the list file; they are redone after the CDs are merged.
    maj_taille_nb_total();
    // The list file keeps the library alone: the CDs' Series are merged
    // anew at each load.
    const bool saved = auto_load || sauver_liste_bds();
    maj_cds_si_references();
    maj_taille_nb_total();
    SetSeriesIcon();
    return saved ? StartupMessage::None : StartupMessage::DiskFull;
}

bool Catalogue::supprimer_profil(int d)
{
    if (d < 0 || d >= profiles_.count())
        return false;
    const int n = profiles_.count();
    QFile::remove(home_.profile_list_file(d));
    // Later list files move down one index: with 4 profiles and d = 1, file 2 becomes 1 and file 3
    // becomes 2. The target is removed first because QFile::rename does not overwrite.
    for (int j = d; j <= n - 2; ++j) {
        const QString from = home_.profile_list_file(j + 1);
        if (QFile::exists(from)) {
            QFile::remove(home_.profile_list_file(j));
            QFile::rename(from, home_.profile_list_file(j));
        }
    }
    profiles_.remove(d);
    // Only deleting the active profile returns true, with the index reset to 0; deleting an
    // earlier one just shifts the index down.
    if (d < profil_actif) {
        --profil_actif;
        return false;
    }
    if (d == profil_actif) {
        profil_actif = 0;
        return true;
    }
    return false;
}

int Catalogue::clic_serie(int row, const AlbumScanOptions& options)
{
    if (row < 0 || row >= series_.count())
        return 0;
    // The row's column 2 holds the Series' sources; the album count returns, 0 also for a row out
    // of range.
    QList<ListItem> albums = Maj_Albums(series_.item(row).sub_item(2), options);
    albums_.set_items(std::move(albums));
    const int n = albums_.count();
    serie_listee_ = n > 0 ? series_.item(row).caption : QString();
    if (n > 0) {
        if (series_.item(row).sub_item(0) != QString::number(n))
            series_.set_sub_item(row, 0, QString::number(n));
    } else {
        // A Series that no longer holds any album is dropped from the list, and serie_listee_ is
        // left empty.
        series_.remove_row(row);
    }
    return n;
}

} // namespace mxz
