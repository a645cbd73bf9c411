#include "about/apropos_form.h"
#include "about/infos_form.h"
#include "about/relier_aide_form.h"
#include "app/main_form.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace mxz;

namespace {

// Shows `box` modally over `owner`, runs `act` once it is up, and tells
// whether the box closed.
bool closes(QDialog& box, const std::function<void()>& act)
{
    bool shown = false;
    auto running = std::make_shared<bool>(true);
    QTimer::singleShot(0, &box, [&, running] {
        shown = box.isVisible();
        act();
        // Whatever happened, leave this run's loop.
        QTimer::singleShot(0, &box, [&box, running] {
            if (*running)
                box.done(-1);
        });
    });
    const int r = box.exec();
    *running = false;
    return shown && r != -1;
}

} // namespace

class TstAbout : public QObject
{
    Q_OBJECT
private slots:
    void close_on_escape_and_click()
    {
        QMainWindow owner;
        owner.setGeometry(100, 80, 800, 600);
        owner.show();
        Tapropos aide(&owner);
        TInfos infos(&owner);
        for (QDialog* box : {static_cast<QDialog*>(&aide), static_cast<QDialog*>(&infos)}) {
            QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(closes(*box, [box] { QTest::keyClick(box, Qt::Key_Escape); }));
            QVERIFY(closes(*box, [box] { QTest::mouseClick(box, Qt::LeftButton, {}, {5, 5}); }));
            // A click on a plain label closes the window too.
            QLabel* text = box->findChild<QLabel*>(QStringLiteral("Label2"));
            QVERIFY(text);
            QVERIFY(closes(*box, [text] { QTest::mouseClick(text, Qt::LeftButton); }));
            // Centred on the main window.
            box->show();
            const QPoint off = box->geometry().center() - owner.frameGeometry().center();
            QVERIFY2(off.manhattanLength() <= 2,
                     qPrintable(QString::number(off.manhattanLength())));
            box->hide();
        }
    }

    // The link labels open their address and leave the box open; the web
    // address follows the language, with only A to Z folded.
    void links_of_the_about_box()
    {
        TInfos infos;
        QCOMPARE(infos.Label6->text(), QStringLiteral("Version 3.1.2"));
        QVERIFY(infos.lb_language);
        QList<QUrl> opened;
        infos.ouvrir_url = [&opened](const QUrl& u) { opened << u; };
        QString langue = QStringLiteral("Français");
        infos.langue = [&langue] { return langue; };
        QVERIFY(!closes(infos, [&] {
            QTest::mouseClick(infos.Label9, Qt::LeftButton);
            QTest::mouseClick(infos.Label10, Qt::LeftButton);
        }));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0].scheme(), QStringLiteral("mailto"));
        QVERIFY(opened[0].toString().contains(QStringLiteral("subject=Mxz Zuvariru 3.1.2")));
        const QUrl french = opened[1];

        const struct
        {
            const char* langue;
            bool french;
        } cases[] = {{"francais", true},  {"FRANCAIS", true}, {"Français", true},
                     {"FRANÇAIS", false}, {"English", false}, {"", false}};
        for (const auto& c : cases) {
            langue = QString::fromUtf8(c.langue);
            infos.Label10Click();
            QCOMPARE(opened.back() == french, c.french);
        }
        QVERIFY(TInfos::adresse_web(QStringLiteral("English")).host().endsWith(u"example.org"));
    }

    // F1 (and its tool button) opens the help, F4 and the tray's item the
    // about box, which follows the main window's language.
    void commands_of_the_main_window()
    {
        QTemporaryDir dir;
        TMxz_Viewer w{HomeFolder(dir.path()), QString()};
        Tapropos aide(&w);
        TInfos infos(&w);
        relier_aide(w, aide, infos);
        const struct
        {
            const char* action;
            QDialog* box;
        } cases[] = {{"Aide1", &aide}, {"AProposde2", &infos}, {"Aproposde1", &infos}};
        for (const auto& c : cases) {
            QWidget* modal = nullptr;
            QTimer::singleShot(0, &w, [&modal] {
                modal = QApplication::activeModalWidget();
                if (modal)
                    static_cast<QDialog*>(modal)->reject();
            });
            w.action(c.action)->trigger();
            QCOMPARE(modal, c.box);
        }
        QCOMPARE(w.action("Aide1")->shortcut(), QKeySequence(Qt::Key_F1));
        w.langue_courante = QStringLiteral("francais");
        QCOMPARE(infos.langue(), QStringLiteral("francais"));
    }
};

QTEST_MAIN(TstAbout)
#include "tst_about.moc"
