#pragma once
#include "app/window_shell.h"

namespace mxz {

class TListe_bd : public QDialog
{
public:
    explicit TListe_bd(QWidget* parent = nullptr) : QDialog(parent, Qt::Dialog)
    {
        init_window(this, "Liste_bd", QString::fromUtf8("Liste des bds"), 760, 540);
    }
};

} // namespace mxz
