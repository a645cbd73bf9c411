#pragma once
#include "app/window_shell.h"

namespace mxz {

class TVisualisation : public QDialog
{
public:
    explicit TVisualisation(QWidget* parent = nullptr) : QDialog(parent, Qt::Window | Qt::FramelessWindowHint)
    {
        init_window(this, "Visualisation", QString::fromUtf8(""), 800, 600);
    }
};

} // namespace mxz
