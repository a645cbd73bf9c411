#pragma once
#include "app/window_shell.h"

namespace mxz {

class Tnfo : public QDialog
{
public:
    explicit Tnfo(QWidget* parent = nullptr) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    {
        init_window(this, "nfo", QString::fromUtf8("nfo"), 545, 250);
    }
};

} // namespace mxz
