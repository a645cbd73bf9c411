#pragma once
#include "app/window_shell.h"

namespace mxz {

class TFontDialogue : public QDialog
{
public:
    explicit TFontDialogue(QWidget* parent = nullptr) : QDialog(parent, fixed_dialog_flags())
    {
        init_window(this, "FontDialogue", QString::fromUtf8("Paramètres de la Police d'écriture et des couleurs"), 577, 207);
    }
};

} // namespace mxz
