/*
 * Builds and runs the font and colour settings window over a painted comic-style page. The window
 * holds a typeface list drawn in each face, a size picker, a character-set choice and eight colour
 * swatches. cibles names the widgets the window edits. On each show, FormActivate reads their
 * font, size, colours and stored character set into the controls. appliquer_preferences writes the
 * controls back to them, and to any listing window, before accepting. Each swatch keeps its colour
 * as a property of its button, and the chosen character set is stored as a property of ListFont,
 * from which remplir_polices takes the writing system of the families it lists.
 */
#include "prefs/font_dialogue_form.h"

#include "i18n/message_table.h"
#include "prefs/charsets.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace mxz {

namespace {

// Name of the dynamic property on each swatch button that holds its colour. couleur() reads it and
// set_couleur() writes it.
const char kCouleurProperty[] = "couleur";

// Each row of the typeface list shows its name in its own face, at the
// face's default size.
class FaceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The row's family at the application font's point size. The other attributes come from base,
    // the view's font.
    static QFont face(const QModelIndex& index, const QFont& base)
    {
        QFont f = base;
        f.setFamilies({index.data().toString()});
        f.setPointSizeF(QApplication::font().pointSizeF());
        return f;
    }

    // Each row is as wide as its name in its own face plus 2 pixels, and as tall as that face's
    // line plus 2, so tall faces get tall rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QFontMetrics m(face(index, option.font));
        return QSize(m.horizontalAdvance(index.data().toString()) + 2, m.height() + 2);
    }

    // The row is painted here rather than by the base class so the text can use the row's own
    // face. Selection shows through the palette's highlight colours.
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        p->setFont(face(index, option.font));
        p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        p->drawText(option.rect.adjusted(1, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    index.data().toString());
    }
};

// Every label shares one look: Comic Sans MS at 13 bold pixels for titles and 11 otherwise, white
// text, and a translucent background so the painted page shows through.
QLabel* make_label(QWidget* parent, const char* name, const char* text, bool title = false)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPixelSize(title ? 13 : 11);
    f.setBold(title);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// The background: a night-blue page split in two panels, the typeface half
// ending at `separation`, with a few halftone dots as printed comics have.
QPixmap fond(const QSize& size, qreal ratio, int separation)
{
    // The pixmap is built at size × ratio pixels and tagged with the ratio, so painting uses
    // logical coordinates while the page stays sharp on dense screens.
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(28, 36, 84));
    g.setColorAt(1, QColor(8, 10, 30));
    p.fillRect(QRect(QPoint(), size), g);
    p.setPen(QPen(QColor(242, 169, 59), 2));
    p.setBrush(Qt::NoBrush);
    // Left frame from x 3 to separation - 2. The right frame runs from separation + 1 to 3 pixels
    // short of the right edge.
    p.drawRoundedRect(QRectF(3, 3, separation - 5, size.height() - 6), 6, 6);
    p.drawRoundedRect(QRectF(separation + 1, 3, size.width() - separation - 4, size.height() - 6),
                      6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    // Dots are spaced every 14 pixels, with every other row shifted by 7: the row at y 12 starts
    // at x 6, the row at y 26 at x 13.
    for (int y = 12; y < size.height(); y += 14)
        for (int x = (y / 14) % 2 * 7 + 6; x < size.width(); x += 14)
            p.drawEllipse(QPointF(x, y), 2.2, 2.2);
    return pm;
}

// is_text picks which pair of roles changes, and the other colour argument is ignored. A null
// widget is skipped.
void colorer(QWidget* w, const QColor& text, const QColor& back, bool is_text)
{
    if (!w)
        return;
    QPalette p = w->palette();
    if (is_text) {
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::WindowText, text);
    } else {
        p.setColor(QPalette::Base, back);
        p.setColor(QPalette::Window, back);
    }
    w->setPalette(p);
}

} // namespace

TFontDialogue::TFontDialogue(QWidget* parent) : QDialog(parent, fixed_dialog_flags())
{
    init_window(this, "FontDialogue",
                QString::fromUtf8("Paramètres de la Police d'écriture et des couleurs"), 577, 207);
    if (parent)
        setWindowIcon(parent->windowIcon());
    FormCreate();
}

