#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QMenu;
class QWidget;

namespace mxz {

class TMxz_Viewer;

// The language cycle of the program's windows: lists the language files,
// puts one file's texts into every window (each key of a window's section
// names one of its components), writes every text back into that file so it
// always holds the complete key set, and builds the Language menu.
class TLangues : public QObject
{
    Q_OBJECT
public:
    // The windows in section order: Mxz_Viewer, mxz_alternative,
    // FontDialogue, option_liste, Ligne_Commande, Scan_Cds, Visualisation,
    // Liste_bd, Emplac_mxz, Infos, apropos (str_values is the main window's
    // message table).  A null window is skipped.
    struct Fenetres
    {
        QWidget* alternative = nullptr;
        QWidget* police = nullptr;
        QWidget* options_liste = nullptr;
        QWidget* ligne_commande = nullptr;
        QWidget* scan_cds = nullptr;
        QWidget* liste_bd = nullptr;
        QWidget* emplac = nullptr;
        QWidget* infos = nullptr;
        QWidget* apropos = nullptr;
    };

    TLangues(TMxz_Viewer& principale, const Fenetres& fenetres, QString translate_folder,
             QObject* parent = nullptr);

    void init_langues();
    void appliquer_langue(const QString& path);
    void ecrire_langue(const QString& path);
    void clic_menu_lg_dynamique(QObject* sender);

    // [language] values of the language applied last.
    const QString& nom_langue() const { return nom_langue_; }
    const QString& version() const { return version_; }
    const QString& auteur_trad() const { return auteur_trad_; }

    static QString credit_par_defaut();

private:
    bool mode_normal() const;
    QWidget* fenetre(const char* section) const;

    TMxz_Viewer& w_;
    Fenetres f_;
    QString dossier_;
    QString nom_langue_;
    QString version_;
    QString auteur_trad_;
};

// Binds the language cycle to the main window's start-up, to the viewer's
// activation in a start with a file, and to the Language menu.
void relier_langues(TMxz_Viewer& w, TLangues& langues);

} // namespace mxz
