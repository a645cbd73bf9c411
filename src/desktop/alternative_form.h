#pragma once
#include "app/window_shell.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QMenu;
class QPushButton;
class QTreeView;

namespace mxz {

class SortedListModel;
struct MessageTable;

// What the window reads from, and asks of, the main window.
struct HoteAlternatif
{
    QString fichier_reglages;               // [config] alternative is written there
    QString* viewers_alternatifs = nullptr; // the stored "?"-joined list
    QMenu* popup_ouvrir_avec = nullptr;     // the cover's open-with pop-up
    QIcon icone_programme;                  // image 0 of List_icon
    QStringList dossiers_donnees;           // where desktop entries are looked for
    const MessageTable* messages = nullptr;
    // Opens the selected album with a program ("" = the built-in viewer).
    std::function<void(const QString& programme)> lancer_visualisation;
};

// "Sélection de Viewers Alternatifs": the external programs an album can be
// handed to, offered in the cover's open-with pop-up.
class Tmxz_alternative : public QDialog
{
    Q_OBJECT
public:
    explicit Tmxz_alternative(QWidget* parent = nullptr);

    HoteAlternatif hote;

    // --- components ---
    QTreeView* List_soft = nullptr;
    SortedListModel* modele = nullptr; // rows: caption, path; image = index in List_icon
    QList<QIcon> List_icon;
    QPushButton* supprimer = nullptr;
    QPushButton* ajouter = nullptr;
    QPushButton* annuler = nullptr;
    QPushButton* Valider = nullptr;

    // Pending list ("?"-joined, names encoded) and its copy at activation.
    QString liste_viewers;
    QString liste_viewers_sauvee;

    void charger_viewers();
    void ajouter_viewer(const QString& path);
    void extraire_icone(const QString& path);
    void construire_menu_ouvrir_avec();
    void clic_menu_dynamique(int position);
    // The add button after its file dialog; the check and the list update.
    void ajouter_chemin(const QString& path);
    void ajouterClick();
    void supprimerClick();
    void FormActivate();
    void ValiderClick();
    void annulerClick();
    void reject() override;

    // Message boxes (text, caption); unset: a box with an OK button.
    std::function<void(const QString&, const QString&)> informer;
    // The file dialog; unset: the platform's open dialog.
    std::function<QString()> choisir_fichier;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void info(const QString& text, const QString& title);
    int ligne_selectionnee() const;
};

} // namespace mxz
