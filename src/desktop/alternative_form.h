#pragma once
#include "app/window_shell.h"

namespace mxz {

class Tmxz_alternative : public QDialog
{
public:
    explicit Tmxz_alternative(QWidget* parent = nullptr) : QDialog(parent, fixed_dialog_flags())
    {
        init_window(this, "mxz_alternative", QString::fromUtf8("Sélection de Viewers Alternatifs"),
                    440, 300);
    }
};

} // namespace mxz
