#include "about/picture_window_form.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace mxz {

PictureWindow::PictureWindow(QWidget* parent, const char* name, int width, int height)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    init_window(this, name, QString(), width, height);
    setFixedSize(width, height);
    setModal(true);
}

QLabel* PictureWindow::label(const char* name, const QString& text, const QColor& colour, int px,
                             int x, int y, int w, bool bold)
{
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Comic Sans MS"));
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->move(x, y);
    if (w > 0) {
        l->setWordWrap(true);
        l->setFixedWidth(w);
    }
    l->adjustSize();
    return l;
}

void PictureWindow::showEvent(QShowEvent* e)
{
    if (QWidget* owner = parentWidget()) {
        const QRect g = owner->window()->frameGeometry();
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(e);
}

void PictureWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    dessiner(p);
}

void PictureWindow::mousePressEvent(QMouseEvent* e)
{
    // Taken here so that the release comes here as well.
    e->accept();
}

void PictureWindow::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    accept();
}

} // namespace mxz
