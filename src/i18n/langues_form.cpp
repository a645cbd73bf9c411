/*
 * Carries a language file's texts onto the program's windows, then writes the windows' current
 * texts back into the file. Composants indexes a window's named children, and Section turns a file
 * key into a window title, a list column caption or a component's text. TLangues sets the order of
 * work: init_langues picks the language from the translate folder, appliquer_langue reads every
 * section into the windows, and ecrire_langue rewrites the file from what the windows now show, so
 * keys the file lacked are filled with the texts in force. The main window's fichier_argument
 * decides, through mode_normal, which extra steps run.
 */
#include "i18n/langues_form.h"

#include "app/main_form.h"
#include "i18n/language_file.h"
#include "i18n/language_files.h"
#include "platform/list_model.h"
#include "platform/name_order.h"
#include "viewer/visualisation_form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace mxz {

namespace {

// The named components of one window, the first of each name in
// breadth-first order.  Windows held by the window (dialogs parented to
// the main window) are other sections' business and are not entered;
// menus, which Qt makes windows of their own, are.
class Composants
{
public:
    // Breadth-first walk over a list that grows while it is read: index i moves forward as
    // children are appended, so no separate queue is needed. A skipped window is never appended,
    // so none of its descendants are seen.
    explicit Composants(QWidget* fenetre)
    {
        if (!fenetre)
            return;
        QList<QObject*> file{fenetre};
        for (qsizetype i = 0; i < file.size(); ++i) {
            for (QObject* c : file[i]->children()) {
                auto* w = qobject_cast<QWidget*>(c);
                if (w && w->isWindow() && !qobject_cast<QMenu*>(w))
                    continue;
                // The first object met with a name keeps it, so a shallower component wins over a
                // deeper namesake; unnamed objects are still walked for their children.
                if (!c->objectName().isEmpty() && !noms_.contains(c->objectName()))
                    noms_.insert(c->objectName(), c);
                file.append(c);
            }
        }
    }
    // Returns null for a name never seen. The stored pointers are only as valid as the window's
    // children, so each user builds its Composants just before use.
    QObject* trouver(const QString& nom) const { return noms_.value(nom); }

private:
    QHash<QString, QObject*> noms_;
};

// "ListSeries_Columns_Items_2" -> the list and column 2.
struct Colonne
{
    SortedListModel* modele = nullptr;
    int colonne = -1;
};

Colonne colonne_de(const Composants& c, const QString& cle)
{
    // For "ListSeries_Columns_Items_2" the last underscore precedes "2", so the column is 2; a
    // suffix that is not a number gives 0.
    const qsizetype sep = cle.lastIndexOf(u'_');
    const QString liste =
        cle.startsWith(u"ListSeries") ? QStringLiteral("ListSeries") : QStringLiteral("ListAlbums");
    auto* vue = qobject_cast<QAbstractItemView*>(c.trouver(liste));
    if (!vue)
        return {};
    // The model is null when the view's model is not a SortedListModel, and callers test for that
    // before use.
    return {qobject_cast<SortedListModel*>(vue->model()), cle.mid(sep + 1).toInt()};
}

// The visible text a key stands for: caption, title, hint or column caption.
std::optional<QString> texte(QObject* o)
{
    // Order matters: QMenu and the button, label and group box types are all widgets, so each is
    // tested before the generic widget tooltip at the end.
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    // An item view's own text is its column 0 header; a view without a model gives an empty text,
    // which still counts as present.
    if (auto* v = qobject_cast<QAbstractItemView*>(o))
        return v->model() ? v->model()->headerData(0, Qt::Horizontal).toString() : QString();
    // A hint shown only at times lies in the "bulle" property.
    if (o->property("bulle").isValid())
        return o->property("bulle").toString();
    if (auto* w = qobject_cast<QWidget*>(o))
        return w->toolTip();
    return std::nullopt;
}

void poser_texte(QObject* o, const QString& t)
{
    if (auto* a = qobject_cast<QAction*>(o))
        a->setText(t);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(t);
    else if (auto* l = qobject_cast<QLabel*>(o))
        l->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(t);
    else if (auto* v = qobject_cast<QAbstractItemView*>(o)) {
        if (auto* model = qobject_cast<SortedListModel*>(v->model()))
            model->set_header(0, t);
    } else if (auto* w = qobject_cast<QWidget*>(o)) {
        // The text always goes into the bulle property, but the tooltip is only replaced when one
        // is set at the moment, so a hint that is currently hidden stays hidden.
        if (w->property("bulle").isValid()) {
            w->setProperty("bulle", t);
            if (w->toolTip().isEmpty())
                return;
        }
        w->setToolTip(t);
    }
}

bool cle_titre(const QString& cle)
{
    return cle == u"Caption" || cle == u"caption";
}

// Reads and writes the texts of one window section.
class Section
{
public:
    // The component index is built here, once, so components added to the window afterwards are
    // not found by this Section.
    Section(const char* nom, QWidget* fenetre)
        : nom_(QString::fromLatin1(nom)), fenetre_(fenetre), c_(fenetre)
    {
    }

