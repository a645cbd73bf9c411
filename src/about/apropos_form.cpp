/*
 * Builds the help window and paints its picture. The constructor adds eight labels through
 * PictureWindow::label, and the order of the calls is the order on screen. Each label's last
 * number is the gap in pixels above it. dessiner runs on every paint and reads the labels'
 * laid-out geometry, so the frames it draws follow the text even when a translation makes a label
 * taller.
 */
#include "about/apropos_form.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace mxz {

namespace {

// Turns a UTF-8 source literal into a QString so the accented French text keeps its characters.
const auto t = [](const char* s) { return QString::fromUtf8(s); };

} // namespace

// 440 is the window's width. The labels wrap at 440 minus both margins.
Tapropos::Tapropos(QWidget* parent) : PictureWindow(parent, "apropos", 440)
{
    const QColor gold(255, 214, 90), white(Qt::white), sky(150, 210, 255), lime(150, 240, 150);
    Label1 = label("Label1", t("Aide de Mxz Zuvariru"), gold, 18, 0, true);
    Label2 = label("Label2",
                   t("Chaque dossier qui contient des albums forme une série : le nom "
                     "du dossier est le nom de la série."),
                   white, 12, 16);
    Label3 = label("Label3",
                   t("Un album est une archive (zip, cbz, rar, cbr, ace, cba), un "
                     "fichier pdf ou un dossier d'images."),
                   white, 12, 10);
    Label4 = label("Label4",
                   t("Un dossier de séries peut lui-même contenir d'autres dossiers de "
                     "séries : tous sont parcourus."),
                   white, 12, 10);
    // Label8 is created before Label6, so it shows above it. Screen order follows the order of the
    // calls, not the names.
    Label8 = label("Label8",
                   t("Avec « Séries = répertoires racines », seuls les dossiers "
                     "indiqués forment des séries."),
                   sky, 12, 22);
    Label6 = label("Label6",
                   t("Indiquez vos dossiers par Paramètres > Dossier(s) contenant les "
                     "bds..."),
                   sky, 12, 10);
    Label11 = label("Label11", t("Double-cliquez sur un album ou sur sa couverture pour le lire."),
                    lime, 12, 10);
    Label7 = label("Label7", t("Cliquez pour fermer"), gold, 11, 16);
}

void Tapropos::dessiner(QPainter& p)
{
    // A comic page: a night-blue background, three panel frames and a
    // speech bubble in the upper right corner.
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(20, 40, 110));
    g.setColorAt(1, QColor(6, 12, 40));
    p.fillRect(rect(), g);
    p.setPen(QPen(QColor(255, 214, 90), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(4, 4, width() - 8, height() - 8));
    p.setPen(QPen(QColor(255, 255, 255, 50), 2));
    // One frame around the notes on albums, one around the notes on use.
    for (const auto& [first, last] : {std::pair{Label2, Label4}, std::pair{Label8, Label11}}) {
        const QRect r = first->geometry().united(last->geometry());
        p.drawRect(QRectF(12, r.top() - 7, width() - 24, r.height() + 14));
    }
    QPainterPath bubble;
    // The ellipse spans x from width-110 to width-20, so its centre is at width-65 and y 26. The
    // tail is a triangle hanging below it.
    bubble.addEllipse(QRectF(width() - 110, 10, 90, 32));
    bubble.moveTo(width() - 80, 40);
    bubble.lineTo(width() - 96, 52);
    bubble.lineTo(width() - 66, 41);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    // simplified() merges the tail and the ellipse into one outline, so the pen does not draw a
    // seam where they overlap.
    p.drawPath(bubble.simplified());
    p.setBrush(QColor(47, 111, 217));
    // The dots sit at width-85, width-65 and width-45, on the bubble's centre line at y 26. The
    // middle dot is on the ellipse's centre.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(width() - 85 + i * 20, 26), 4, 4);
}

} // namespace mxz
