#pragma once
#include "app/window_shell.h"

class QLabel;

namespace mxz {

// A borderless modal window filled by a picture with coloured labels over
// it.  It shows centred on the window that owns it, and a click anywhere or
// Esc closes it.
class PictureWindow : public QDialog
{
    Q_OBJECT
public:
    PictureWindow(QWidget* parent, const char* name, int width, int height);

protected:
    // A label of the given colour and pixel size at (x, y), wrapped to `w`
    // when w > 0.
    QLabel* label(const char* name, const QString& text, const QColor& colour, int px, int x, int y,
                  int w = 0, bool bold = false);
    // Draws the window's picture.
    virtual void dessiner(QPainter& p) = 0;

    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

} // namespace mxz