void TFontDialogue::FormCreate()
{
    // Image1 carries the painted page. It is lowered beneath the other children and ignores the
    // mouse, so it never takes their clicks.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image1->lower();

    lb_font_title = make_label(this, "lb_font_title", "Stye d'écriture du logiciel", true);
    lb_color_title = make_label(this, "lb_color_title", "Couleurs partie Management", true);

    ListFont = new QListWidget(this);
    ListFont->setObjectName(QStringLiteral("ListFont"));
    ListFont->setFixedSize(170, 168);
    ListFont->setItemDelegate(new FaceDelegate(ListFont));
    // The filter gives the list its own Return, Enter and Escape handling; see eventFilter.
    ListFont->installEventFilter(this);
    connect(ListFont, &QListWidget::itemSelectionChanged, this, [this] { ListFontClick(); });

    lb_font_name = make_label(this, "lb_font_name", "Police sélectionnée :");
    lb_police_selected = make_label(this, "lb_police_selected", "");
    lb_police_selected->setFixedWidth(145);

    lb_taille = make_label(this, "lb_taille", "Taille du texte dans les listes");
    // size only shows the value. The narrow SelSize spin box beside it changes it, from 0 to 46.
    size = new QLineEdit(this);
    size->setObjectName(QStringLiteral("size"));
    size->setFixedSize(40, 22);
    size->setReadOnly(true);
    size->setEnabled(false);
    SelSize = new QSpinBox(this);
    SelSize->setObjectName(QStringLiteral("SelSize"));
    SelSize->setRange(0, 46);
    SelSize->setValue(0);
    SelSize->setWrapping(false);
    SelSize->setFixedSize(18, 22);
    connect(SelSize, &QSpinBox::valueChanged, this, [this] { SelSizeClick(); });

    lb_charset = make_label(this, "lb_charset", "Jeu de caractères");
    cb_charset = new QComboBox(this);
    cb_charset->setObjectName(QStringLiteral("cb_charset"));
    cb_charset->setFixedWidth(145);
    for (const JeuCaracteres& j : jeux_caracteres())
        cb_charset->addItem(QString::fromUtf8(j.libelle));
    // No entry is selected at first. An index of -1 at OK leaves every widget's character set
    // untouched.
    cb_charset->setCurrentIndex(-1);
    connect(cb_charset, &QComboBox::activated, this, [this] { cb_charsetClick(); });

    // Each row ties a swatch button and its caption to the member pointers that receive them, so
    // the loop below creates all eight pairs.
    struct Row
    {
        QPushButton** button;
        const char* name;
        QLabel** label;
        const char* label_name;
        const char* text;
    };
    const Row rows[] = {
        {&b_cl_txt_serie, "b_cl_txt_serie", &lb_cl_liste_serie, "lb_cl_liste_serie",
         "Texte liste des séries"},
        {&b_cl_txt_album, "b_cl_txt_album", &lb_cl_liste_album, "lb_cl_liste_album",
         "Texte liste des albums"},
        {&b_cl_txt_serie_active, "b_cl_txt_serie_active", &lb_cl_serie_active, "lb_cl_serie_active",
         "Texte série active (nb d'albums)"},
        {&b_cl_fd_serie, "b_cl_fd_serie", &lb_cl_fdliste_serie, "lb_cl_fdliste_serie",
         "Couleur de fond liste des séries"},
        {&b_cl_fd_album, "b_cl_fd_album", &lb_cl_fdliste_album, "lb_cl_fdliste_album",
         "Couleur de fond liste des albums"},
        {&b_cl_fd_serie_active, "b_cl_fd_serie_active", &lb_cl_fdserie_active,
         "lb_cl_fdserie_active", "Couleur de fond série active (nb d'albums)"},
        {&b_cl_txt_album_lu, "b_cl_txt_album_lu", &lb_cl_album_lu, "lb_cl_album_lu",
         "Texte albums lus"},
        {&b_cl_txt_album_en_cours, "b_cl_txt_album_en_cours", &lb_cl_album_en_cours,
         "lb_cl_album_en_cours", "Texte albums en cours de lecture"},
    };
    auto* couleurs = new QGridLayout;
    couleurs->setHorizontalSpacing(6);
    couleurs->setVerticalSpacing(5);
    int row = 0;
    for (const Row& r : rows) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(r.name));
        b->setFixedSize(26, 18);
        b->setAutoDefault(false);
        // Every swatch starts black until FormActivate reads the real colours. All swatches share
        // one click handler, which is given the button.
        set_couleur(b, Qt::black);
        connect(b, &QPushButton::clicked, this, [this, b] { b_cl_txt_serieClick(b); });
        *r.button = b;
        *r.label = make_label(this, r.label_name, r.text);
        couleurs->addWidget(b, row, 0);
        couleurs->addWidget(*r.label, row, 1);
        ++row;
    }

    ColorDialog = new QColorDialog(this);
    ColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    // One Qt colour dialog, not the platform one, is reused for every swatch.
    ColorDialog->setOption(QColorDialog::DontUseNativeDialog);

    bAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    bAnnuler->setObjectName(QStringLiteral("bAnnuler"));
    bAnnuler->setMinimumWidth(72);
    bAnnuler->setAutoDefault(false);
    connect(bAnnuler, &QPushButton::clicked, this, &TFontDialogue::bAnnulerClick);
    bOk = new QPushButton(QStringLiteral("&OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setMinimumWidth(72);
    // bOk is the default button. The other buttons have autoDefault off, so none of them takes
    // that role when it has focus.
    bOk->setDefault(true);
    connect(bOk, &QPushButton::clicked, this, &TFontDialogue::bOkClick);

    // Typeface half: the list, and beside it the name, size and set.
    auto* reglages = new QVBoxLayout;
    reglages->setSpacing(2);
    reglages->addWidget(lb_font_name);
    reglages->addWidget(lb_police_selected);
    reglages->addSpacing(8);
    reglages->addWidget(lb_taille);
    auto* taille = new QHBoxLayout;
    taille->setSpacing(2);
    taille->addWidget(size);
    taille->addWidget(SelSize);
    taille->addStretch(1);
    reglages->addLayout(taille);
    reglages->addSpacing(8);
    reglages->addWidget(lb_charset);
    reglages->addWidget(cb_charset);
    reglages->addStretch(1);
    auto* police = new QGridLayout;
    police->setHorizontalSpacing(8);
    police->setVerticalSpacing(4);
    police->addWidget(lb_font_title, 0, 0, 1, 2);
    police->addWidget(ListFont, 1, 0);
    police->addLayout(reglages, 1, 1);

    // Colour half: the six swatches, then the two buttons at the bottom right.
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    boutons->addWidget(bAnnuler);
    boutons->addWidget(bOk);
    auto* droite = new QVBoxLayout;
    droite->setSpacing(4);
    droite->addWidget(lb_color_title);
    droite->addLayout(couleurs);
    droite->addStretch(1);
    droite->addLayout(boutons);

    auto* racine = new QHBoxLayout(this);
    racine->setContentsMargins(9, 5, 9, 8);
    racine->setSpacing(16);
    racine->addLayout(police);
    racine->addLayout(droite, 1);
    // As large as the texts need, and no larger: the window has a fixed size.
    racine->setSizeConstraint(QLayout::SetFixedSize);

    // With no set stored on ListFont, jeu_de gives 1, the DEFAULT entry. Its writing system is
    // Any, so every family is listed.
    remplir_polices();
}

// ListFont keeps QListWidget's single selection, so this is the one selected row or null.
QListWidgetItem* TFontDialogue::police_choisie() const
{
    const QList<QListWidgetItem*> selected = ListFont->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void TFontDialogue::remplir_polices()
{
    ListFont->clear();
    // With Cyrillic (204) stored on ListFont, only families supporting Cyrillic are listed.
    ListFont->addItems(QFontDatabase::families(ecriture_jeu(jeu_de(ListFont))));
}

QColor TFontDialogue::couleur(const QPushButton* button)
{
    return button->property(kCouleurProperty).value<QColor>();
}

void TFontDialogue::set_couleur(QPushButton* button, const QColor& c)
{
    button->setProperty(kCouleurProperty, c);
    // The swatch is framed in gray so light colours stay visible on the button.
    QPixmap swatch(18, 12);
    swatch.fill(c);
    {
        QPainter p(&swatch);
        p.setPen(Qt::gray);
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    }
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

// The eight swatch buttons, in the same order as the rows table in FormCreate.
std::array<QPushButton*, 8> TFontDialogue::boutons() const
{
    return {b_cl_txt_serie, b_cl_txt_album, b_cl_txt_serie_active, b_cl_fd_serie,
            b_cl_fd_album,  b_cl_fd_serie_active, b_cl_txt_album_lu, b_cl_txt_album_en_cours};
}

void TFontDialogue::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The halves may have moved with a new language.
    peindre_fond();
    // FormActivate runs on every show, so the controls start from the targets' current state, not
    // from a choice made and cancelled earlier.
    FormActivate();
}

void TFontDialogue::FormActivate()
{
    if (!cibles.albums)
        return;
    const QFont list_font = cibles.albums->font();
    // pointSize() is -1 for a font sized in pixels, and the clamp turns that into 0. It also keeps
    // large sizes in the spin box range, so 52 becomes 46.
    const int pt = std::clamp(list_font.pointSize(), 0, 46);
    size->setText(QString::number(pt));
    SelSize->setValue(pt);
    if (QListWidgetItem* it = police_choisie())
        lb_police_selected->setText(it->text());

    // A missing target shows black rather than leaving the swatch as it was.
    const auto text_of = [](QWidget* w) {
        return w ? w->palette().color(QPalette::Text) : QColor(Qt::black);
    };
    const auto back_of = [](QWidget* w, QPalette::ColorRole role) {
        return w ? w->palette().color(role) : QColor(Qt::black);
    };
    set_couleur(b_cl_txt_serie, text_of(cibles.series));
    set_couleur(b_cl_txt_album, text_of(cibles.albums));
    // The active-series colours come from the file label's WindowText and Window roles, not from
    // Text and Base.
    set_couleur(b_cl_txt_serie_active, cibles.fichier
                                           ? cibles.fichier->palette().color(QPalette::WindowText)
                                           : QColor(Qt::black));
    set_couleur(b_cl_fd_serie, back_of(cibles.series, QPalette::Base));
    set_couleur(b_cl_fd_album, back_of(cibles.albums, QPalette::Base));
    set_couleur(b_cl_fd_serie_active, back_of(cibles.fichier, QPalette::Window));
    // The read and in-progress album colours live in the albums list's LinkVisited and Link roles.
    set_couleur(b_cl_txt_album_lu, back_of(cibles.albums, QPalette::LinkVisited));
    set_couleur(b_cl_txt_album_en_cours, back_of(cibles.albums, QPalette::Link));

    // When the stored value is not in the table, the combo keeps its previous choice.
    if (const int i = index_jeu(jeu_de(cibles.albums)); i >= 0)
        cb_charset->setCurrentIndex(i);
    // A face missing here (a design face such as "Comic Sans MS") is shown
    // through the family it resolves to; that row stands for it.
    for (const QString& face : {list_font.family(), QFontInfo(list_font).family()}) {
        // Tried in order: the requested family, then the family Qt resolved it to. The first row
        // found becomes current, which also selects it.
        const QList<QListWidgetItem*> found = ListFont->findItems(face, Qt::MatchExactly);
        if (!found.isEmpty()) {
            ListFont->setCurrentItem(found.front());
            break;
        }
    }
}

void TFontDialogue::ListFontClick()
{
    if (QListWidgetItem* it = police_choisie())
        lb_police_selected->setText(it->text());
}

void TFontDialogue::SelSizeClick()
{
    size->setText(QString::number(SelSize->value()));
}

void TFontDialogue::cb_charsetClick()
{
    // Refilling clears the list, so the selected name is kept first and selected again if the new
    // set still offers it.
    const QString remembered =
        police_choisie() ? police_choisie()->text() : QString();
    // The chosen set is stored on ListFont itself, where remplir_polices reads it.
    set_jeu(ListFont, valeur_jeu(cb_charset->currentIndex()));
    remplir_polices();
    const QList<QListWidgetItem*> found = ListFont->findItems(remembered, Qt::MatchExactly);
    if (!remembered.isEmpty() && !found.isEmpty())
        ListFont->setCurrentItem(found.front());
}

void TFontDialogue::b_cl_txt_serieClick(QPushButton* button)
{
    // The dialog opens on the swatch's colour, and only an accepted choice changes the swatch.
    // Nothing reaches the targets until OK.
    ColorDialog->setCurrentColor(couleur(button));
    if (ColorDialog->exec() == QDialog::Accepted)
        set_couleur(button, ColorDialog->selectedColor());
}

void TFontDialogue::bOkClick()
{
    // A selected row is required. The error title comes from messages when it is set, otherwise
    // "Erreur".
    if (!police_choisie()) {
        QMessageBox::critical(this, messages ? messages->str_erreur : QStringLiteral("Erreur"),
                              QString::fromUtf8("Vous devez sélectionner une police d'écriture"));
        return;
    }
    appliquer_preferences();
}

void TFontDialogue::bAnnulerClick()
{
    reject();
}

QList<QWidget*> TFontDialogue::widgets_police() const
{
    QList<QWidget*> out;
    for (QWidget* w : {cibles.albums, cibles.series, cibles.fichier, cibles.principale})
        if (w)
            out << w;
    // The listing window and its text follow the list font too.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"Liste_bd") {
            out << top;
            if (auto* edit = top->findChild<QWidget*>(QStringLiteral("Edit_Liste")))
                out << edit;
        }
    return out;
}

void TFontDialogue::appliquer_police(const QString& name)
{
    if (name.isEmpty())
        return;
    // Only the family changes; each widget's size and other font attributes stay.
    for (QWidget* w : widgets_police()) {
        QFont f = w->font();
        f.setFamilies({name});
        w->setFont(f);
    }
}

void TFontDialogue::appliquer_jeu_caracteres(int value)
{
    for (QWidget* w : widgets_police())
        set_jeu(w, value);
}

void TFontDialogue::appliquer_preferences()
{
    // Text roles and background roles take two calls per widget. colorer rereads the palette each
    // time, so the second call keeps what the first set.
    colorer(cibles.series, couleur(b_cl_txt_serie), {}, true);
    colorer(cibles.albums, couleur(b_cl_txt_album), {}, true);
    colorer(cibles.fichier, couleur(b_cl_txt_serie_active), {}, true);
    colorer(cibles.series, {}, couleur(b_cl_fd_serie), false);
    colorer(cibles.albums, {}, couleur(b_cl_fd_album), false);
    colorer(cibles.fichier, {}, couleur(b_cl_fd_serie_active), false);
    if (cibles.albums) {
        QPalette p = cibles.albums->palette();
        p.setColor(QPalette::LinkVisited, couleur(b_cl_txt_album_lu));
        p.setColor(QPalette::Link, couleur(b_cl_txt_album_en_cours));
        cibles.albums->setPalette(p);
    }

    // The size is read from size, not SelSize. Text that is not a number gives 0.
    const int n = std::clamp(size->text().toInt(), 0, 46);
    // A size of 0 is the typeface's default height.
    const auto taille = [](QWidget* w, int pt) {
        if (!w)
            return;
        QFont f = w->font();
        f.setPointSize(pt > 0 ? pt : QApplication::font().pointSize());
        w->setFont(f);
    };
    // Traced: with 10, fichier gets 13 points while albums and series get 10. With 0, albums and
    // series take the application font's size and fichier gets 3.
    taille(cibles.fichier, n + 3);
    taille(cibles.albums, n);
    taille(cibles.series, n);

    // With no entry matching, the list font keeps its character set.
    if (cb_charset->currentIndex() >= 0)
        appliquer_jeu_caracteres(valeur_jeu(cb_charset->currentIndex()));
    // The row that stands for the current face keeps the face's own name.
    if (QListWidgetItem* it = police_choisie()) {
        const QFont actuelle = cibles.albums ? cibles.albums->font() : QFont();
        // If the row is the resolved family of the albums' current font (say, a requested Comic
        // Sans MS shown through another family), the requested name is applied again. Otherwise
        // the row's text is applied.
        appliquer_police(cibles.albums && it->text() == QFontInfo(actuelle).family()
                             ? actuelle.family()
                             : it->text());
    }
    accept();
}

bool TFontDialogue::eventFilter(QObject* watched, QEvent* e)
{
    // Return or Enter in the list applies the settings and closes without going through bOkClick,
    // and Escape cancels. Returning true keeps the key from the list and from the dialog's own key
    // handling.
    if (watched == ListFont && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            appliquer_preferences();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TFontDialogue::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The page is drawn for one size, so a new size needs a new page.
    peindre_fond();
}

void TFontDialogue::peindre_fond()
{
    Image1->setGeometry(rect());
    // The panels split 8 pixels left of the colour title, so the split follows the layout: a title
    // at x 220 puts it at 212.
    Image1->setPixmap(fond(rect().size(), devicePixelRatioF(), lb_color_title->x() - 8));
}

} // namespace mxz
