#pragma once
#include "app/window_shell.h"

#include <QColor>
#include <QPointer>

#include <array>

class QColorDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;

namespace mxz {

struct MessageTable;

// What the list preferences act on: the Series list, the album list (whose
// font is the list font), the label over the album list and the main window.
struct CiblesPolice
{
    QWidget* series = nullptr;
    QWidget* albums = nullptr;
    QWidget* fichier = nullptr;
    QWidget* principale = nullptr;
};

// The font and colours window: typeface, size and character set of the main
// window's lists, and the colours of its catalogue part: the six of the
// lists and their title, and the text of the albums read and of those being
// read (held by the album list's palette as its visited-link and link
// colours).  Nothing reaches the main window before "OK".
class TFontDialogue : public QDialog
{
    Q_OBJECT
public:
    explicit TFontDialogue(QWidget* parent = nullptr);

    CiblesPolice cibles;
    const MessageTable* messages = nullptr;

    // --- components ---
    QLabel* Image1 = nullptr; // the background picture
    QLabel* lb_font_title = nullptr;
    QLabel* lb_color_title = nullptr;
    QLineEdit* size = nullptr;
    QSpinBox* SelSize = nullptr;
    QLabel* lb_taille = nullptr;
    QComboBox* cb_charset = nullptr;
    QLabel* lb_charset = nullptr;
    QListWidget* ListFont = nullptr;
    QLabel* lb_font_name = nullptr;
    QLabel* lb_police_selected = nullptr;
    QPushButton* b_cl_txt_serie = nullptr;
    QPushButton* b_cl_txt_album = nullptr;
    QPushButton* b_cl_txt_serie_active = nullptr;
    QPushButton* b_cl_fd_serie = nullptr;
    QPushButton* b_cl_fd_album = nullptr;
    QPushButton* b_cl_fd_serie_active = nullptr;
    QPushButton* b_cl_txt_album_lu = nullptr;
    QPushButton* b_cl_txt_album_en_cours = nullptr;
    QLabel* lb_cl_liste_serie = nullptr;
    QLabel* lb_cl_liste_album = nullptr;
    QLabel* lb_cl_serie_active = nullptr;
    QLabel* lb_cl_fdliste_serie = nullptr;
    QLabel* lb_cl_fdliste_album = nullptr;
    QLabel* lb_cl_fdserie_active = nullptr;
    QLabel* lb_cl_album_lu = nullptr;
    QLabel* lb_cl_album_en_cours = nullptr;
    QColorDialog* ColorDialog = nullptr;
    QPushButton* bAnnuler = nullptr;
    QPushButton* bOk = nullptr;

    // --- handlers ---
    void FormActivate();
    void ListFontClick();
    void SelSizeClick();
    void cb_charsetClick();
    void b_cl_txt_serieClick(QPushButton* button);
    void bOkClick();
    void bAnnulerClick();

    // Spreads a typeface or a character set over every font that follows
    // the list font (the lists, the album title, the main window, the
    // listing window and its text).
    void appliquer_police(const QString& name);
    void appliquer_jeu_caracteres(int value);
    // Applies the window's choices to the main window and closes it.
    void appliquer_preferences();

    // The colour a swatch button shows.
    static QColor couleur(const QPushButton* button);
    static void set_couleur(QPushButton* button, const QColor& c);

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void FormCreate();
    void peindre_fond();
    void remplir_polices();
    // The typeface row the user has selected; Qt gives the list a current
    // row on focus without selecting it, and that row is no choice.
    QListWidgetItem* police_choisie() const;
    QList<QWidget*> widgets_police() const;
    std::array<QPushButton*, 8> boutons() const;
};

} // namespace mxz