    std::optional<QString> lire_texte(const QString& cle) const
    {
        // A window that was not created gives no text, so its whole section is neither applied nor
        // written.
        if (!fenetre_)
            return std::nullopt;
        if (cle_titre(cle))
            return fenetre_->windowTitle();
        if (cle_colonne(cle)) {
            const Colonne col = colonne_de(c_, cle);
            // A column past the model's count reads as absent, so that key is neither applied nor
            // written.
            if (!col.modele || col.colonne >= col.modele->columnCount())
                return std::nullopt;
            return col.modele->headerData(col.colonne, Qt::Horizontal, Qt::DisplayRole).toString();
        }
        QObject* o = c_.trouver(cle);
        return o ? texte(o) : std::nullopt;
    }

    void poser(const QString& cle, const QString& t) const
    {
        if (!fenetre_)
            return;
        if (cle_titre(cle)) {
            fenetre_->setWindowTitle(t);
        } else if (cle_colonne(cle)) {
            const Colonne col = colonne_de(c_, cle);
            if (col.modele)
                col.modele->set_header(col.colonne, t);
        } else if (QObject* o = c_.trouver(cle)) {
            poser_texte(o, t);
        }
    }

    // The component's text, from the file when it holds the key.
    void appliquer(const FichierLangue& f, const QString& cle) const
    {
        // The current text serves as the default, so a key the file lacks leaves the component as
        // it is, and a key with no current text is never set from the file.
        if (auto actuel = lire_texte(cle))
            poser(cle, f.lire(nom_, cle, *actuel));
    }

    const QString& nom() const { return nom_; }
    const Composants& composants() const { return c_; }

private:
    QString nom_;
    QWidget* fenetre_;
    Composants c_;
};

// A removal shifts the next character into position i, and the loop then steps past it, so "&&"
// keeps one "&" and "Co&pier" becomes "Copier".
QString sans_esperluette(QString t)
{
    // "&&" is a real ampersand; a single one marks the accelerator.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == u'&')
            t.remove(i, 1);
    return t;
}

void recopier(const Composants& de, const char* source, const Composants& vers, const char* cible)
{
    QObject* s = de.trouver(QString::fromLatin1(source));
    QObject* c = vers.trouver(QString::fromLatin1(cible));
    if (!s || !c)
        return;
    if (auto t = texte(s))
        poser_texte(c, *t);
}

} // namespace

TLangues::TLangues(TMxz_Viewer& principale, const Fenetres& fenetres, QString translate_folder,
                   QObject* parent)
    : QObject(parent), w_(principale), f_(fenetres), dossier_(std::move(translate_folder))
{
    setObjectName(QStringLiteral("Langues"));
}

QString TLangues::credit_par_defaut()
{
    // Credit shown when the file has no auteur_trad value.
    return QStringLiteral("Norvane");
}

