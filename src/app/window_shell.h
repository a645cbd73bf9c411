#pragma once
#include <QDialog>
#include <QString>

namespace mxz {

// Gives a window its name (language files find windows and components by
// name), caption and client size.
inline void init_window(QWidget* w, const char* name, const QString& caption, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setWindowTitle(caption);
    w->resize(width, height);
}

// A modal window with only a close button in its title bar.
inline Qt::WindowFlags fixed_dialog_flags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

} // namespace mxz
