/*
 * Builds the lines of a listing, as plain text or HTML, for one of three kinds: the library's
 * Series with their albums, the Series alone, or the catalogues of recorded CDs. generer resets
 * the output fields, then appends a header, the body chosen by the options and a footer to
 * lignes_listing, while jauge reports progress in percent. A Series' albums come from its sources:
 * folders scanned on disk, or .bdlst catalogues read through CdCatalogues. The loaded catalogue
 * and serie_courante are state shared across calls. In HTML CD listings with miniatures, missing
 * thumbnails are made beside the covers as the listing goes.
 */
#define QT_USE_QSTRINGBUILDER
#include "listing/listing_generator.h"

#include "catalogue/library_scan.h"
#include "cdarchive/archive_folder.h"
#include "listing/html_escape.h"
#include "listing/listing_sort.h"
#include "listing/miniatures.h"
#include "platform/fs_path.h"
#include "platform/name_order.h"
#include "platform/number_format.h"

#include <unordered_set>

using namespace Qt::StringLiterals;

namespace mxz {

namespace {

// The two row colours that alternate in HTML tables. kC2 is also the highlight colour the page's
// script compares against and sets.
const QString kC1 = QStringLiteral("#FFE493");
const QString kC2 = QStringLiteral("#FCF1B5");
// Prefix of every album line in a text listing.
const QString kIndent = QStringLiteral("        |-> ");

// A rule of n copies of c: 142 for header and footer, 96 around each Series or CD heading.
QString tirets(int n, QChar c)
{
    return QString(n, c);
}

// Any colour other than kC1 gives kC1, so alternation always restarts from one of the two.
QString autre_couleur(const QString& c)
{
    return c == kC1 ? kC2 : kC1;
}

// The tables of the listing: centred, 850 pixels, no border or spacing.
const QString kTable = QStringLiteral("<div align=\"center\"><table border=\"0\" cellpadding=\"0\" "
                                      "cellspacing=\"0\" width=\"850\"><tr>");

const QString kStyle =
    QStringLiteral("<STYLE body type='text/css'>\n"
                   "a:visited, a:link { color: #272d99; text-decoration: none }\n"
                   "a:hover, a:active { color: #272d99; text-decoration: underline }\n"
                   "body { background-color: #FFFFFF; scrollbar-face-color: #ccd7e0; "
                   "scrollbar-highlight-color: #FFFFFF;"
                   " scrollbar-shadow-color: #ccd7e0; scrollbar-3dlight-color: #e6ecf1; "
                   "scrollbar-arrow-color: #336699;"
                   " scrollbar-track-color: #e6ecf1; scrollbar-darkshadow-color: #98AAB1 }\n"
                   ".text { font-family: Verdana, Helvetica; font-size: 8px; color: #0066CC; "
                   "text-decoration: none }\n"
                   "</style>");

// Eight flakes falling and swinging; one step function per browser family.
const QString kNeige = QStringLiteral(R"JS(<script language="JavaScript">
var nb_flocons = 8, flocon = "img/flocon.gif";
var ns4 = document.layers ? 1 : 0, ie = document.all ? 1 : 0, dom = (!ie && document.getElementById) ? 1 : 0;
var pos_x = [], pos_y = [], ampl = [], pas_x = [], pas_y = [], phase = [];
var larg = 770, haut = 600;
function taille_fenetre() {
  if (ns4 || dom) { larg = window.innerWidth; haut = window.innerHeight; }
  else if (ie) { larg = document.body.clientWidth; haut = document.body.clientHeight; }
}
function relancer(i) {
  ampl[i] = Math.random() * 20; pas_x[i] = 0.02 + Math.random() / 10; pas_y[i] = 0.7 + Math.random();
}
taille_fenetre();
for (var i = 0; i < nb_flocons; ++i) {
  pos_x[i] = Math.random() * (larg - 50); pos_y[i] = Math.random() * haut; phase[i] = 0; relancer(i);
  if (ns4) document.write("<layer name=\"fl" + i + "\" left=\"15\" top=\"15\" visibility=\"show\"><img src=\"" + flocon + "\" border=\"0\"></layer>");
  else document.write("<div id=\"fl" + i + "\" style=\"position: absolute; z-index: " + i + "; visibility: visible; top: 15px; left: 15px;\"><img src=\"" + flocon + "\" border=\"0\"></div>");
}
function avancer(i) {
  pos_y[i] += pas_y[i];
  if (pos_y[i] > haut - 50) { pos_x[i] = Math.random() * (larg - ampl[i] - 30); pos_y[i] = 0; relancer(i); taille_fenetre(); }
  phase[i] += pas_x[i];
}
function neige_ns4() {
  for (var i = 0; i < nb_flocons; ++i) { avancer(i); document.layers["fl" + i].top = pos_y[i]; document.layers["fl" + i].left = pos_x[i] + ampl[i] * Math.sin(phase[i]); }
  setTimeout("neige_ns4()", 10);
}
function neige_ie() {
  for (var i = 0; i < nb_flocons; ++i) { avancer(i); document.all["fl" + i].style.pixelTop = pos_y[i]; document.all["fl" + i].style.pixelLeft = pos_x[i] + ampl[i] * Math.sin(phase[i]); }
  setTimeout("neige_ie()", 10);
}
function neige_dom() {
  for (var i = 0; i < nb_flocons; ++i) { avancer(i); var s = document.getElementById("fl" + i).style; s.top = pos_y[i] + "px"; s.left = (pos_x[i] + ampl[i] * Math.sin(phase[i])) + "px"; }
  setTimeout("neige_dom()", 10);
}
if (ns4) neige_ns4(); else if (ie) neige_ie(); else if (dom) neige_dom();
</script>)JS");

// Rows light up under the mouse.
const QString kSurlignage = QStringLiteral(R"JS(<script language="JavaScript">
function ligne_sous(el, balise) {
  while (el && el.tagName != balise && el.tagName != "TABLE") el = el.parentElement || el.parentNode;
  return (el && el.tagName == balise) ? el : null;
}
function ColorOverMenu() {
  var e = window.event; if (!e) return;
  var src = e.srcElement || e.target;
  if (!src || src.tagName == "TR" || src.tagName == "TABLE") return;
  var row = ligne_sous(src, "TR");
  if (row && row.id != "ignore" && row.style.backgroundColor != "#FCF1B5") row.style.backgroundColor = "#FCF1B5";
}
function ColorAwayMenu(originalcolor) {
  var e = window.event; if (!e) return;
  var src = e.srcElement || e.target, to = e.toElement || e.relatedTarget;
  var row = ligne_sous(src, "TR");
  if (!row || row.id == "ignore" || (to && row.contains(to))) return;
  row.style.backgroundColor = originalcolor;
}
function ColorOver_td_Menu() {
  var e = window.event; if (!e) return;
  var src = e.srcElement || e.target;
  if (!src || src.tagName == "TD" || src.tagName == "TABLE") return;
  var cell = ligne_sous(src, "TD");
  if (cell && cell.id != "ignore" && cell.style.backgroundColor != "#FCF1B5") cell.style.backgroundColor = "#FCF1B5";
}
</script>)JS");

} // namespace

// ctx_.messages must not be null, because msg_ is bound to what it points to here. A catalogue
// reader exists only when a CD folder is given, and the folder gets a trailing '/' so names can be
// appended to it.
GenerateurListe::GenerateurListe(ContexteListe ctx)
    : ctx_(std::move(ctx)), msg_(*ctx_.messages), opt_(ctx_.options), format_mo_(ctx_.locale)
{
    if (!ctx_.dossier_cds.isEmpty()) {
        QString dossier = ctx_.dossier_cds;
        if (!dossier.endsWith(u'/'))
            dossier += u'/';
        cds_ = std::make_unique<CdCatalogues>(ArchiveFolder(dossier), msg_.str_mo, ctx_.locale);
    }
}

GenerateurListe::~GenerateurListe() = default;

// Compared in lower case: "Francais" or "Français", in any case, gives the French address, and
// every other language gives the English one.
QString GenerateurListe::adresse_pour_langue(const QString& langue)
{
    const QString l = langue.toLower();
    if (l == u"francais"_s || l == QString::fromUtf8("français"))
        return QStringLiteral("https://mxzzuvariru.example.org/fr/");
    return QStringLiteral("https://mxzzuvariru.example.org/en/");
}

// Remembers the position so that faire_miniatures can add its own steps on top of it.
void GenerateurListe::jauge(int position)
{
    position_jauge_ = position;
    if (ctx_.jauge)
        ctx_.jauge(position);
}

// Every output field is cleared first, so one generator can run more than once. The reader's state
// and cached lists are cleared too, so the first catalogue asked for is loaded afresh.
void GenerateurListe::generer()
{
    adresse_site = adresse_pour_langue(ctx_.langue_courante);
    pied_de_page =
        QStringLiteral(
            "<a href=\"%1\"><font color=\"#FFFFFF\">MxzZuvariru Freeware v.%2</font></a>")
            .arg(html_escape(adresse_site), QLatin1StringView(kVersionTexte));
    lignes_listing.clear();
    noms_tries.clear();
    miniatures_faites = 0;
    if (cds_) {
        cds_->reset_etat();
        cds_->series_bdlst.clear();
        cds_->albums_bdlst.clear();
    }
    jauge(0);
    if (opt_.html)
        entete_html();
    else
        entete_texte();
    // A CD listing takes precedence over the html flag; liste_cds writes both forms itself.
    if (opt_.liste_cds())
        liste_cds();
    else if (opt_.html)
        liste_html();
    else
        liste_texte();
    pied();
    // Read once the whole run is over, so a damaged catalogue met anywhere counts; it is false
    // when no CD folder was given.
    catalogue_invalide = cds_ && cds_->invalide;
}

// Four tab-indented lines framed by two rules of 142 dashes, then an empty line. The profile name
// goes through nom_texte, so bytes that are not UTF-8 show as U+FFFD.
void GenerateurListe::entete_texte()
{
    const QString version = QLatin1StringView(kVersionTexte);
    QStringList& l = lignes_listing;
    l << tirets(142, u'-');
    l << u'\t' + msg_.str_genere + u" MxzZuvariru Freeware v."_s + version;
    l << u'\t' + ctx_.tagline + u" - "_s + adresse_site;
    l << u'\t' + ctx_.date + u" - "_s + ctx_.heure;
    l << u'\t' + ctx_.legende_profils + u" : "_s + nom_texte(ctx_.nom_profil);
    l << tirets(142, u'-');
    l << QString();
}

// Opens html, head and body; body and html stay open until pied closes them. The anchor "menu",
// which every [Menu] link of the listing targets, is set here around the banner.
void GenerateurListe::entete_html()
{
    const QString version = QLatin1StringView(kVersionTexte);
    QStringList& l = lignes_listing;
    l << QStringLiteral("<html>") << QStringLiteral("<head>")
      << QStringLiteral("<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>");
    l << u"<meta name='GENERATOR' content='MxzZuvariru Freeware v."_s + version + u"'>"_s;
    l << QStringLiteral("<title>Norvane... List Generation !</title>");
    l << kStyle << QStringLiteral("</head>");
    l << QStringLiteral(
        "<body background='img/fond.jpg' bgcolor='#FFFFFF' text='#000066' link='#3333CC' "
        "vlink='#3333CC' alink='#3333CC9'>");
    if (opt_.effet_neige)
        l << kNeige;
    l << kSurlignage;
    l << QStringLiteral("<a name=\"menu\"><br><div align=\"center\"><img border=\"0\" "
                        "src=\"img/Banniere.jpg\"></a><br>");
    l << QStringLiteral("<br>");
    l << msg_.str_genere + u" MxzZuvariru Freeware v."_s + version + u"<br>"_s;
    l << u'\t' + ctx_.tagline + u" - "_s + html_escape(adresse_site) + u"<br>"_s;
    l << u'\t' + ctx_.date + u" - "_s + ctx_.heure + u"<br><br>"_s;
}

// An album line with its size: in text, kIndent, the name and "  (<size> <str_mo>)". In HTML it is
// the escaped name without kIndent, which the surrounding tables indent instead.
QString GenerateurListe::ligne_album(const QString& nom, double octets) const
{
    QString line;
    line.reserve(kIndent.size() + nom.size() + 32);
    if (opt_.html) {
        line += html_escape(nom);
    } else {
        line += kIndent;
        line += nom_texte(nom);
    }
    line += u"  ("_s;
    line += format_mo_(octets);
    line += u' ';
    line += msg_.str_mo;
    line += u')';
    return line;
}

// A negative byte count means the size is not known as a number, and the Series' second column,
// already formatted text, is used as it stands.
QString GenerateurListe::taille_serie(const ListItem& serie) const
{
    return serie.octets >= 0 ? texte_mo(serie.octets, msg_.str_mo, ctx_.locale) : serie.sub_item(1);
}

// A record whose locator begins with '>' is listed like a scanned album, with name and size. Other
// records give the name alone in text. In HTML they give a link to their cover under "sauv/<cd>/",
// with the size when show_size is on. With miniatures, the thumbnail "tn_" + cover is shown
// centred above the name. The CD and cover names go through html_url_part, so blanks or '#' in
// them cannot break the link.
QString GenerateurListe::ligne_album_cd(const cd_catalogue::Record& r, const QString& cd) const
{
    const QString nom = CdCatalogues::album_item(r, cd).caption;
    const double octets = double(CdCatalogues::octets(r.size));
    if (r.locator.startsWith(u'>'))
        return ligne_album(nom, octets);
    if (!opt_.html)
        return kIndent + nom_texte(nom);
    const QString taille =
        opt_.show_size ? u"  ("_s + format_mo_(octets) + u' ' + msg_.str_mo + u')' : QString();
    const QString dossier = u"sauv/"_s + html_url_part(cd) + u'/';
    const QString lien = opt_.lien_img_normale
                             ? u"<a href='"_s + dossier + html_url_part(r.cover) + u"'>"_s
                             : QString();
    const QString fin_lien = opt_.lien_img_normale ? QStringLiteral("</a>") : QString();
    if (opt_.miniatures)
        return u"<div align='center'>"_s + lien + u"<img border='0' src='"_s + dossier + u"tn_"_s +
               html_url_part(r.cover) + u"'>"_s + u"<br><font size='-2'>"_s + html_escape(nom) +
               taille + fin_lien + u"</font></div>"_s;
    return lien + html_escape(nom) + taille + fin_lien;
}

void GenerateurListe::lignes_catalogue(const QString& fichier)
{
    // The catalogue is read, and its records split, by the routines that
    // fill the main lists: a damaged file lists here what it lists there.
    if (!cds_)
        return;
    // Loads the file only when it is not the one already loaded; the check relies on
    // series_bdlst's first entry holding the loaded file's name.
    if (cds_->series_bdlst.isEmpty() || cds_->series_bdlst.front() != fichier)
        cds_->Charger_bdlst_tstringlist(fichier);
    // Series names start at index 1, and albums_bdlst[i] holds the records of the Series at
    // series_bdlst[i]. A Series absent from the catalogue, or with no album entry, adds nothing.
    const qsizetype i = cds_->series_bdlst.indexOf(serie_courante, 1);
    if (i < 1 || i >= cds_->albums_bdlst.size())
        return;
    const QString cd = nom_cd_de(fichier);
    for (const cd_catalogue::Record& r : cd_catalogue::records(cds_->albums_bdlst[i]))
        lignes_albums << ligne_album_cd(r, cd);
}

// Splits the sources, reads each in turn into lignes_albums (catalogue or scanned folder) and
// returns the lines sorted, leaving lignes_albums empty. A source that throws loses only the lines
// it had not yet added; earlier sources' lines stay.
QStringList GenerateurListe::lignes_de_la_serie(const QString& sources)
{
    lignes_albums.clear();
    for (const QString& src : separer_sources(sources)) {
        try {
            if (src.endsWith(QStringLiteral(".bdlst"))) {
                lignes_catalogue(src);
            } else {
                const std::vector<ScannedAlbum> albums = ScanAlbums(src, ctx_.scan_options);
                lignes_albums.reserve(lignes_albums.size() + qsizetype(albums.size()));
                for (const ScannedAlbum& a : albums)
                    lignes_albums << ligne_album(a.name, a.bytes);
            }
        } catch (const std::exception&) {
            // A source that fails gives fewer lines.
        }
    }
    QStringList lines = std::exchange(lignes_albums, {});
    trier_lignes(lines);
    return lines;
}

namespace {

// The size and count parts of a Series heading; each is empty when its option is off.
struct PartiesSerie
{
    QString taille;
    QString nombre;
};

// Examples with size "12 Mo" and count "3": both on gives "  (12 Mo - 3 albums )", size only gives
// "  (12 Mo )", and count only gives " (3 albums )". A count of exactly "1" takes un instead of
// plusieurs.
PartiesSerie parties_serie(const ListItem& it, const QString& taille, const ListingOptions& o,
                           const QString& un, const QString& plusieurs, bool html)
{
    PartiesSerie p;
    const QString size = html ? html_escape(taille) : taille;
    const QString count = html ? html_escape(it.sub_item(0)) : it.sub_item(0);
    if (o.show_size)
        p.taille = u"  ("_s + size + (o.show_nb ? QStringLiteral(" - ") : QStringLiteral(" )"));
    if (o.show_nb)
        p.nombre = (o.show_size ? QString() : QStringLiteral(" (")) + count +
                   (it.sub_item(0) == u"1"_s ? un : plusieurs) + QStringLiteral(" )");
    return p;
}

} // namespace

// Lists the Series in ctx_.series order, each heading framed by 96 slashes and followed by its
// albums; series_only leaves one heading line per Series. The gauge moves before each Series'
// albums are read, so four Series show 0, 25, 50 and 75.
void GenerateurListe::liste_texte()
{
    const qsizetype n = ctx_.series.size();
    for (qsizetype i = 0; i < n; ++i) {
        const ListItem& it = ctx_.series[i];
        try {
            serie_courante = it.caption;
            const PartiesSerie p =
                parties_serie(it, taille_serie(it), opt_, u' ' + msg_.str_nb_album, u' ' + msg_.str_nb_albums, false);
            if (!opt_.series_only)
                lignes_listing << QString() << tirets(96, u'/');
            lignes_listing << u"   "_s + nom_texte(it.caption) + p.taille + p.nombre;
            if (!opt_.series_only)
                lignes_listing << tirets(96, u'/');
            jauge(int(i * 100 / n));
            if (!opt_.series_only)
                lignes_listing << lignes_de_la_serie(it.sub_item(2));
        } catch (const std::exception&) {
            // The rest of this Series is dropped; the listing goes on.
        }
    }
}

// A four-column menu table links "#k" to each Series. Then each Series gets its own table with its
// albums in rows of alternating colours. With series_only, one table holds a row per Series and is
// closed by the footer after the loop.
void GenerateurListe::liste_html()
{
    QStringList& l = lignes_listing;
    noms_tries.clear();
    // noms_tries keeps the order of ctx_.series, which the anchors "0", "1" ... follow; the window
    // later passes these names on for copying pictures.
    for (const ListItem& it : ctx_.series)
        noms_tries << it.caption;
    const QString profil = html_escape(ctx_.nom_profil.toLower());
    l << kTable;
    l << QStringLiteral(
        "<td width=\"100%\" colspan=\"4\" bgcolor=\"#CC3333\" background=\"img/red_tray.jpg\">"
        "<p align=\"center\">");
    l << u"<font color=\"#FFFFFF\">"_s + msg_.str_menu_profil + u" &quot;"_s + profil +
             u"&quot;</font></td></tr>"_s;
    const QString ouvre_ligne =
        QStringLiteral("<tr bgcolor=\"#FFE493\" onMouseover=\"ColorOverMenu()\" "
                       "onMouseout=\"ColorAwayMenu('#FFE493')\">"
                       "<td align=\"center\" width=\"4\" >");
    // cellules counts the free cells of the current menu row: the first name opens a row, the next
    // three add cells, and the fifth starts a new row. With six names, the rows hold 4 and 2,
    // cellules ends at 2, and the padding loop adds three pieces.
    int cellules = 4;
    for (qsizetype k = 0; k < noms_tries.size(); ++k) {
        --cellules;
        if (k == 0) {
            // The first row has no cell to close before it. It opens with ouvre_ligne minus its
            // "<tr " (mid(4)), with "<tr  " put back in front.
            l << u"<tr  "_s + ouvre_ligne.mid(4);
        } else if (cellules < 0) {
            l << u"</td></tr>"_s + ouvre_ligne;
            cellules = 3;
        } else {
            l << QStringLiteral("</td><td align=\"center\" width=\"4\" >");
        }
        l << u"<a href=\"#"_s + QString::number(k) + u"\">"_s + html_escape(noms_tries[k]) +
                 u"</a>"_s;
    }
    for (; cellules >= 0; --cellules)
        l << QStringLiteral("<td><td>");
    l << u"</td></tr><tr><td colspan=\"4\" width=\"100%\" Height=\"19\" bgcolor=\"#CC3333\"  "_s
         u"background=\"img/red_tray.jpg\" ><font color=\"#FFFFFF\"><p align=\"center\">"_s +
             pied_de_page + u"</p></font></td></tr></table></div><br><br>&nbsp;<br>"_s;

    // With series_only, this single table collects every Series row; it is closed after the loop.
    if (opt_.series_only) {
        l << kTable;
        l << QStringLiteral(
            "<td colspan=\"2\" width=\"100%\" bgcolor=\"#000080\" background=\"img/blue_tray.jpg\">"
            "<p align=\"center\">");
        l << QString::fromUtf8(
                 "<font color=\"#FFFFFF\"> Liste des séries référencées dans le profil &quot;") +
                 profil +
                 u"&quot; </font> &nbsp; <a href=\"#menu\"><font color=\"#FFFFFF\" size=\"-1\">[Menu]</a>"_s
                 u"</font></td></tr>"_s;
    }
    const qsizetype n = ctx_.series.size();
    for (qsizetype i = 0; i < n; ++i) {
        const ListItem& it = ctx_.series[i];
        jauge(int(i * 100 / n));
        serie_courante = it.caption;
        const PartiesSerie p =
            parties_serie(it, taille_serie(it), opt_, QStringLiteral(" album"), QStringLiteral(" albums"), true);
        const QString nom = html_escape(it.caption);
        // Anchor i matches the menu link "#i". In series_only the anchor wraps the row's text;
        // otherwise it wraps the start of the Series table.
        const QString ancre = u"<a name=\""_s + QString::number(i) + u"\">"_s;
        QString couleur = kC1;
        if (opt_.series_only) {
            l << u"<tr bgcolor=\""_s + couleur + u"\"><td width=20></td><td>"_s;
            l << ancre + nom + p.taille + p.nombre + u" &nbsp; </a></td></tr>"_s;
            continue;
        }
        l << ancre + kTable + u"</a>"_s;
        l << QStringLiteral(
            "<td colspan=\"1\" width=\"100%\" bgcolor=\"#000080\" background=\"img/blue_tray.jpg\">"
            "<p align=\"center\">");
        l << u"<font color=\"#FFFFFF\">"_s + nom + p.taille + p.nombre +
                 u" &nbsp; </font><a href=\"#menu\"><font color=\"#FFFFFF\" size=\"-1\">[Menu]</a></font></td></tr>"_s
                 u"<tr bgcolor=\""_s +
                 couleur + u"\"><div align=\"center\"><td colspan=\"1\">"_s;
        // Colours restart at kC1 for each Series and alternate per album. Each album sits in its
        // own small table behind a 20-pixel indent cell.
        const QStringList lines = lignes_de_la_serie(it.sub_item(2));
        for (qsizetype j = 0; j < lines.size(); ++j) {
            l << u"<table border=\"0\"  cellpadding=\"0\" cellspacing=\"0\" ><tr><td width=20></td><td>"_s +
                     lines[j] + u"</td></tr></table>"_s;
            couleur = autre_couleur(couleur);
            // A new coloured row is opened only between albums, so none is left empty after the
            // last.
            if (j + 1 < lines.size())
                l << u"</td></tr><tr bgcolor=\""_s + couleur +
                         u"\"><div align=\"center\"><td colspan=\"1\">"_s;
        }
        l << QStringLiteral("</td></tr><tr>");
        l << QStringLiteral(
            "<td  colspan=\"1\" width=\"100%\" Height=\"19\" bgcolor=\"#000080\"  "
            "background=\"img/blue_tray.jpg\" ><font color=\"#FFFFFF\"><p align=\"center\"></p>"
            "</td></tr></table></div><br>");
    }
    if (opt_.series_only)
        l << u"<tr><td  colspan=\"2\" width=\"100%\" Height=\"19\" bgcolor=\"#000080\"  "_s
             u"background=\"img/blue_tray.jpg\" ><font color=\"#FFFFFF\"><p align=\"center\">"_s +
                 pied_de_page + u"</p></td></tr></table></div><br>"_s;
}

void GenerateurListe::implementer_series_cd()
{
    // The loaded catalogue merged as into the Series list, into a list of
    // this CD's own: same names matched ignoring case, same counts, same
    // sizes, and Series without a readable record left out.
    QList<ListItem> items;
    cds_->Implementer_series_bdlst(items);
    for (const ListItem& it : std::as_const(items)) {
        series_cd << it.caption;
        // The count column is read back as a number, 0 if it is not numeric. The size column stays
        // text, parsed later by suppr_Mo_int.
        nb_albums_cd << it.sub_item(0).toLongLong();
        tailles_cd << it.sub_item(1);
    }
}

// Counts the files in a CD's picture folder that are neither thumbnails nor have a "tn_" twin yet.
// With a.jpg, tn_a.jpg and b.jpg it gives 1; without a CD folder it gives 0.
int GenerateurListe::miniatures_a_faire(const QString& cd) const
{
    if (!cds_)
        return 0;
    const QString dossier = cds_->folder().images(cd);
    DirCache cache;
    const QByteArray bytes = path_to_fs(dossier);
    const DirCache::Listing& entries = cache.list(bytes);
    std::unordered_set<std::string> names;
    for (const DirCache::Entry& e : entries)
        names.insert(e.name.toStdString());
    int n = 0;
    for (const DirCache::Entry& e : entries)
        if (!e.folder && !e.name.startsWith("tn_") && !names.count("tn_" + e.name.toStdString()))
            ++n;
    return n;
}

// Needs cds_. It makes the thumbnails miniatures_a_faire counts for this CD, each as "tn_" + name
// in the same folder, and adds each success to miniatures_faites. The gauge adds this CD's share
// of the overall total to where it stood: with total 40 and L = 10 the share is 1000 / 40 = 25,
// and step j shows 25 * j / 10 + g0, that is g0 + 0, 2, 5...
void GenerateurListe::faire_miniatures(const QString& cd, int total)
{
    const QString dossier = cds_->folder().images(cd);
    DirCache cache;
    const DirCache::Listing& entries = cache.list(path_to_fs(dossier));
    std::unordered_set<std::string> names;
    for (const DirCache::Entry& e : entries)
        names.insert(e.name.toStdString());
    std::vector<QString> todo;
    for (const DirCache::Entry& e : entries)
        if (!e.folder && !e.name.startsWith("tn_") && !names.count("tn_" + e.name.toStdString()))
            todo.push_back(path_from_fs(e.name));
    const int L = int(todo.size());
    const int g0 = position_jauge_;
    for (int j = 0; j < L; ++j) {
        // Integer arithmetic: a CD holding less than a hundredth of the total gets a share of 0
        // and leaves the gauge where it is.
        if (total > 0 && L > 0)
            jauge((L * 100 / total) * j / L + g0);
        if (creer_miniature(dossier + todo[size_t(j)], dossier + u"tn_"_s + todo[size_t(j)],
                            opt_.lanczos))
            ++miniatures_faites;
    }
}

// Lists the catalogues CdCatalogues' folder reports, sorted. In HTML a menu of CD names comes
// first, then each CD's table of Series, each with its albums, and a summary of Series, albums and
// size. In text the summary is appended to the CD's heading line. Running totals are kept for
// pied.
void GenerateurListe::liste_cds()
{
    QStringList& l = lignes_listing;
    const bool html = opt_.html;
    const bool vignettes = opt_.miniatures && html;
    // Columns of the album tables: six thumbnails per row with miniatures, otherwise one album per
    // row.
    const QString n = vignettes ? QStringLiteral("6") : QStringLiteral("1");
    noms_tries = cds_ ? cds_->folder().catalogues() : QStringList();
    trier_lignes(noms_tries);
    const auto nom_cd = [](const QString& fichier) { return nom_cd_de(fichier); };
    if (html) {
        l << kTable;
        l << QStringLiteral(
            "<td width=\"100%\" bgcolor=\"#CC3333\" background=\"img/red_tray.jpg\">"
            "<p align=\"center\">");
        l << u"<font color=\"#FFFFFF\">"_s + msg_.str_menu_cds_archives + u"</font></td></tr>"_s;
        for (qsizetype k = 0; k < noms_tries.size(); ++k) {
            l << QStringLiteral(
                "<tr bgcolor=\"#FFE493\" onMouseover=\"ColorOverMenu()\" "
                "onMouseout=\"ColorAwayMenu('#FFE493')\"><td><div align=\"center\">");
            l << u"<a href=\"#"_s + QString::number(k) + u"\">"_s +
                     html_escape(nom_cd(noms_tries[k])) + u"</a></div></td></tr>"_s;
        }
        l << u"<tr><td  width=\"100%\" Height=\"19\" bgcolor=\"#CC3333\"  background=\"img/red_tray.jpg\" >"_s
             u"<font color=\"#FFFFFF\"><p align=\"center\">"_s +
                 pied_de_page + u"</font></td></tr></table></div><br><br>&nbsp;<br>"_s;
    }
    total_mo = 0;
    total_albums = 0;
    total_series = 0;
    total_cds = int(noms_tries.size());
    // Thumbnails still to be made over all CDs, counted before any is made. When this is above 0,
    // the gauge follows thumbnail work instead of the CD count.
    int a_faire = 0;
    if (vignettes)
        for (const QString& f : std::as_const(noms_tries))
            a_faire += miniatures_a_faire(nom_cd(f));

    jauge(0);
    const qsizetype count = noms_tries.size();
    for (qsizetype r = 0; r < count; ++r) {
        const QString fichier = noms_tries[r];
        const QString cd = nom_cd(fichier);
        series_cd.clear();
        nb_albums_cd.clear();
        tailles_cd.clear();
        if (a_faire == 0)
            jauge(int(r * 100 / count));
        // Every CD's catalogue is loaded anew. cds_ is present here, since noms_tries is empty
        // without it and the loop does not run.
        cds_->Charger_bdlst_tstringlist(fichier);
        implementer_series_cd();
        if (vignettes)
            faire_miniatures(cd, a_faire);
        QString couleur = kC1;
        qsizetype ligne_cd = -1;
        if (html) {
            l << u"<a name=\""_s + QString::number(r) + u"\">"_s + kTable + u"</a>"_s;
            l << u"<td colspan=\""_s + n +
                     u"\" width=\"100%\" bgcolor=\"#000080\" background=\"img/blue_tray.jpg\"><p align=\"center\">"_s;
            l << u"<font color=\"#FFFFFF\">"_s + html_escape(cd) +
                     u" &nbsp; </font><a href=\"#menu\"><font color=\"#FFFFFF\" size=\"-1\">[Menu]</a></font>"_s
                     u"</td></tr><tr bgcolor=\""_s +
                     couleur + u"\"><td colspan=\""_s + n + u"\">"_s;
        } else {
            l << QString() << tirets(96, u'/');
            // Index of the CD's heading line; the summary is appended to it once the CD's Series
            // are written.
            ligne_cd = l.size();
            l << u"   "_s + nom_texte(cd);
            l << tirets(96, u'/');
        }
        bdlst_courant = fichier;
        // Albums and sizes are summed before any Series is written, so the CD summary and the
        // totals cover every Series even when writing stops early. An unreadable size counts as 0.
        qint64 A = 0;
        double M = 0;
        for (qsizetype t = 0; t < series_cd.size(); ++t) {
            A += nb_albums_cd[t];
            M += suppr_Mo_int(tailles_cd[t], ctx_.locale).value_or(0);
        }
        total_albums += A;
        total_mo += M;
        total_series += series_cd.size();
        try {
            for (qsizetype t = 0; t < series_cd.size(); ++t) {
                QString S;
                if (opt_.show_serie_size)
                    S += tailles_cd[t];
                if (opt_.show_serie_size && opt_.show_nb)
                    S += QStringLiteral(" - ");
                if (opt_.show_nb)
                    S += QString::number(nb_albums_cd[t]) + QStringLiteral(" albums");
                if (html) {
                    l << u"<br><font size=\"+1\"><div align=\"center\">"_s +
                             html_escape(series_cd[t]) +
                             (S.isEmpty() ? QString() : u" ("_s + S + u')') +
                             u"</font></div><br></td></tr><tr bgcolor=\""_s + couleur +
                             u"\"><td colspan=\""_s + n + u"\"><blockquote><table>"_s;
                } else {
                    l << u" + "_s + nom_texte(series_cd[t]) +
                             (S.isEmpty() ? QString() : u" ("_s + S + u')');
                }
                lignes_albums.clear();
                serie_courante = series_cd[t];
                lignes_catalogue(bdlst_courant);
                QStringList lines = std::exchange(lignes_albums, {});
                trier_lignes(lines);
                // With thumbnails, cellules counts the six cells of a row: albums 0 to 5 share the
                // first row, and album 6 starts the next.
                int cellules = 6;
                for (qsizetype j = 0; j < lines.size(); ++j) {
                    if (!html) {
                        l << u' ' + lines[j];
                        continue;
                    }
                    if (vignettes) {
                        --cellules;
                        if (cellules < 0) {
                            l << QStringLiteral("</td></tr><tr><td width=\"130\">");
                            cellules = 5;
                        } else {
                            l << (j == 0 ? QStringLiteral("<tr><td width=\"130\">")
                                         : QStringLiteral("</td><td width=\"130\">"));
                        }
                    } else {
                        l << (j == 0 ? QStringLiteral("</tr><tr><td width=20></td><td>")
                                     : QStringLiteral("</td></tr><tr><td width=20></td><td>"));
                    }
                    l << lines[j];
                }
                // Here colours alternate per Series, not per album.
                couleur = autre_couleur(couleur);
                if (html) {
                    if (t + 1 == series_cd.size()) {
                        if (!vignettes)
                            l << QStringLiteral("</td></tr><tr><td>&nbsp;");
                    } else {
                        l << u"</td></tr><tr><td>&nbsp;</td></tr></table></td></tr><tr bgcolor=\""_s +
                                 couleur + u"\"><td colspan=\""_s + n + u"\">"_s;
                    }
                }
            }
        } catch (const std::exception&) {
            // An inconsistent record drops the rest of this CD's Series.
        }
        QStringList parties;
        // With all three options on, the parts read "3 séries", then the album count grouped as
        // the locale does followed by " albums", then the size with two decimals followed by
        // str_mo, joined by " - ".
        if (opt_.show_cd_ser_nb)
            parties << QString::number(series_cd.size()) + QString::fromUtf8(" séries");
        if (opt_.show_cd_alb_nb)
            parties << format_thousands(A, ctx_.locale) + QStringLiteral(" albums");
        if (opt_.show_cd_size)
            parties << format_two_decimals(M, ctx_.locale) + u' ' + msg_.str_mo;
        const QString Z = parties.join(QStringLiteral(" - "));
        if (html) {
            l << QStringLiteral("</td></tr></table></td></tr><tr>");
            l << u"<td  colspan=\""_s + n +
                     u"\" width=\"100%\" Height=\"19\" bgcolor=\"#000080\"  background=\"img/blue_tray.jpg\" >"_s
                     u"<font color=\"#FFFFFF\"><p align=\"center\">"_s;
            l << Z + u"</font></td></tr></table></div><br><br>"_s;
        } else {
            if (!Z.isEmpty())
                l[ligne_cd] += u" ("_s + Z + u')';
            // A "\n" element, joined with "\n" by the window, leaves blank lines between CDs.
            l << QStringLiteral("\n");
        }
    }
    if (!html)
        l << QStringLiteral("\n");
}

// There are three endings: a totals block for an HTML CD listing with miniatures, the status lines
// centred for other HTML listings, or the status lines between 142-dash rules for text. Both HTML
// endings close the body and html that entete_html opened.
void GenerateurListe::pied()
{
    QStringList& l = lignes_listing;
    if (opt_.html && opt_.liste_cds() && opt_.miniatures) {
        l << QStringLiteral("<br><div align=\"center\">");
        l << msg_.str_totale + u' ' + format_two_decimals(total_mo, ctx_.locale) +
                 u" Mega Octets<br>"_s;
        l << QString::number(total_series) + u' ' + msg_.str_serie + u"<br>"_s;
        l << msg_.str_albums + u' ' + format_thousands(total_albums, ctx_.locale) + u"<br>"_s;
        l << QString::number(total_cds) + u' ' + msg_.str_cds_scannes + u"<br>"_s;
        l << QStringLiteral("</div></body></html>");
        return;
    }
    if (opt_.html) {
        l << QStringLiteral("<br><div align=\"center\">");
        for (const QString& s : ctx_.statut)
            l << u'\t' + s + u"<br>"_s;
        l << QStringLiteral("</div></body></html>");
        return;
    }
    l << tirets(142, u'-');
    for (const QString& s : ctx_.statut)
        l << u'\t' + s;
    l << tirets(142, u'-');
}

} // namespace mxz
