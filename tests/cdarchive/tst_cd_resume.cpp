// Resuming the last-read album when it lies on a recorded CD.
#include "cdarchive/cd_resume.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;

class TstCdResume : public QObject
{
    Q_OBJECT
private slots:
    void cases_data();
    void cases();
};

// Each row gives the saved last-read locator, the album that lookup finds, and the answers to the
// insert-disc prompts, with the expected state, prompt count and resumed locator.
void TstCdResume::cases_data()
{
    QTest::addColumn<QString>("dernier_dir");
    QTest::addColumn<QString>("selected");    // locator of the album found, {disc} = the disc
    QTest::addColumn<bool>("disc_in");        // the disc is there from the start
    QTest::addColumn<QList<bool>>("answers"); // Retry (true) / Cancel, in turn
    QTest::addColumn<int>("etat");
    QTest::addColumn<int>("prompts");
    QTest::addColumn<QString>("resumed");

    // The saved locator starts with "*" and a cover name. In the resumed value that prefix is
    // gone, so "*0000001.jpg{disc}/Lune/T1/" becomes "{disc}/Lune/T1/".
    const QString cd = QStringLiteral("*0000001.jpg{disc}/Lune/T1/");
    QTest::newRow("disc in") << cd << cd << true << QList<bool>{} << int(RepriseCd::Pret) << 0
                             << QStringLiteral("{disc}/Lune/T1/");
    QTest::newRow("inserted after a prompt")
        << cd << cd << false << QList<bool>{true} << int(RepriseCd::Pret) << 1
        << QStringLiteral("{disc}/Lune/T1/");
    QTest::newRow("cancelled") << cd << cd << false << QList<bool>{false} << int(RepriseCd::Annule)
                               << 1 << QString();
    // Here the prefix has no extension, and the pack path with "|" and the inner path is kept
    // after ">".
    QTest::newRow("album without cover copy, pack")
        << QStringLiteral("*0000002>{disc}/p.cbz|T1/01.jpg")
        << QStringLiteral("*0000002>{disc}/p.cbz|T1/01.jpg") << true << QList<bool>{}
        << int(RepriseCd::Pret) << 0 << QStringLiteral(">{disc}/p.cbz|T1/01.jpg");
    // An empty selected locator stands for a CD catalogue that does not list the album.
    QTest::newRow("CDs not referenced") << cd << QString() << true << QList<bool>{}
                                        << int(RepriseCd::NonReference) << 0 << QString();
    // A locator without the "*" prefix is an ordinary path, so no prompt is shown and nothing is
    // resumed.
    QTest::newRow("not on a CD") << QStringLiteral("/bd/Lune/T1.cbz")
                                 << QStringLiteral("/bd/Lune/T1.cbz") << true << QList<bool>{}
                                 << int(RepriseCd::PasSurCd) << 0 << QString();
}

void TstCdResume::cases()
{
    QFETCH(QString, dernier_dir);
    QFETCH(QString, selected);
    QFETCH(bool, disc_in);
    QFETCH(QList<bool>, answers);
    QFETCH(int, etat);
    QFETCH(int, prompts);
    QFETCH(QString, resumed);

    QTemporaryDir tmp;
    const QString disc = tmp.path() + QStringLiteral("/disc");
    // The parameter is taken by value, so replace works on a copy and the row's string is left as
    // it is.
    auto place = [&](QString s) { return s.replace(QStringLiteral("{disc}"), disc); };
    // Inserting the disc creates the album folder and an empty p.cbz; the temporary QFile closes
    // at the end of its statement.
    auto insert = [&] {
        QDir().mkpath(disc + QStringLiteral("/Lune/T1"));
        QFile(disc + QStringLiteral("/p.cbz")).open(QIODevice::WriteOnly);
    };
    if (disc_in)
        insert();
    int asked = 0;
    LancementHooks hooks;
    hooks.reessayer = [&](const QString& text, const QString& title) {
        // The checks run in a lambda called on the spot because QCOMPARE and QVERIFY expand to a
        // bare return on failure, which the outer bool-returning lambda could not compile.
        [&] {
            QCOMPARE(title, QString::fromUtf8("BD stockée sur CD..."));
            QVERIFY(text.contains(QStringLiteral("\"MonCd\"")));
        }();
        // A prompt past the end of the list answers Cancel, so repeated prompts stop and show up
        // in the count.
        const bool retry = asked < answers.size() && answers[asked];
        ++asked;
        // The disc appears before Retry is returned, as when a user inserts it and then clicks.
        if (retry)
            insert();
        return retry;
    };
    AlbumSelectionne album;
    album.locator = place(selected);
    album.nom_cd = QStringLiteral("MonCd");
    const RepriseCdResultat r = reprise_cd(place(dernier_dir), album, hooks);
    QCOMPARE(int(r.etat), etat);
    QCOMPARE(asked, prompts);
    QCOMPARE(r.dernier_dir, place(resumed));
}

QTEST_GUILESS_MAIN(TstCdResume)
#include "tst_cd_resume.moc"
