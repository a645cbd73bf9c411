#pragma once
#include "app/window_shell.h"

namespace mxz {

class Tapropos : public QDialog
{
public:
    explicit Tapropos(QWidget* parent = nullptr) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    {
        init_window(this, "apropos", QString::fromUtf8(""), 420, 320);
    }
};

} // namespace mxz
