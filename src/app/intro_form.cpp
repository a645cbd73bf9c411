/*
 * Draws and runs the start-up splash. The picture is painted in code into a pixmap, and a label
 * under it carries the progress dots that the main window adds. A single-shot timer fires about
 * 100 ms after construction, sets the wait cursor and emits splash_ready, by which time the splash
 * has been painted. init_intro must run after construction to size the window around the picture
 * and centre it. Close requests are refused, so the splash goes only when the main window hides
 * and deletes it.
 */
#include "app/intro_form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace mxz {

namespace {

QPixmap splash_picture()
{
    // A fixed 420×320 canvas; the window is later sized from this pixmap, so changing it resizes
    // the splash.
    QPixmap pm(420, 320);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 320);
    g.setColorAt(0, QColor(20, 20, 40));
    g.setColorAt(1, QColor(0, 0, 0));
    p.fillRect(pm.rect(), g);
    // A stack of comic pages.
    for (int i = 0; i < 3; ++i) {
        // Each page moves 14 px right and 10 px up: the first sits at (40,60), the third at
        // (68,40), so later pages are drawn over earlier ones.
        QRect r(40 + i * 14, 60 - i * 10, 110, 150);
        p.setPen(QPen(QColor(255, 255, 0), 2));
        p.setBrush(QColor(240 - i * 30, 240 - i * 30, 230 - i * 30));
        p.drawRect(r);
    }
    p.setPen(QColor(0, 0, 0));
    p.drawLine(78, 40, 78, 190);
    p.drawLine(78, 115, 178, 115);
    p.setPen(QColor(255, 255, 0));
    QFont f(QStringLiteral("Comic Sans MS"), 26, QFont::Bold);
    p.setFont(f);
    p.drawText(QRect(190, 60, 220, 50), Qt::AlignLeft, QStringLiteral("Mxz"));
    p.drawText(QRect(190, 110, 220, 50), Qt::AlignLeft, QStringLiteral("Zuvariru"));
    p.setPen(QColor(0, 255, 0));
    f.setPointSize(10);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(190, 170, 220, 30), Qt::AlignLeft, QStringLiteral("Quillet Edition"));
    return pm;
}

} // namespace

TIntro::TIntro(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Intro"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, QColor(255, 255, 0));
    setPalette(pal);
    image_ = new QLabel(this);
    image_->setPixmap(splash_picture());
    loading = new QLabel(QStringLiteral("..."), this);
    loading->setObjectName(QStringLiteral("loading"));
    loading->setPalette(pal);
    loading->setMinimumWidth(200);
    Timer_Splash = new QTimer(this);
    Timer_Splash->setObjectName(QStringLiteral("Timer_Splash"));
    // The 100 ms delay lets the event loop paint the splash before splash_ready starts the long
    // loading work, which blocks painting.
    Timer_Splash->setInterval(100);
    Timer_Splash->setSingleShot(true);
    connect(Timer_Splash, &QTimer::timeout, this, [this] {
        Timer_Splash->stop();
        // The wait cursor stays until the main window unsets it when loading ends.
        setCursor(Qt::WaitCursor);
        emit splash_ready();
    });
    Timer_Splash->start();
}

void TIntro::init_intro()
{
    const QSize pic = image_->pixmap().size();
    image_->setGeometry(2, 2, pic.width(), pic.height());
    // A 2 px black border on every side: the picture at (2,2) plus 4 px on each dimension.
    resize(pic.width() + 4, pic.height() + 4);
    // The label sits 80 px right and 275 px down from the picture's corner, i.e. at (82,277),
    // inside the 320 px picture's lower part.
    loading->move(image_->x() + 80, image_->y() + 275);
    setCursor(Qt::WaitCursor);
    // Centred on the primary screen's available area; with no screen the splash keeps its place.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TIntro::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the splash open whatever the user does; the main window hides it
    // and schedules its deletion itself.
    e->ignore();
}

} // namespace mxz
