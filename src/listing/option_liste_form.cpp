/*
 * Builds the listing options window as a view of an OptionsListe. The box helper creates each
 * button, files it in boutons_ under its Control and routes its clicks to clic. clic hands the
 * click to etat_, whose rules may change several boxes, and afficher then copies every checked and
 * enabled state back onto the widgets. The widgets therefore only mirror etat_, and the listing
 * reads etat_, not the widgets.
 */
#include "listing/option_liste_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mxz {

namespace {

using C = OptionsListe::Control;

} // namespace

Toption_liste::Toption_liste(QWidget* parent) : QDialog(parent, fixed_dialog_flags())
{
    init_window(this, "option_liste", QString::fromUtf8("Options de listage"), 611, 232);
    FormCreate();
}

void Toption_liste::FormCreate()
{
    const auto t = [](const char* s) { return QString::fromUtf8(s); };
    // Check boxes and radio buttons go through one path. The button is stored under its Control so
    // that afficher can reach it. It reports through clicked, which setChecked does not emit, so a
    // redraw never counts as a user click.
    const auto box = [this, t](C c, const char* name, const char* caption, QWidget* parent,
                               bool radio = false) {
        QAbstractButton* b =
            radio ? static_cast<QAbstractButton*>(new QRadioButton(t(caption), parent))
                  : new QCheckBox(t(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        boutons_[c] = b;
        connect(b, &QAbstractButton::clicked, this, [this, c](bool on) { clic(c, on); });
        return b;
    };
    const auto group = [t](const char* name, const char* caption, QWidget* parent) {
        auto* g = new QGroupBox(t(caption), parent);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };
    // Boxes stacked close together, as a dense form of options.
    const auto rows = [](QGroupBox* g) {
        auto* l = new QVBoxLayout(g);
        l->setSpacing(2);
        l->setContentsMargins(8, 2, 8, 4);
        return l;
    };

    QGroupBox* general = group("Goptions", "Options Générales", this);
    auto* lg = rows(general);
    lg->addWidget(box(C::series_only, "series_only", "Afficher seulement les séries", general));
    lg->addWidget(box(C::show_size, "show_size", "Afficher la taille occupée par album", general));
    lg->addWidget(box(C::show_nb, "show_nb", "Indiquer le nombre d'albums par série", general));
    lg->addWidget(box(C::show_serie_size, "show_serie_size", "Afficher la taille occupée par série",
                      general));
    // html and text share the parent general, so Qt's auto-exclusive radio buttons keep them as
    // one choice on screen.
    lg->addWidget(box(C::html, "html", "Format HTML", general, true));
    lg->addWidget(box(C::text, "text", "Format Texte brut", general, true));

    // Ghtml_ is kept as a member because the Ghtml control has no button; afficher enables or
    // greys the whole group instead.
    Ghtml_ = group("Ghtml", "Options relatives au format HTML", this);
    auto* lh = rows(Ghtml_);
    lh->addWidget(box(C::effet_neige, "effet_neige", "Effet Neige", Ghtml_));
    // mini is nested in Ghtml_, so greying the HTML group also greys the thumbnail boxes, whatever
    // their own enabled state.
    QGroupBox* mini =
        group("GMiniatures", "Miniatures (génération assez lente mais définitive)", Ghtml_);
    auto* lm = rows(mini);
    lm->addWidget(box(C::miniatures, "miniatures",
                      "Afficher les miniatures : uniquement les Cds Archivés", mini));
    lm->addWidget(box(C::lanczos, "lanczos", "Redimension de qualité (plus lent)", mini));
    lm->addWidget(box(C::lien_img_normale, "lien_img_normale",
                      "Lien imges en taille normale (10 Mo / Cd -  400 Ko / Cd)", mini));
    lh->addWidget(mini);

    QGroupBox* cds = group("Gcds_archives", "Options relatives aux cds archivés", this);
    auto* lc = rows(cds);
    lc->addWidget(box(C::cd_only, "cd_only", "Afficher uniquement les cds archivés", cds));
    lc->addWidget(box(C::show_cd_size, "show_cd_size", "Afficher la taille occupée par cd", cds));
    lc->addWidget(
        box(C::show_cd_ser_nb, "show_cd_ser_nb", "Afficher le nombre de séries pas cd", cds));
    lc->addWidget(
        box(C::show_cd_alb_nb, "show_cd_alb_nb", "Indiquer le nombre d'albums par cd", cds));

    // The stretch keeps the general boxes at the top when the right column is taller.
    lg->addStretch(1);
    // The general options on the left; the HTML and the archived-CD options
    // stacked on the right.  The window cannot be resized, but takes the
    // room its texts need in any language.
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(Ghtml_);
    right->addWidget(cds);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(general);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (parent())
        setWindowIcon(parentWidget()->windowIcon());
    // Shows the initial states set by the OptionsListe constructor before any click.
    afficher();
}

void Toption_liste::clic(OptionsListe::Control c, bool on)
{
    // The rules run first; every box is then redrawn, because one click may change several.
    etat_.clic(c, on);
    afficher();
}

void Toption_liste::afficher()
{
    // Walks every Control by index below control_count, text included.
    for (int i = 0; i < OptionsListe::control_count; ++i) {
        const auto c = OptionsListe::Control(i);
        // Ghtml has no button, and its boutons_ slot stays null, so only the group's enabled state
        // is shown.
        if (c == C::Ghtml) {
            Ghtml_->setEnabled(etat_.enabled(c));
            continue;
        }
        QAbstractButton* b = boutons_[c];
        // The button's signals are blocked while its state is set, so no connected handler reacts
        // to the redraw.
        const QSignalBlocker block(b);
        b->setChecked(etat_.checked(c));
        b->setEnabled(etat_.enabled(c));
    }
}

} // namespace mxz
