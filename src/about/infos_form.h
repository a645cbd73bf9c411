#pragma once
#include "app/window_shell.h"

namespace mxz {

class TInfos : public QDialog
{
public:
    explicit TInfos(QWidget* parent = nullptr) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    {
        init_window(this, "Infos", QString::fromUtf8(""), 420, 320);
    }
};

} // namespace mxz
