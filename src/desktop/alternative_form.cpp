/*
 * Builds the window that lists external viewer programs, adds and removes them, and keeps the
 * cover's open-with pop-up in step with that list. The pending list lives in liste_viewers as a
 * "?"-joined string of encoded paths. The model holds one row per program, with its caption, its
 * path and an index into List_icon. The host (hote) supplies the stored list, the settings file,
 * the pop-up and the launch callback. charger_viewers fills the rows from the host, FormActivate
 * keeps a copy of the stored list, ValiderClick writes the pending list to the settings file and
 * to the host, and reject puts the copy back.
 */
#include "desktop/alternative_form.h"

#include "desktop/viewer_programs.h"
#include "i18n/message_table.h"
#include "platform/ini_file.h"
#include "platform/joined_list.h"
#include "platform/list_model.h"
#include "platform/name_codec.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace mxz {

Tmxz_alternative::Tmxz_alternative(QWidget* parent) : QDialog(parent, fixed_dialog_flags())
{
    init_window(this, "mxz_alternative", QStringLiteral("Sélection de Viewers Alternatifs"), 440,
                300);
    if (parent)
        setWindowIcon(parent->windowIcon());
    auto* v = new QVBoxLayout(this);
    modele = new SortedListModel(1, this);
    modele->set_header(0, QStringLiteral("Applications"));
    List_soft = new QTreeView(this);
    List_soft->setObjectName(QStringLiteral("List_soft"));
    List_soft->setModel(modele);
    List_soft->setRootIsDecorated(false);
    List_soft->setSelectionBehavior(QAbstractItemView::SelectRows);
    List_soft->setSelectionMode(QAbstractItemView::SingleSelection);
    List_soft->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List_soft->header()->setSectionsClickable(false);
    List_soft->setColumnWidth(0, 300);
    List_soft->setIconSize(QSize(16, 16));
    v->addWidget(List_soft);
    auto* buttons = new QHBoxLayout;
    // Creates each button with its object name and appends it to the row, so the order of these
    // calls is the order on screen.
    const auto button = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(supprimer, "supprimer", QStringLiteral("Supprimer"));
    button(ajouter, "ajouter", QStringLiteral("Ajouter"));
    buttons->addStretch(1);
    button(annuler, "annuler", QStringLiteral("Annuler"));
    button(Valider, "Valider", QStringLiteral("Valider"));
    // Enter is "Valider", never the first button of the row ("Supprimer").
    for (QPushButton* b : {supprimer, ajouter, annuler})
        b->setAutoDefault(false);
    Valider->setDefault(true);
    v->addLayout(buttons);
    // A window of fixed size, as large as the list and its buttons need.
    List_soft->setMinimumSize(418, 250);
    v->setSizeConstraint(QLayout::SetFixedSize);
    connect(supprimer, &QPushButton::clicked, this, &Tmxz_alternative::supprimerClick);
    connect(ajouter, &QPushButton::clicked, this, &Tmxz_alternative::ajouterClick);
    connect(annuler, &QPushButton::clicked, this, &Tmxz_alternative::annulerClick);
    connect(Valider, &QPushButton::clicked, this, &Tmxz_alternative::ValiderClick);
}

bool Tmxz_alternative::event(QEvent* e)
{
    // The copy is taken as soon as the window shows, whenever the desktop
    // activates it.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        FormActivate();
    return QDialog::event(e);
}

