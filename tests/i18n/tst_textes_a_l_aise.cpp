// Fixed-size windows keep room for their texts in every shipped language:
// no caption of a label, button, box or group is cut once a language is
// applied.
#include "platform/ini_file.h"
#include "programme.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

// The named captions of a window that do not get the room they ask for.
QStringList textes_coupes(QWidget* window)
{
    // Mismatches go into out as "name WxH < WxH", one entry per widget.
    QStringList out;
    // Every descendant is scanned. Only named widgets are judged, and only those whose top-level
    // window is this one, not a child dialog's. Each must also be visible once this window is
    // shown.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || w->window() != window || !w->isVisibleTo(window))
            continue;
        QSize besoin;
        // A group box is held to its minimum size hint, the least room for its title and contents.
        // A label or a button must get its full size hint. Any other kind of widget is passed
        // over.
        if (auto* g = qobject_cast<QGroupBox*>(w))
            besoin = g->minimumSizeHint();
        else if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
            besoin = w->sizeHint();
        else
            continue;
        // One short side is enough to report a widget. A label given 60x20 that asks for 75x23
        // yields "name 60x20 < 75x23".
        if (w->width() < besoin.width() || w->height() < besoin.height())
            out.append(w->objectName() + QStringLiteral(" %1x%2 < %3x%4")
                                             .arg(w->width())
                                             .arg(w->height())
                                             .arg(besoin.width())
                                             .arg(besoin.height()));
    }
    return out;
}

} // namespace

class TstTextesALAise : public QObject
{
    Q_OBJECT
private slots:
    void fixed_windows_fit_their_texts_data()
    {
        QTest::addColumn<QString>("langue");
        QTest::newRow("French") << QStringLiteral("Francais.ini");
        QTest::newRow("English") << QStringLiteral("English.ini");
    }

    void fixed_windows_fit_their_texts()
    {
        QFETCH(QString, langue);
        QTemporaryDir dir;
        // The program runs on a temporary home whose translate folder holds only this row's
        // language file.
        const QString tr = dir.path() + QStringLiteral("/translate/");
        QVERIFY(QDir().mkpath(tr));
        QVERIFY(
            QFile::copy(QStringLiteral(MXZ_SOURCE_DIR "/data/translate/") + langue, tr + langue));
        // QFile::copy keeps the source file's permissions, so owner read and write are granted on
        // the copy.
        QVERIFY(QFile::setPermissions(tr + langue, QFile::ReadOwner | QFile::WriteOwner));

        Programme p(dir.path());
        p.langues.init_langues();
        for (QWidget* window :
             {static_cast<QWidget*>(&p.scan_cds), static_cast<QWidget*>(&p.option_liste)}) {
            // Each window is shown and exposed before it is measured, because the layout sets the
            // final sizes only once the window is shown.
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            const QStringList coupes = textes_coupes(window);
            QVERIFY2(coupes.isEmpty(), qPrintable(window->objectName() + QStringLiteral(": ") +
                                                  coupes.join(QStringLiteral(", "))));
            window->hide();
        }
    }
};

QTEST_MAIN(TstTextesALAise)
#include "tst_textes_a_l_aise.moc"
