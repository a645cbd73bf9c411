#pragma once
#include "app/window_shell.h"

namespace mxz {

class Toption_liste : public QDialog
{
public:
    explicit Toption_liste(QWidget* parent = nullptr) : QDialog(parent, fixed_dialog_flags())
    {
        init_window(this, "option_liste", QString::fromUtf8("Options de listage"), 611, 232);
    }
};

} // namespace mxz