void Tmxz_alternative::paintEvent(QPaintEvent*)
{
    // The background: a dark page with a strip of film frames along the top
    // edge, for programs that show pictures.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(40, 44, 58));
    g.setColorAt(1, QColor(12, 14, 22));
    p.fillRect(rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    // The frames are 10 by 5 pixels, placed at x = 6, 24, 42 and on while x stays inside the
    // width.
    for (int x = 6; x < width(); x += 18)
        p.drawRoundedRect(QRectF(x, 2, 10, 5), 1.5, 1.5);
}

void Tmxz_alternative::info(const QString& text, const QString& title)
{
    // A caller-set informer replaces every message box of this window.
    if (informer)
        informer(text, title);
    else
        QMessageBox::information(this, title, text);
}

void Tmxz_alternative::charger_viewers()
{
    // Image 0 of List_icon is always the program's own icon, used by the pop-up's first item; it
    // is added once, before any viewer's icon.
    if (List_icon.isEmpty())
        List_icon.append(hote.icone_programme);
    // A host without a stored list starts from an empty one, which adds no rows.
    liste_viewers = hote.viewers_alternatifs ? *hote.viewers_alternatifs : QString();
    for (const QString& entry : separer_liste(liste_viewers))
        ajouter_viewer(decoder_nom(entry));
}

void Tmxz_alternative::ajouter_viewer(const QString& path)
{
    // The same path is refused with a message, so each path has one row at most.
    for (const ListItem& it : modele->items())
        if (it.sub_item(0) == path) {
            info(QStringLiteral("Vous avez déjà entré ce logiciel dans la liste"),
                 QStringLiteral("Info"));
            return;
        }
    if (List_icon.isEmpty())
        List_icon.append(hote.icone_programme);
    // The icon is appended before the row is made, so the row's image is the last index. With the
    // program icon and two viewers, a third viewer gets image 3. Icons of removed rows stay, so
    // earlier indices remain valid.
    extraire_icone(path);
    ListItem it;
    it.caption = legende_viewer(path);
    it.set_sub_item(0, path);
    it.image = int(List_icon.size()) - 1;
    // The whole icon list is handed to the model again after each append.
    modele->set_icons(List_icon);
    modele->add_item(it);
    construire_menu_ouvrir_avec();
}

void Tmxz_alternative::extraire_icone(const QString& path)
{
    List_icon.append(QIcon(QPixmap::fromImage(mxz::extraire_icone(path, hote.dossiers_donnees))));
}

void Tmxz_alternative::construire_menu_ouvrir_avec()
{
    QMenu* menu = hote.popup_ouvrir_avec;
    if (!menu)
        return;
    // The pop-up is rebuilt from scratch after every add or removal.
    menu->clear();
    // Positions follow the pop-up's layout: 0 is the built-in viewer, 1 the separator, and row r
    // of the list is position r + 2.
    const auto item = [&](const QString& caption, int image, int position) {
        // "&" is shown as typed: the pop-up adds no accelerators.
        QAction* a = menu->addAction(QString(caption).replace(u'&', QStringLiteral("&&")));
        // An index outside List_icon leaves the item without an icon.
        if (image >= 0 && image < List_icon.size())
            a->setIcon(List_icon[image]);
        connect(a, &QAction::triggered, this, [this, position] { clic_menu_dynamique(position); });
    };
    item(QStringLiteral("Mxz Zuvariru"), 0, 0);
    // With no viewers the pop-up holds only the built-in item, with no separator.
    if (modele->count() == 0)
        return;
    menu->addSeparator();
    for (int row = 0; row < modele->count(); ++row)
        item(modele->item(row).caption, modele->item(row).image, row + 2);
}

void Tmxz_alternative::clic_menu_dynamique(int position)
{
    QString programme;
    // For example, position 3 maps to row 1. Positions below 2, past the rows, or on a row
    // captioned like the built-in item launch with an empty program, that is, with the built-in
    // viewer.
    const int row = position - 2;
    if (position >= 2 && row < modele->count() && modele->item(row).caption != u"Mxz Zuvariru")
        programme = modele->item(row).sub_item(0);
    if (hote.lancer_visualisation)
        hote.lancer_visualisation(programme);
}

void Tmxz_alternative::ajouterClick()
{
    // A chooser set by the caller replaces the file dialog; an empty path (a cancelled choice)
    // adds nothing.
    const QString path =
        choisir_fichier ? choisir_fichier()
                        : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("Fichier Exécutable (*)"));
    if (!path.isEmpty())
        ajouter_chemin(path);
}

void Tmxz_alternative::ajouter_chemin(const QString& path)
{
    if (!est_executable(path)) {
        info(QStringLiteral("Vous ne pouvez sélectionner que des fichiers exécutables"),
             QStringLiteral("Info"));
        return;
    }
    const QString encoded = encoder_nom(path);
    // Duplicates are found on the encoded form, since that is what the pending list stores.
    if (separer_liste(liste_viewers).contains(encoded)) {
        info(path, QStringLiteral("Répertoire déjà sélectionné"));
        return;
    }
    // The first entry goes in without a separator: adding encoded b to "a" gives "a?b".
    liste_viewers += liste_viewers.isEmpty() ? encoded : u'?' + encoded;
    ajouter_viewer(path);
}

int Tmxz_alternative::ligne_selectionnee() const
{
    // The list allows one selection at most; -1 means none.
    const QModelIndexList rows = List_soft->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void Tmxz_alternative::supprimerClick()
{
    const int row = ligne_selectionnee();
    if (row < 0)
        return;
    const QString path = modele->item(row).sub_item(0);
    const QString caption = modele->item(row).caption;
    QStringList entries = separer_liste(liste_viewers);
    const qsizetype at = entries.indexOf(encoder_nom(path));
    // A row whose encoded path is not in the pending list is left as it is.
    if (at < 0)
        return;
    entries.removeAt(at);
    modele->remove_row(row);
    construire_menu_ouvrir_avec();
    info(caption,
         hote.messages ? hote.messages->str_chemin : QStringLiteral("Chemin enlevé de la liste"));
    // The pending list is rebuilt from the remaining entries, so the "?" separators stay right.
    liste_viewers = joindre_liste(entries);
}

void Tmxz_alternative::FormActivate()
{
    // This copy is what reject restores; it is retaken on every show and activation.
    liste_viewers_sauvee = hote.viewers_alternatifs ? *hote.viewers_alternatifs : QString();
}

void Tmxz_alternative::ValiderClick()
{
    IniFile ini(hote.fichier_reglages);
    ini.write_string(u"config", u"alternative", liste_viewers);
    // A failed save is reported with the host's message texts, or the defaults when there are
    // none. The host's list is still updated and the window still accepted.
    if (!ini.save()) {
        const MessageTable defaut;
        const MessageTable& m = hote.messages ? *hote.messages : defaut;
        QMessageBox::critical(this, m.str_erreur, m.str_ini_impossible);
    }
    if (hote.viewers_alternatifs)
        *hote.viewers_alternatifs = liste_viewers;
    accept();
}

void Tmxz_alternative::annulerClick()
{
    reject();
}

void Tmxz_alternative::reject()
{
    // Esc and the title bar's close button cancel as "Annuler" does, so a
    // later "Valider" never stores what was given up here.
    liste_viewers = liste_viewers_sauvee;
    QDialog::reject();
}

} // namespace mxz
