#pragma once
#include "app/window_shell.h"

#include <QMap>

class QCheckBox;
class QLabel;
class QPushButton;

namespace mxz {

class FileAssociations;
struct MessageTable;

// "Association de fichiers": one box per album extension; "Valider" makes
// the program the owner of every ticked extension and gives back every
// unticked one it owns.
class TLigne_Commande : public QDialog
{
    Q_OBJECT
public:
    // `messages` is the program's message table, read when a message shows.
    TLigne_Commande(FileAssociations& associations, const MessageTable& messages,
                    QWidget* parent = nullptr);

    QLabel* lb_title = nullptr;
    QPushButton* Valider = nullptr;
    QPushButton* Annuler = nullptr;
    // The box of an extension ("zip", "cbz", ...).
    QCheckBox* boite(const QString& ext) const { return boites_.value(ext); }

    // Ticks the boxes of the extensions the program owns; runs each time
    // the window opens (not when it comes back from another window).
    void FormActivate();
    void ValiderClick();
    void AnnulerClick();

protected:
    bool event(QEvent* e) override;

private:
    FileAssociations& associations_;
    const MessageTable& messages_;
    QMap<QString, QCheckBox*> boites_;
};

} // namespace mxz
