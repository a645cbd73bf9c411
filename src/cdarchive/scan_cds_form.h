#pragma once
#include "app/window_shell.h"

namespace mxz {

class TScan_Cds : public QDialog
{
public:
    explicit TScan_Cds(QWidget* parent = nullptr) : QDialog(parent, fixed_dialog_flags())
    {
        init_window(this, "Scan_Cds", QString::fromUtf8("Scan de Cds"), 490, 181);
    }
};

} // namespace mxz
