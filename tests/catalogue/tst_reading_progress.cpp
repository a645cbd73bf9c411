#include "catalogue/reading_progress.h"
#include "platform/fs_path.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mxz;

namespace {

void write_bytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

QByteArray read_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kHeader = "mxzzuvariru-progress 1\n";

} // namespace

class TstReadingProgress : public QObject
{
    Q_OBJECT
private slots:
    // Read, started and unread albums, their pages and recency, across a
    // save and a load, with locators holding every character a name may.
    void round_trip_and_states()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.progress");
        const QStringList odd{
            QStringLiteral("/bd/Orion/T1.cbz"),
            QStringLiteral("/bd/tab\there/new\nline\r/x.cbz"),
            QStringLiteral(">/bd/pack.zip|inner/%41 page 1.jpg"),
            QStringLiteral("*ABCDEFGHIJK/cd/Série ✓ 𝄞.cbr"),
            path_from_fs(QByteArray("/bd/latin1-\xe9t\xe9.cbz")),
            QStringLiteral("  blanks at both ends  "),
            QStringLiteral("/bd/%0a?*<>|\\.pdf"),
        };
        {
            ProgressionLecture p(path);
            QVERIFY(!p.charger()); // no file yet
            p.noter(odd[0], 0, 40);           // opened, closed on page 1: unread
            p.noter(odd[1], 15, 40);          // started
            p.noter(odd[2], 39, 40);          // last page: read
            p.noter(odd[3], 10, 30, true);    // double page, last screen: read
            p.noter(odd[4], 7, 0);            // page count unknown
            p.noter(odd[5], 3, 9);
            p.noter(odd[6], 2, 9);
            p.marquer(odd[5], true);          // marked read, keeps its page
            p.marquer(odd[6], false);         // marked unread: forgotten
            QVERIFY(p.sauver());
        }
        const QByteArray bytes = read_bytes(path);
        QCOMPARE(bytes.count('\n'), 1 + 6); // header, one line per album
        ProgressionLecture p(path);
        QVERIFY(p.charger());
        QVERIFY(!p.modifie());
        QCOMPARE(p.locators(), (QStringList{odd[5], odd[4], odd[3], odd[2], odd[1], odd[0]}));
        QCOMPARE(p.etat(odd[0]), EtatLecture::NonLu);
        QCOMPARE(p.etat(odd[1]), EtatLecture::EnCours);
        QCOMPARE(p.etat(odd[2]), EtatLecture::Lu);
        QCOMPARE(p.etat(odd[3]), EtatLecture::Lu);
        QCOMPARE(p.etat(odd[4]), EtatLecture::EnCours);
        QCOMPARE(p.etat(odd[5]), EtatLecture::Lu);
        QCOMPARE(p.etat(odd[6]), EtatLecture::NonLu);
        QCOMPARE(p.page_retenue(odd[1]), 15);
        QCOMPARE(p.page_retenue(odd[3]), 10);
        QCOMPARE(p.page_retenue(odd[4]), 7);
        QCOMPARE(p.page_retenue(odd[5]), 3);
        QCOMPARE(p.page_retenue(odd[6]), 0);
        QCOMPARE(p.page_retenue(QStringLiteral("/never/opened.cbz")), 0);
        QCOMPARE(p.entree(odd[1])->pages, 40);
        // Reopened and left before the end, a read album is started again.
        p.noter(odd[2], 5, 40);
        QCOMPARE(p.etat(odd[2]), EtatLecture::EnCours);
        QCOMPARE(p.locators().front(), odd[2]);
        // Unchanged since the load: nothing is written.
        ProgressionLecture q(path);
        q.charger();
        QFile::remove(path);
        QVERIFY(q.sauver());
        QVERIFY(!QFile::exists(path));
    }

    // The direction chosen for an album stays with it: through a new page, a
    // mark unread (which forgets the page only) and a save; lines of the
    // form without a direction read as "the album's own".
    void direction_kept_with_the_page()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.progress");
        const QString a = QStringLiteral("/bd/manga.cbz"), b = QStringLiteral("/bd/b.cbz");
        write_bytes(path, kHeader + "4\t10\t1\t/bd/old.cbz\n");
        {
            ProgressionLecture p(path);
            QVERIFY(p.charger());
            QCOMPARE(p.sens(QStringLiteral("/bd/old.cbz")), SensLecture::Album);
            QCOMPARE(p.etat(QStringLiteral("/bd/old.cbz")), EtatLecture::Lu);
            p.retenir_sens(a, true);
            QCOMPARE(p.etat(a), EtatLecture::NonLu);
            p.noter(a, 5, 10);
            p.retenir_sens(b, false);
            p.noter(b, 9, 10);
            p.marquer(a, false);
            QVERIFY(p.sauver());
        }
        ProgressionLecture p(path);
        QVERIFY(p.charger());
        QVERIFY(!p.modifie());
        QCOMPARE(p.sens(a), SensLecture::DroiteAGauche);
        QCOMPARE(p.etat(a), EtatLecture::NonLu);
        QCOMPARE(p.page_retenue(a), 0);
        QCOMPARE(p.sens(b), SensLecture::GaucheADroite);
        QCOMPARE(p.etat(b), EtatLecture::Lu);
        QCOMPARE(p.sens(QStringLiteral("/bd/never.cbz")), SensLecture::Album);
    }

    // The 10 000 most recent are kept, also across a save, and an album
    // noted again becomes the most recent rather than a second entry.
    void bounded_to_the_most_recent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.progress");
        const auto loc = [](int i) { return QStringLiteral("/bd/s/a%1.cbz").arg(i); };
        ProgressionLecture p(path);
        for (int i = 0; i < ProgressionLecture::kMax; ++i)
            p.noter(loc(i), 1, 10);
        p.noter(loc(0), 2, 10); // the oldest comes back to the front
        p.noter(loc(ProgressionLecture::kMax), 1, 10); // pushes out loc(1)
        QCOMPARE(p.count(), ProgressionLecture::kMax);
        QCOMPARE(p.page_retenue(loc(0)), 2);
        QVERIFY(!p.entree(loc(1)));
        QVERIFY(p.entree(loc(2)));
        QVERIFY(p.sauver());
        ProgressionLecture q(path);
        QVERIFY(q.charger());
        QCOMPARE(q.count(), ProgressionLecture::kMax);
        QCOMPARE(q.locators().front(), loc(ProgressionLecture::kMax));
        QCOMPARE(q.locators()[1], loc(0));
        QCOMPARE(q.locators().back(), loc(2));
    }

    // Damaged, foreign, binary and oversized files are ignored (wholly, or
    // line by line after our header) and written back sound at the next
    // save; nothing readable is lost.
    void unsound_files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("kept");
        const QByteArray good = "4\t10\t0\t/bd/a.cbz\n";
        QTest::newRow("no header") << QByteArray("4\t10\t0\t/bd/a.cbz\n") << QStringList{};
        QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n\t\t\t", 16)
                                << QStringList{};
        QTest::newRow("binary after header")
            << kHeader + QByteArray("\0\x01\x02\t\xff\xfe\t1\t\x80\x81\n", 12) + good
            << QStringList{"/bd/a.cbz"};
        QTest::newRow("damaged lines")
            << kHeader + "x\t10\t0\t/bd/b.cbz\n" + "12\t10\t0\t/bd/past-end.cbz\n" +
                   "1\t10\t6\t/bd/bad-flag.cbz\n" + "1\t10\t0\t\n" + "-1\t10\t0\t/bd/neg.cbz\n" +
                   "99999999999\t0\t0\t/bd/huge.cbz\n" + "no tabs at all\n\n" + good +
                   "3\t5\t1\t/bd/c.cbz\r\n" + "2\t8\t0\t/bd/half-written"
            << QStringList{"/bd/a.cbz", "/bd/c.cbz", "/bd/half-written"};
        QTest::newRow("twice") << kHeader + good + "9\t10\t1\t/bd/a.cbz\n"
                               << QStringList{"/bd/a.cbz"};
        QTest::newRow("invalid utf-8 line")
            << kHeader + "1\t2\t0\t/bd/\xe9t\xe9.cbz\n" + good << QStringList{"/bd/a.cbz"};
    }
    void unsound_files()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.progress");
        write_bytes(path, content);
        ProgressionLecture p(path);
        p.charger();
        QCOMPARE(p.locators(), kept);
        if (kept.contains(QStringLiteral("/bd/a.cbz")))
            QCOMPARE(p.page_retenue(QStringLiteral("/bd/a.cbz")), 4);
        QVERIFY(p.modifie());
        QVERIFY(p.sauver());
        ProgressionLecture q(path);
        QVERIFY(q.charger());
        QVERIFY(!q.modifie());
        QCOMPARE(q.locators(), kept);
        QVERIFY(read_bytes(path).startsWith(kHeader));
    }

    void oversized_file_is_ignored_and_replaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.progress");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(kHeader + "1\t10\t0\t/bd/a.cbz\n");
            QVERIFY(f.resize(ProgressionLecture::kMaxOctets)); // sparse
        }
        ProgressionLecture p(path);
        QVERIFY(!p.charger());
        QCOMPARE(p.count(), 0);
        p.noter(QStringLiteral("/bd/b.cbz"), 3, 10);
        QVERIFY(p.sauver());
        QCOMPARE(read_bytes(path), kHeader + "3\t10\t0\t/bd/b.cbz\n");
    }

    // A FIFO under the name is neither opened (no reader hangs) nor
    // replaced, as for the settings file, and the user is told once.
    void fifo_is_left_alone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.progress");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QStringList told;
        set_special_file_notice([&](const QString& f) { told << f; });
        ProgressionLecture p(path);
        QVERIFY(!p.charger());
        p.noter(QStringLiteral("/bd/a.cbz"), 2, 10);
        QVERIFY(!p.sauver());
        QVERIFY(is_special_file(path));
        QCOMPARE(told, QStringList{path});
        set_special_file_notice({});
    }
};

QTEST_GUILESS_MAIN(TstReadingProgress)
#include "tst_reading_progress.moc"
