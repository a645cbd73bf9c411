/*
 * Builds the frameless modal dialog shared by the help and about windows. The constructor sets up
 * a fixed-size vertical column, and subclasses fill it by calling label in top-to-bottom order.
 * paintEvent hands a painter to the subclass's dessiner. showEvent centres the box on its owner's
 * window just before it appears. Any click on the window accepts and closes the dialog.
 */
#include "about/picture_window_form.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace mxz {

namespace {

constexpr int kMarge = 24;

} // namespace

// The text width is the window width minus both margins. For example, 440 gives 392.
PictureWindow::PictureWindow(QWidget* parent, const char* name, int width)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), largeur_texte_(width - 2 * kMarge)
{
    init_window(this, name, QString(), width, 0);
    setModal(true);
    colonne_ = new QVBoxLayout(this);
    colonne_->setContentsMargins(kMarge, 14, kMarge, 16);
    colonne_->setSpacing(0);
    // The window is exactly as large as its labels need.
    colonne_->setSizeConstraint(QLayout::SetFixedSize);
}

QLabel* PictureWindow::label(const char* name, const QString& text, const QColor& colour, int px,
                             int space, bool bold, bool wrap)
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
    // The gap is added only between labels, so the first label's space argument is ignored.
    if (colonne_->count() > 0)
        colonne_->addSpacing(space);
    if (wrap) {
        l->setWordWrap(true);
        // A fixed width makes the label break lines at the text width. The column then grows as
        // tall as the wrapped text.
        l->setFixedWidth(largeur_texte_);
        colonne_->addWidget(l);
    } else {
        colonne_->addWidget(l, 0, Qt::AlignLeft);
    }
    return l;
}

void PictureWindow::showEvent(QShowEvent* e)
{
    if (QWidget* owner = parentWidget()) {
        const QRect g = owner->window()->frameGeometry();
        // Centres the box on the owner's top-level window frame. Without an owner, the position is
        // left as it is.
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(e);
}

void PictureWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Antialiasing is set before the subclass draws, so its curves and the burst come out smooth.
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
    // A release anywhere closes the dialog with the Accepted result. Releases that a subclass
    // swallows in an event filter never get here.
    accept();
}

} // namespace mxz
