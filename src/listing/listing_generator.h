#pragma once
#include "catalogue/album_scan.h"
#include "i18n/message_table.h"
#include "cdarchive/cd_catalogues.h"
#include "listing/format_mo.h"
#include "listing/options_liste.h"
#include "platform/list_model.h"

#include <QLocale>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace mxz {

// The program's version as listings and printouts show it.
inline constexpr const char* kVersionTexte = "3.1.2";

// What a listing is made from: the options, the main Series list as it
// stands, the status-bar texts and the recorded CDs.
struct ContexteListe
{
    ListingOptions options;
    QString nom_profil;      // name of the active Profile
    QString langue_courante; // interface language (chooses the web address)
    QString legende_profils = QStringLiteral("Profils"); // caption of the Profile menu
    QString tagline = QString::fromUtf8("Gestion de Bds scannées");
    QString date;                  // today, short format
    QString heure;                 // now, short format
    std::array<QString, 3> statut; // first three status-bar panels
    QList<ListItem> series;        // the Series list, in list order
    const MessageTable* messages = nullptr;
    QLocale locale = QLocale::system();
    AlbumScanOptions scan_options; // pack members for the library albums
    // The folder of the recorded CDs (<cd>.bdlst catalogues and <cd>/ image
    // folders); empty when there is none.  They are read as the main lists
    // read them.
    QString dossier_cds;
    std::function<void(int)> jauge; // progress, 0 to 100
};

// Writes a whole listing, text or HTML, as a list of lines: the header, the
// body (the library, Series by Series with their albums sorted, or the
// recorded CDs with their statistics and thumbnails) and the footer.  The
// main lists are only read.  Names are escaped in HTML; errors on one Series
// or one CD drop the rest of that block only.
class GenerateurListe
{
public:
    explicit GenerateurListe(ContexteListe ctx);
    ~GenerateurListe();

    // Runs the generation; the lines are in lignes_listing afterwards.
    void generer();

    QStringList lignes_listing;
    QStringList noms_tries; // CD listing: the catalogue file names in their order
    QString adresse_site;
    QString pied_de_page;
    int miniatures_faites = 0; // thumbnails made by this run
    // A catalogue read by this run held a field of 100 000 characters: the
    // rest of that catalogue was left out (the caller shows the message).
    bool catalogue_invalide = false;

    // The web address shown in listings for an interface language.
    static QString adresse_pour_langue(const QString& langue);

private:
    // A Series size as the list shows it, made from its byte count when the
    // item holds one.
    QString taille_serie(const ListItem& serie) const;
    void entete_texte();
    void entete_html();
    void liste_texte();
    void liste_html();
    void liste_cds();
    void pied();
    // The album lines of the current Series from one "?"-joined source list
    // (folders and catalogue files), sorted.
    QStringList lignes_de_la_serie(const QString& sources);
    void lignes_catalogue(const QString& fichier);
    QString ligne_album_cd(const cd_catalogue::Record& r, const QString& cd) const;
    QString ligne_album(const QString& nom, double octets) const;
    int miniatures_a_faire(const QString& cd) const;
    void faire_miniatures(const QString& cd, int total);
    void implementer_series_cd();
    void jauge(int position);

    const ContexteListe ctx_; // a copy: the lists it holds are shared, not copied
    const MessageTable& msg_;
    const ListingOptions& opt_;
    FormatMo format_mo_;
    QString serie_courante;
    QStringList lignes_albums;
    QString bdlst_courant;
    std::unique_ptr<CdCatalogues> cds_; // holds the catalogue last loaded
    // Statistics of the CD being listed, as the Series list would show its
    // Series: names, album counts, sizes ("12.34 Mo").
    QStringList series_cd;
    QList<qint64> nb_albums_cd;
    QStringList tailles_cd;
    double total_mo = 0;
    qint64 total_albums = 0;
    int total_cds = 0;
    qint64 total_series = 0;
    int position_jauge_ = 0;
};

} // namespace mxz
