/*
 * Builds the about box and paints its picture. The constructor stacks the labels through
 * PictureWindow::label and routes clicks on the two link labels through eventFilter to Label9Click
 * and Label10Click. Those hand a mail or web address to ouvrir_url, which can be replaced. The web
 * address depends on langue, which the owner of the box sets. dessiner lines the album spines up
 * with the link labels, so it relies on the layout having placed them.
 */
#include "about/infos_form.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <QUrlQuery>

#include <algorithm>
#include <cmath>

namespace mxz {

namespace {

// Turns a UTF-8 source literal into a QString so the accented text keeps its characters.
const auto t = [](const char* s) { return QString::fromUtf8(s); };

// Language names compare with only A to Z folded.
QString fold_ascii(const QString& s)
{
    // Only ASCII capitals are lowered. For example, "Francais" becomes "francais", but in
    // "FRANÇAIS" the Ç stays as it is, so it becomes "franÇais".
    QString out = s;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

} // namespace

TInfos::TInfos(QWidget* parent) : PictureWindow(parent, "Infos", 420)
{
    const QColor gold(255, 214, 90), white(Qt::white), sky(150, 210, 255), pink(255, 150, 170);
    Label7 = label("Label7", t("Mxz Zuvariru"), gold, 24, 0, true);
    Label6 = label("Label6", t("Version ") + QString::fromLatin1(kVersion), white, 13, 6);
    Label8 = label("Label8",
                   t("Ce logiciel est un freeware : il est gratuit et peut être copié "
                     "librement."),
                   white, 12, 12);
    Label2 = label("Label2",
                   t("Il est fourni tel quel, sans aucune garantie : l'auteur ne pourra "
                     "être tenu responsable d'aucun dommage lié à son utilisation."),
                   pink, 11, 12);
    // The link labels are bold and do not wrap. They are only as wide as their text, so only the
    // text itself is clickable.
    Label9 = label("Label9", t("Écrire à l'auteur"), sky, 13, 18, true, false);
    Label10 = label("Label10", t("Site web du logiciel"), sky, 13, 6, true, false);
    Label14 = label("Label14", QString(), white, 11, 10);
    lb_language = label("lb_language", t("Language - Français v.3.1.2 : Norvane"), gold, 11, 4);
    // With the filter installed, presses and releases on the link labels reach eventFilter before
    // the window's own mouse handlers.
    for (QLabel* l : {Label9, Label10}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    // The default opener uses the desktop's handler for the address. Setting ouvrir_url to empty
    // makes both link clicks do nothing.
    ouvrir_url = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

QUrl TInfos::adresse_mail()
{
    QUrl url(QStringLiteral("mailto:mxzzuvariru@example.org"));
    QUrlQuery q;
    // The subject holds the program name and kVersion, so a mail shows which version it came from.
    q.addQueryItem(QStringLiteral("subject"), QStringLiteral("Mxz Zuvariru %1").arg(kVersion));
    url.setQuery(q);
    return url;
}

QUrl TInfos::adresse_web(const QString& langue)
{
    const QString l = fold_ascii(langue);
    // Both spellings are accepted after folding. Any other language, including an empty one, gets
    // the English page.
    const bool francais = l == u"francais" || l == QString::fromUtf8("français");
    return QUrl(francais ? QStringLiteral("https://example.org/mxzzuvariru/fr/")
                         : QStringLiteral("https://example.org/mxzzuvariru/en/"));
}

void TInfos::Label9Click()
{
    if (ouvrir_url)
        ouvrir_url(adresse_mail());
}

void TInfos::Label10Click()
{
    // If langue is unset, an empty language is passed, which gives the English address.
    if (ouvrir_url)
        ouvrir_url(adresse_web(langue ? langue() : QString()));
}

bool TInfos::eventFilter(QObject* watched, QEvent* e)
{
    // The two link labels open their address instead of closing the box.
    if ((watched == Label9 || watched == Label10) &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease)) {
        if (e->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            watched == Label9 ? Label9Click() : Label10Click();
        return true;
    }
    return PictureWindow::eventFilter(watched, e);
}

void TInfos::dessiner(QPainter& p)
{
    // A dark red cover with a yellow burst behind the title and a row of
    // small album spines along the bottom.
    QRadialGradient g(QPointF(60, 40), width());
    g.setColorAt(0, QColor(150, 30, 30));
    g.setColorAt(1, QColor(30, 4, 10));
    p.fillRect(rect(), g);
    QPolygonF burst;
    const QPointF c(90, 40);
    // The 24 points alternate between radius 62 and radius 30, each step turning by pi/12 (15
    // degrees). This makes a 12-pointed star. Its heights are multiplied by 0.55, which flattens
    // it into an ellipse around (90, 40).
    for (int i = 0; i < 24; ++i) {
        const double r = i % 2 ? 30 : 62;
        const double a = i * 3.14159265358979 / 12;
        burst << c + QPointF(r * std::cos(a), r * 0.55 * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(242, 169, 59, 90));
    p.drawPolygon(burst);
    const QColor spines[] = {QColor(217, 65, 47), QColor(47, 111, 217), QColor(242, 169, 59),
                             QColor(46, 158, 79), QColor(240, 240, 240)};
    // The spines stand beside the two link labels.
    const int top = Label9->y() - 4;
    // The spines are at least 40 pixels tall, even if the link labels are shorter than that.
    const int bottom = std::max(Label10->geometry().bottom(), top + 40);
    // x runs from width-120 in steps of 16 while it stays below width-14. That gives seven spines,
    // the last at width-24, at any width. Colours cycle through the five, and every third spine is
    // raised by 0, 6 or 12 pixels. Its height grows by the same amount, so all bottoms stay level.
    for (int x = width() - 120, i = 0; x < width() - 14; x += 16, ++i) {
        p.setBrush(spines[i % 5]);
        p.drawRect(QRectF(x, top - (i % 3) * 6, 12, bottom - top + (i % 3) * 6));
    }
    p.setPen(QPen(QColor(255, 214, 90), 3));
    p.setBrush(Qt::NoBrush);
    // The border is drawn last, so it lies over the gradient, the burst and the spines.
    p.drawRect(QRectF(4, 4, width() - 8, height() - 8));
}

} // namespace mxz
