#pragma once
#include "app/window_shell.h"

class QLabel;
class QVBoxLayout;

namespace mxz {

// A borderless modal window filled by a picture with coloured labels over
// it.  The labels stand one under the other and the window takes the
// height they need, so a translated text longer than the design one still
// shows whole.  It shows centred on the window that owns it, and a click
// anywhere or Esc closes it.
class PictureWindow : public QDialog
{
    Q_OBJECT
public:
    // `width` is the window's width; the labels wrap within it.
    PictureWindow(QWidget* parent, const char* name, int width);

protected:
    // The next label, in the given colour and pixel size, `space` pixels
    // below the previous one.  A label that does not wrap is only as wide as
    // its text (so a link label is clickable on its text only).
    QLabel* label(const char* name, const QString& text, const QColor& colour, int px, int space,
                  bool bold = false, bool wrap = true);
    // Draws the window's picture.
    virtual void dessiner(QPainter& p) = 0;

    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QVBoxLayout* colonne_ = nullptr;
    int largeur_texte_ = 0;
};

} // namespace mxz
