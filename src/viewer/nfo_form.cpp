/*
 * A borderless dialog of fixed size shows one of three contents, chosen by entree_.mode_nfo: a
 * read-only text view of an NFO file, a two-column list of the album's pages, or a two-column key
 * table. preparer only stores the input. Each showEvent centres the dialog on the parent's window
 * and rebuilds the content through FormActivate, which hides the widgets that mode does not use.
 * Event filters on the child widgets send keys, double clicks and label clicks to small handlers.
 * Escape rejects; Enter or a double click in page-list mode accepts and then calls sauter with the
 * chosen page's position.
 */
#include "viewer/nfo_form.h"

#include "app/window_shell.h"
#include "platform/fs_path.h"
#include "viewer/nfo_content.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace mxz {

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

// Gives the widget a black background in role fond and silver text in role texte, and leaves its
// other palette colours as they were.
void colorer(QWidget* w, QPalette::ColorRole fond, QPalette::ColorRole texte)
{
    QPalette p = w->palette();
    p.setColor(fond, Qt::black);
    p.setColor(texte, kSilver);
    w->setPalette(p);
}

// Both callers use a 13-pixel face: regular for the list, bold for the page-count label.
QFont police_bd(bool gras)
{
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPixelSize(13);
    f.setBold(gras);
    return f;
}

bool touche_entree(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Tnfo::Tnfo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    init_window(this, "nfo", QStringLiteral("nfo"), 545, 250);
    setFixedSize(545, 250);

    nfo_viewer = new QPlainTextEdit(this);
    nfo_viewer->setObjectName(QStringLiteral("nfo_viewer"));
    nfo_viewer->setReadOnly(true);
    nfo_viewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    nfo_viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    nfo_viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    {
        // Box drawings only line up in a fixed-width face.
        QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPixelSize(12);
        // Some monospace faces do not say so to the font database (Noto
        // Sans Mono): then a face that does is taken.
        if (!QFontInfo(f).fixedPitch()) {
            // Takes the first family, in database order, that is both fixed-pitch and smoothly
            // scalable; if none is, the system fixed font is kept as it is.
            for (const QString& family : QFontDatabase::families())
                if (QFontDatabase::isFixedPitch(family) && QFontDatabase::isSmoothlyScalable(family)) {
                    f.setFamily(family);
                    break;
                }
        }
        nfo_viewer->setFont(f);
        QPalette p = nfo_viewer->palette();
        p.setColor(QPalette::Base, Qt::black);
        p.setColor(QPalette::Text, kSilver);
        // The selection stays visible when the box loses the focus.
        for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
            p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
        nfo_viewer->setPalette(p);
    }

    Liste = new QTreeView(this);
    Liste->setObjectName(QStringLiteral("Liste"));
    Liste->setRootIsDecorated(false);
    Liste->setUniformRowHeights(true);
    Liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste->setAllColumnsShowFocus(true);
    Liste->setSortingEnabled(false);
    Liste->header()->setSectionsClickable(false);
    Liste->header()->setSectionsMovable(false);
    Liste->header()->setStretchLastSection(false);
    Liste->setFocusPolicy(Qt::ClickFocus);
    Liste->setFont(police_bd(false));
    colorer(Liste, QPalette::Base, QPalette::Text);
    // Each row has a caption for column 0 and sub-items after it; column 1 shows the first
    // sub-item.
    modele_ = new SortedListModel(2, this);
    Liste->setModel(modele_);

    lb_nb_pl = new QLabel(this);
    lb_nb_pl->setObjectName(QStringLiteral("lb_nb_pl"));
    lb_nb_pl->setFixedHeight(19);
    lb_nb_pl->setAlignment(Qt::AlignCenter);
    lb_nb_pl->setAutoFillBackground(true);
    lb_nb_pl->setFont(police_bd(true));
    colorer(lb_nb_pl, QPalette::Window, QPalette::WindowText);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(0);
    l->addWidget(nfo_viewer, 1);
    l->addWidget(Liste, 1);
    l->addWidget(lb_nb_pl);
    // Both start hidden; each construire_ method then chooses which of the three widgets is
    // visible.
    Liste->hide();
    lb_nb_pl->hide();

    // The tree's mouse events arrive at its viewport, not at the tree itself, so the viewport
    // needs its own filter for double clicks to be seen.
    nfo_viewer->installEventFilter(this);
    Liste->installEventFilter(this);
    Liste->viewport()->installEventFilter(this);
    lb_nb_pl->installEventFilter(this);
}

void Tnfo::preparer(const EntreeNfo& e)
{
    entree_ = e;
}

void Tnfo::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centring comes after the base show, so the geometry used is the dialog's final fixed size.
    centrer();
    FormActivate();
}

void Tnfo::centrer()
{
    // With no parent, the dialog stays where the window system placed it.
    if (!parentWidget())
        return;
    QRect r = geometry();
    r.moveCenter(parentWidget()->window()->geometry().center());
    move(r.topLeft());
}

void Tnfo::FormActivate()
{
    // An unknown mode builds nothing, and the previous content stays on screen.
    Liste->setCursor(Qt::WaitCursor);
    if (entree_.mode_nfo == u"nfo")
        construire_nfo();
    else if (entree_.mode_nfo == u"list")
        construire_liste();
    else if (entree_.mode_nfo == u"aide")
        construire_aide();
    Liste->unsetCursor();
}

