#pragma once
#include "app/window_shell.h"

namespace mxz {

class TEmplac_mxz : public QDialog
{
public:
    explicit TEmplac_mxz(QWidget* parent = nullptr) : QDialog(parent, fixed_dialog_flags())
    {
        init_window(this, "Emplac_mxz", QString::fromUtf8("Emplacement des bds"), 688, 303);
    }
};

} // namespace mxz
