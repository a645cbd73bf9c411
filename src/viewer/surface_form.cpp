/*
 * Paints the two widgets of a viewer surface. ImageSurface copies part of a bitmap it only points
 * to, at a place moved by a scroll offset, and fills the rest with the background colour.
 * EtiquetteRotative draws a one-line text upright or turned a quarter turn. Both let mouse presses
 * through to the widget beneath.
 */
#include "viewer/surface_form.h"

#include <QPainter>
#include <QPaintEvent>

namespace mxz {

ImageSurface::ImageSurface(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Tells Qt not to erase the widget before paintEvent; this holds because paintEvent fills or
    // draws every pixel of the asked rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageSurface::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QRect todo = e->rect();
    if (!image_ || image_->isNull()) {
        p.fillRect(todo, fond_);
        return;
    }
    // Example: placed at (10, 0) with an offset of (0, 300), a 400×2000 bitmap has its top-left at
    // (10, -300), showing its rows from 300 down.
    const QRect where(place_ - decalage_, image_->size());
    // Only the background outside the bitmap is filled; the bitmap itself
    // is copied once.
    const QRegion around = QRegion(todo).subtracted(where);
    for (const QRect& r : around)
        p.fillRect(r, fond_);
    const QRect shown = where.intersected(todo);
    // The source rectangle is the visible part moved into the bitmap's own coordinates.
    if (!shown.isEmpty())
        p.drawImage(shown.topLeft(), *image_, shown.translated(-where.topLeft()));
}

EtiquetteRotative::EtiquetteRotative(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::yellow);
    setPalette(pal);
}

void EtiquetteRotative::set_texte(const QString& t)
{
    if (t == texte_)
        return;
    texte_ = t;
    update();
}

void EtiquetteRotative::set_angle(int a)
{
    angle_ = a;
    update();
}

QSize EtiquetteRotative::mesure() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(texte_), fm.height());
}

void EtiquetteRotative::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    if (angle_ == 90) {
        // Reads upwards: the text starts at the bottom.
        p.translate(0, height());
        p.rotate(-90);
    } else if (angle_ == 270) {
        // Reads downwards: the text starts at the top.
        p.translate(width(), 0);
        p.rotate(90);
    }
    // Drawing at the ascent puts the top of the text on the label's edge in the turned
    // coordinates.
    p.drawText(0, fm.ascent(), texte_);
}

} // namespace mxz
