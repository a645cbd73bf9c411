#pragma once
#include "catalogue/album_scan.h"
#include "catalogue/profile_list_file.h"
#include "catalogue/profiles.h"
#include "catalogue/series_totals.h"
#include "i18n/message_table.h"
#include "platform/home_folder.h"
#include "platform/list_model.h"

#include <QObject>

#include <functional>

namespace mxz {

// The catalogue in memory: the Series list and the album list of the
// selected Series, the Profiles, the status-bar texts, and the routines that
// scan, load and save them.  The main window shows what it holds and shows
// the messages its routines report.
class Catalogue : public QObject
{
    Q_OBJECT
public:
    Catalogue(HomeFolder home, const MessageTable& messages, QObject* parent = nullptr);

    SortedListModel& series() { return series_; }
    SortedListModel& albums() { return albums_; }
    Profiles& profiles() { return profiles_; }
    const HomeFolder& home() const { return home_; }

    int profil_actif = 0;
    int mode_series = -2;
    bool auto_load = false;
    // Outcome of the last list load: -1 loaded (or none yet), 0 too large,
    // 1 missing or unreadable.
    int etat_liste = -1;
    // Called for each progress step of a long scan.
    std::function<void()> barre_defilement;
    // Merges the recorded CDs' Series into the Series list; called after the
    // library is loaded or scanned when the active Profile references them.
    std::function<void()> maj_fichiers_bdlst;
    // Runs maj_fichiers_bdlst when the active Profile references the CDs.
    void maj_cds_si_references();

    const QString& status(int panel) const { return status_[panel]; }
    void set_status(int panel, const QString& text);
    const SeriesTotals& totals() const { return totals_; }

    // Keeps profil_actif within the Profiles (0 when beyond the last).
    void clamp_profil_actif();

    // Scans a Profile definition ("?"-joined fields; folders from the fourth
    // on) or, with plain_folders, a "?"-joined folder list, into the Series
    // list.  A Profile scan marks the active Profile as scanned.
    void Charger_Mxz(const QString& definition, bool plain_folders);
    // Scans the active Profile.
    void scanner_profil_actif();

    // Writes the active Profile's list file.  False when it could not be
    // written (the caller shows the disk message).
    bool sauver_liste_bds();
    // Appends the active Profile's list file to the Series list.  Returns
    // false when a field was too long (the caller shows the invalid-file
    // message; what was read before stays).
    bool charger_liste_fichier();

    void maj_taille_nb_total();
    void SetSeriesIcon();
    // Shows every Series size again from its byte count, in the unit of the
    // language in force and the number format of the locale; status totals
    // on screen follow.  Run after a language switch.
    void reformater_tailles();
    // The number format sizes and totals are shown in (the user's locale
    // unless a caller pins one).
    void set_locale(const QLocale& locale) { locale_ = locale; }

    // What start-up has to tell the user once its loading is done.
    enum class StartupMessage { None, TooLarge, Invalid, DiskFull };
    // The loading step of start-up: scan (auto_load) or load the cached list,
    // rebuilding it silently when it is missing; then totals and icons.
    StartupMessage charger_au_demarrage();

    // Makes Profile k active: loads its cached list when it was scanned since
    // its folders last changed (and rescanning at start is off), otherwise
    // scans it and writes the list.  Totals and icons follow.
    StartupMessage profil_activer(int k);

    // After the Profiles dialog accepted changes: rescans the active Profile
    // when its folders changed, and writes its list unless rescanning at
    // start is on.
    StartupMessage valider_profils();

    // Deletes Profile d with its list file; the later Profiles' list files
    // move down one index.  Returns true when d was the active Profile (the
    // caller then activates Profile 0).
    bool supprimer_profil(int d);

    // Lists the albums of the Series at row (its sources as they are now on
    // disk), corrects its album count, and deletes it when its sources hold
    // no album any more.  Returns the number of albums listed.
    int clic_serie(int row, const AlbumScanOptions& options);
    // Caption of the Series whose albums clic_serie listed last (the album
    // list keeps them when the Series list loses its selection).
    const QString& serie_listee() const { return serie_listee_; }

    // Profile definitions value, as stored in the settings.
    QString profils_valeur() const { return profiles_.profils_joindre(); }

signals:
    void status_changed(int panel, const QString& text);
    // A scan is about to clear the lists (the window resets its title and
    // album label).
    void scan_started();

private:
    HomeFolder home_;
    const MessageTable& msg_;
    SortedListModel series_;
    SortedListModel albums_;
    Profiles profiles_;
    QString status_[4];
    SeriesTotals totals_;
    QLocale locale_ = QLocale::system();
    QString serie_listee_;
};

} // namespace mxz