void Tnfo::construire_nfo()
{
    nfo_viewer->clear();
    lb_nb_pl->hide();
    Liste->hide();
    nfo_viewer->show();
    nfo_viewer->setFocus();
    nfo_viewer->setPlainText(lire_texte_nfo(entree_.fichier_nfo));
}

void Tnfo::construire_liste()
{
    lb_nb_pl->show();
    Liste->show();
    nfo_viewer->hide();
    modele_->clear();
    // Activating the layout now gives Liste its real width before the column widths are computed
    // from it.
    layout()->activate();

    const LargeursColonnes w = largeurs_liste_pages(Liste->width());
    modele_->set_header(0, entree_.str_page);
    modele_->set_header(1, entree_.str_planches_disponibles);
    Liste->header()->resizeSection(0, w.premiere);
    Liste->header()->resizeSection(1, w.seconde);

    QList<ListItem> items;
    for (const LignePage& p : lignes_liste_pages(entree_.liste_pages, entree_.album_visu))
        // The raw name (second sub-item, not shown) is what the jump looks for.
        items.append({p.numero, {display_name(p.nom), p.nom}});
    modele_->set_items(std::move(items));

    Liste->setFocus();
    // page_affichee counts from 1. For example, page 5 selects row 4 and scrolls it to the top; 0,
    // or a number past the last row, selects nothing.
    const int row = entree_.page_affichee - 1;
    if (row >= 0 && row < modele_->count()) {
        const QModelIndex i = modele_->index(row, 0);
        Liste->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        Liste->scrollTo(i, QAbstractItemView::PositionAtTop);
    }
    // The count comes from liste_pages itself, not from the rows placed in the model.
    lb_nb_pl->setText(QString::number(entree_.liste_pages.size()) + QLatin1String(" planches"));
}

void Tnfo::construire_aide()
{
    lb_nb_pl->hide();
    nfo_viewer->hide();
    Liste->show();
    // There is no page count in help mode, so the label stays hidden.
    modele_->clear();
    layout()->activate();
    Liste->setFocus();

    const LargeursColonnes w = largeurs_aide(Liste->width());
    modele_->set_header(0, QStringLiteral("Touche"));
    modele_->set_header(1, QStringLiteral("Action"));
    Liste->header()->resizeSection(0, w.premiere);
    Liste->header()->resizeSection(1, w.seconde);

    QList<ListItem> items;
    // Each key row has a single sub-item, its action.
    for (const LigneAide& a : table_aide(entree_.langue_courante))
        items.append({a.touche, {a.action}});
    modele_->set_items(std::move(items));
}

void Tnfo::sauter_a_la_selection()
{
    // With nothing selected, the window stays open.
    const QModelIndexList rows = Liste->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // A row's number is its page's position; the name alone could be that
    // of a page in another folder of the album.
    const ListItem& ligne = modele_->item(rows.first().row());
    bool ok = false;
    // A caption of "12" gives position 11. A caption that is not a number, or one outside the page
    // list, falls back to looking up the raw name.
    int position = ligne.caption.toInt(&ok) - 1;
    if (!ok || position < 0 || position >= entree_.liste_pages.size())
        position = position_page(entree_.liste_pages, ligne.sub_item(1));
    // The dialog is closed before the jump is made. If sauter is unset, the dialog only closes.
    accept();
    if (sauter)
        sauter(position);
}

void Tnfo::FormKeyDown(int key)
{
    if (key == Qt::Key_Escape)
        reject();
}

void Tnfo::nfo_viewerKeyDown(int key)
{
    if (key == Qt::Key_Escape)
        reject();
}

void Tnfo::ListeKeyDown(int key)
{
    if (key == Qt::Key_Escape)
        reject();
    else if (touche_entree(key)) {
        // The key table has no page to jump to: Enter only closes it.
        if (entree_.mode_nfo == u"list")
            sauter_a_la_selection();
        else
            reject();
    }
}

void Tnfo::ListeDblClick()
{
    if (entree_.mode_nfo == u"list")
        sauter_a_la_selection();
    else
        reject();
}

void Tnfo::lb_nb_plClick()
{
    reject();
}

void Tnfo::keyPressEvent(QKeyEvent* e)
{
    FormKeyDown(e->key());
    // Escape is kept from the base class, so QDialog's own Escape handling does not reject a
    // second time.
    if (e->key() != Qt::Key_Escape)
        QDialog::keyPressEvent(e);
}

bool Tnfo::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Only Escape is taken from the text view; every other key goes on to it for scrolling and
        // selection.
        if (watched == nfo_viewer && key == Qt::Key_Escape) {
            nfo_viewerKeyDown(key);
            return true;
        }
        // Arrow and page keys are not caught here, so the tree's own navigation still moves the
        // selection.
        if (watched == Liste && (key == Qt::Key_Escape || touche_entree(key))) {
            ListeKeyDown(key);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (watched == Liste->viewport()) {
            ListeDblClick();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == lb_nb_pl &&
            lb_nb_pl->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
            lb_nb_plClick();
            return true;
        }
        break;
    default:
        break;
    }
    // Events not handled above continue on to the watched widget.
    return QDialog::eventFilter(watched, e);
}

} // namespace mxz