bool TLangues::mode_normal() const
{
    // Rebuilding the Language menu, the series column captions, and the copies between windows all
    // depend on this test of the main window's argument.
    return w_.fichier_argument.startsWith(u' ');
}

QWidget* TLangues::fenetre(const char* section) const
{
    // Maps a section name to the window its keys belong to. An unknown name or a window that was
    // not made gives null, which Section treats as absent.
    const QLatin1StringView s(section);
    if (s == "Mxz_Viewer")
        return &w_;
    if (s == "Visualisation")
        return w_.visualisation;
    if (s == "mxz_alternative")
        return f_.alternative;
    if (s == "FontDialogue")
        return f_.police;
    if (s == "option_liste")
        return f_.options_liste;
    if (s == "Ligne_Commande")
        return f_.ligne_commande;
    if (s == "Scan_Cds")
        return f_.scan_cds;
    if (s == "Liste_bd")
        return f_.liste_bd;
    if (s == "Emplac_mxz")
        return f_.emplac;
    if (s == "Infos")
        return f_.infos;
    if (s == "apropos")
        return f_.apropos;
    return nullptr;
}

void TLangues::init_langues()
{
    // The menu is looked up by its key name, so it must carry the object name Langue1.
    QMenu* menu = w_.menuBar()->findChild<QMenu*>(QStringLiteral("Langue1"));
    const bool normal = mode_normal();
    if (normal && menu) {
        // The clicked item may be among them: it goes once its click is over.
        for (QAction* a : menu->actions()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    }
    // lister_langues returns at least one entry with choisi in range, so the indexing below stays
    // within the lists.
    const ListeLangues l = lister_langues(dossier_, w_.langue_courante);
    // The requested name is replaced by the one stored in the file, so a request that differs only
    // in case takes the file's spelling.
    w_.langue_courante = l.noms[l.choisi];
    appliquer_langue(l.chemins[l.choisi]);
    // Sizes on screen take the unit of the language now in force.
    w_.catalogue().reformater_tailles();
    if (!normal || !menu)
        return;
    const QString courante = ascii_lower(w_.langue_courante);
    static const char* const drapeaux[] = {"english",  "francais",  "deutsch", "espanol",
                                           "italiano", "portugues", "polski"};
    // Items follow the sorted names. When two files share a name, it appears twice, and both items
    // are checked when it is the current language.
    for (const QString& nom : trier_langues(l.noms)) {
        auto* a = new QAction(menu);
        // The item shows the name as typed ("&" is no shortcut mark here)
        // and keeps it whole for its click.
        a->setText(QString(nom).replace(u'&', QStringLiteral("&&")));
        a->setData(nom);
        a->setCheckable(true);
        a->setChecked(ascii_lower(nom) == courante);
        // icone_langue gives 4 to 10 in the order of drapeaux, so "Deutsch" gives 6 and the icon
        // :/icons/drapeau_deutsch.svg.
        if (const int i = icone_langue(nom); i >= 4 && i <= 10)
            a->setIcon(QIcon(
                QStringLiteral(":/icons/drapeau_%1.svg").arg(QLatin1String(drapeaux[i - 4]))));
        // The lambda captures the action itself, which the next init_langues deletes along with
        // the other items; Qt drops the connection with it.
        connect(a, &QAction::triggered, this, [this, a] { clic_menu_lg_dynamique(a); });
        menu->addAction(a);
    }
}

void TLangues::clic_menu_lg_dynamique(QObject* sender)
{
    auto* a = qobject_cast<QAction*>(sender);
    if (!a)
        return;
    // The stored data holds the exact name; the text, with its doubled ampersands, is used only
    // when no data was set. init_langues then reapplies everything and rebuilds the menu.
    w_.langue_courante = a->data().isValid() ? a->data().toString() : a->text();
    init_langues();
}

void TLangues::appliquer_langue(const QString& path)
{
    const bool normal = mode_normal();
    try {
        const FichierLangue f(path);
        const Section principale("Mxz_Viewer", &w_);
        const auto cles_tete = cles_principales_en_tete();
        // Linear search over the head keys, used to keep them out of the later main-window pass.
        const auto est_en_tete = [&](const char* k) {
            for (const char* t : cles_tete)
                if (qstrcmp(t, k) == 0)
                    return true;
            return false;
        };
        // Head keys come first, except Langue1, which is set near the end with its own default.
        for (const char* k : cles_tete)
            if (qstrcmp(k, "Langue1") != 0)
                principale.appliquer(f, QString::fromLatin1(k));
        const Section visu("Visualisation", w_.visualisation);
        // Only the Visualisation entry is used here; the other sections are handled after the
        // messages.
        for (const SectionLangue& s : sections_langue()) {
            if (qstrcmp(s.nom, "Visualisation") == 0)
                for (const char* k : s.cles)
                    visu.appliquer(f, QString::fromLatin1(k));
        }
        // Messages are read before the rest of the main window, each with its French text as
        // default.
        f.lire_messages(w_.messages);
        const std::vector<const char*>& cles_principales = sections_langue().front().cles;
        for (const char* k : cles_principales)
            if (!est_en_tete(k) && !cle_colonne(QString::fromLatin1(k)))
                principale.appliquer(f, QString::fromLatin1(k));
        // Column captions come last among the main keys. In the other mode the series columns keep
        // their captions, and only the album columns change.
        for (const char* k : cles_principales)
            if (cle_colonne(QString::fromLatin1(k)) &&
                (normal || !cle_colonne_series(QString::fromLatin1(k))))
                principale.appliquer(f, QString::fromLatin1(k));
        for (const SectionLangue& s : sections_langue()) {
            if (qstrcmp(s.nom, "Mxz_Viewer") == 0 || qstrcmp(s.nom, "Visualisation") == 0 ||
                qstrcmp(s.nom, "str_values") == 0)
                continue;
            const Section sec(s.nom, fenetre(s.nom));
            for (const char* k : s.cles) {
                // Label14 is not defaulted from the component: it gets the file's value, or an
                // empty text, whatever it showed before.
                if (qstrcmp(k, "Label14") != 0)
                    sec.appliquer(f, QString::fromLatin1(k));
                else
                    sec.poser(QStringLiteral("Label14"), f.lire(u"Infos", u"Label14", QString()));
            }
        }
        // The default "Language" gives the menu a title even when the file lacks the key; the same
        // value starts the credit line below.
        const QString langue1 = f.lire(u"Mxz_Viewer", u"Langue1", QStringLiteral("Language"));
        principale.poser(QStringLiteral("Langue1"), langue1);
        nom_langue_ = f.lire(u"language", u"nom_langue", QStringLiteral("English"));
        version_ = f.lire(u"language", u"version", QStringLiteral("0.1"));
        auteur_trad_ = f.lire(u"language", u"auteur_trad", credit_par_defaut());

        // Texts with no key of their own follow their twins.
        const Composants& cp = principale.composants();
        const Composants cv(w_.visualisation);
        recopier(cp, "Prfrences1", cv, "Prfrences1");
        if (normal) {
            const Composants cl(f_.liste_bd);
            recopier(cl, "Copier1", cl, "Copier2");
            recopier(cl, "Slectionnertout1", cl, "Slectionnertout2");
            // Before the first load there is nothing to recompose: the load
            // writes the panels with the texts just read.
            if (!w_.premier_demarrage)
                w_.maj_taille_nb_total();
            // Status panel 3 gets the resolution message, a space, and the cover size: a 800 by
            // 1200 cover gives "800*1200" after the message. The step is skipped when no cover is
            // loaded.
            if (!w_.image_couverture.isNull())
                w_.catalogue().set_status(3, w_.messages.str_resolution + u' ' +
                                                 QString::number(w_.taille_couverture.width()) +
                                                 u'*' +
                                                 QString::number(w_.taille_couverture.height()));
            const Composants ce(f_.emplac);
            const Composants ca(f_.alternative);
            recopier(ce, "suppr", ca, "supprimer");
            recopier(ce, "Annuler", ca, "annuler");
            static const std::pair<const char*, const char*> bulles[] = {
                {"bRepdreLect", "Reprendrelalecture1"},
                {"bRech", "Rechercherunesrie1"},
                {"bPacks", "Gestiondespacks1"},
                {"bActualChgt", "Sauvegarderlaliste1"},
                {"bProport", "AffichagePhotosProportionnel1"},
                {"bRepRac", "Sriesrpertoiresracines1"},
                {"bSelRep", "Rpertoiredesmxz1"},
                {"ligne_cmde", "Lignedecommande1"},
                {"bScanCds", "Scandecds1"},
                {"bActSer", "Refresh1"},
                {"bActAlb", "ActualisationdesAlbums1"},
                {"bListGener", "ListerlesBds1"},
                {"bAideGen", "Aide1"},
                {"bAideView", "AideduViewer1"},
                {"bLanczos", "Lanczos"},
                {"bFont", "Policedcriture1"},
                {"bAlternative", "ViewersAlternatifs1"},
                {"bOption_liste", "Listecondense1"},
            };
            // A button and its menu item share one action: the hint goes on
            // the action, which its button shows.
            for (const auto& [bouton, item] : bulles)
                if (auto* a = qobject_cast<QAction*>(cp.trouver(QString::fromLatin1(item))))
                    if (cp.trouver(QString::fromLatin1(bouton)))
                        a->setToolTip(sans_esperluette(a->text()));
            // The credit joins the menu title, language name, version and translator, as in
            // "Language - English v.0.1 : " followed by the credit.
            if (auto* credit = qobject_cast<QLabel*>(
                    Composants(f_.infos).trouver(QStringLiteral("lb_language"))))
                credit->setText(langue1 + QStringLiteral(" - ") + nom_langue_ +
                                QStringLiteral(" v.") + version_ + QStringLiteral(" : ") +
                                auteur_trad_);
        }
        recopier(cp, "AideduViewer1", cv, "AideduViewer1");
        recopier(cp, "Lanczos", cv, "Lanczos");
    } catch (...) {
        // This is the only handling; texts applied before the exception stay in place.
        w_.AfficherCheckPoint(false);
    }
    // Runs even after a failure, writing whatever the windows now show.
    ecrire_langue(path);
}

void TLangues::ecrire_langue(const QString& path)
{
    const bool normal = mode_normal();
    // The file is opened afresh rather than reused from the reading, so its writable check sees
    // the file as it is now; a file that may not be written ends the work here.
    FichierLangue f(path);
    if (!f.inscriptible())
        return;
    for (const SectionLangue& s : sections_langue()) {
        if (qstrcmp(s.nom, "str_values") == 0) {
            f.ecrire_messages(w_.messages);
            continue;
        }
        const Section sec(s.nom, fenetre(s.nom));
        for (const char* k : s.cles) {
            const QString cle = QString::fromLatin1(k);
            if (cle == u"Langue1") {
                // Langue1 is always written as "Language" and Label14 as empty, matching the
                // defaults the reading side uses for those two keys.
                f.ecrire(sec.nom(), cle, QStringLiteral("Language"));
            } else if (cle == u"Label14") {
                f.ecrire(sec.nom(), cle, QString());
            } else if (!cle_colonne_series(cle) || normal) {
                if (auto t = sec.lire_texte(cle))
                    f.ecrire(sec.nom(), cle, *t);
            }
        }
    }
    f.enregistrer();
}

void relier_langues(TMxz_Viewer& w, TLangues& langues)
{
    // Both callbacks hold a reference to langues, which must therefore outlive the main window and
    // its viewer's host. Each call reruns the whole language selection and application.
    w.init_langues = [&langues] { langues.init_langues(); };
    if (w.visualisation)
        w.visualisation->hote.appliquer_langue = [&langues] { langues.init_langues(); };
}

} // namespace mxz
