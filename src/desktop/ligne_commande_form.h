#pragma once
#include "app/window_shell.h"

namespace mxz {

class TLigne_Commande : public QDialog
{
public:
    explicit TLigne_Commande(QWidget* parent = nullptr) : QDialog(parent, fixed_dialog_flags())
    {
        init_window(this, "Ligne_Commande", QString::fromUtf8("Association de fichiers"), 420, 300);
    }
};

} // namespace mxz
