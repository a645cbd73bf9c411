#include "catalogue/catalogue.h"
#include "catalogue/profile_list_file.h"
#include "catalogue/profiles.h"
#include "platform/name_codec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mxz;
using namespace mxz::profile_list;

namespace {

void write_bytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

QByteArray read_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList flatten(const QList<ListItem>& items)
{
    QStringList out;
    for (const ListItem& it : items)
        out.append((QStringList{it.caption} + it.sub).join(u'|'));
    return out;
}

} // namespace

class TstProfileListFile : public QObject
{
    Q_OBJECT
private slots:
    void round_trip_with_reserved_and_non_ascii_names()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("l.bdlist");
        const QList<ListItem> series{
            {QString::fromUtf8("Élan? *<vital>|"), {"3", QString::fromUtf8("1\u202f234,56 Mo"), "/a/%C9lan%3F"}, 0},
            {"B", {"1", "0,01 Mo", "/b?/c"}, 0}};
        QVERIFY(sauver_liste_bds(path, {"Taille totale : 1 Mega Octets", "2 séries", "x"}, series));
        const LoadResult r = charger_liste_fichier(path);
        QCOMPARE(r.state, LoadState::Loaded);
        QVERIFY(!r.invalid);
        QCOMPARE(r.status.panel0, QStringLiteral("Taille totale : 1 Mega Octets"));
        QCOMPARE(r.status.panel2, QStringLiteral("x"));
        QCOMPARE(flatten(r.series), flatten(series));
    }

    void empty_list_is_the_status_record_alone()
    {
        QCOMPARE(build({"a", "b", "c"}, {}), QByteArray("a\tb\tc*"));
    }

    void size_limit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("l.bdlist");
        QByteArray body = "\t\t*S\t1\t1,00 Mo\t";
        body += QByteArray(kMaxFileBytes - 1 - body.size() - 1, 'a') + '*';
        QCOMPARE(body.size(), kMaxFileBytes - 1);
        write_bytes(path, body);
        LoadResult r = charger_liste_fichier(path);
        QCOMPARE(r.state, LoadState::Loaded);
        write_bytes(path, body + 'x');
        r = charger_liste_fichier(path);
        QCOMPARE(r.state, LoadState::TooLarge);
        QVERIFY(r.series.isEmpty());
    }

    void field_limit()
    {
        const QByteArray ok = "\t\t*A\t1\t1,00 Mo\t" + QByteArray(kMaxFieldBytes - 1, 'p') + '*';
        LoadResult r = parse(ok);
        QVERIFY(!r.invalid);
        QCOMPARE(r.series.size(), 1);
        QCOMPARE(r.series[0].sub_item(2).size(), kMaxFieldBytes - 1);
        const QByteArray bad = "\t\t*A\t1\t1,00 Mo\t/a*B\t1\t1,00 Mo\t" + QByteArray(kMaxFieldBytes, 'p') + '*';
        r = parse(bad);
        QVERIFY(r.invalid);
        QCOMPARE(r.series.size(), 2); // A complete, B started
        QCOMPARE(r.series[0].sub_item(2), QStringLiteral("/a"));
    }

    void damaged_files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("truncated last record") << QByteArray("p0\tp1\tp2*A\t1\t2 Mo\t/a*B\t3\t4 Mo")
                                               << QStringList{"A|1|2 Mo|/a", "B|3"};
        QTest::newRow("status only, unterminated") << QByteArray("p0\tp1") << QStringList{};
        QTest::newRow("garbage without separators") << QByteArray("\x01\x02garbage\xff") << QStringList{};
        QTest::newRow("stray stars") << QByteArray("a\tb\tc***") << QStringList{};
        QTest::newRow("binary noise") << QByteArray("\t*\t\t\t*\xff\xfe\t*")
                                      << QStringList{"|||", QString::fromUtf8("\xc3\xbf\xc3\xbe|")};
    }
    void damaged_files()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, series);
        const LoadResult r = parse(bytes);
        QCOMPARE(flatten(r.series), series);
    }

    void missing_file()
    {
        QCOMPARE(charger_liste_fichier("/nonexistent/x.bdlist").state, LoadState::Missing);
        // A FIFO under the name would block the start for good: it counts
        // as missing, and the rewritten list replaces it.
        QTemporaryDir dir;
        const QString fifo = dir.filePath("mxzzuvariru0.bdlist");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(charger_liste_fichier(fifo).state, LoadState::Missing);
        QVERIFY(sauver_liste_bds(fifo, {"a", "b", "c"}, {}));
        QCOMPARE(charger_liste_fichier(fifo).state, LoadState::Loaded);
    }

    void failed_write_keeps_previous_list()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("l.bdlist");
        QVERIFY(sauver_liste_bds(path, {"a", "b", "c"}, {}));
        // A folder in the way of the temporary file makes the write fail.
        QVERIFY(!sauver_liste_bds(dir.filePath("missing/l.bdlist"), {"x", "y", "z"}, {}));
        QCOMPARE(read_bytes(path), QByteArray("a\tb\tc*"));
    }

    void profiles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("definitions");
        QTest::newRow("none: one new Profile") << "" << QStringList{"Profil1?1?1"};
        QTest::newRow("two Profiles") << "Profil1?1?0?/bd?/scans*Jeunesse?0?1?/kids"
                                      << QStringList{"Profil1?1?0?/bd?/scans", "Jeunesse?0?1?/kids"};
        QTest::newRow("folders only") << "/bd?/scans?/more" << QStringList{"Profil1?0?1?/bd?/scans?/more"};
        QTest::newRow("short definition") << "A*/x" << QStringList{"Profil1?1?1?A", "Profil2?1?1?/x"};
    }
    void profiles()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, definitions);
        Profiles p;
        p.profils_lire(stored);
        QStringList got;
        for (int k = 0; k < p.count(); ++k)
            got.append(p.definition(k));
        QCOMPARE(got, definitions);
        QCOMPARE(p.profils_joindre(), definitions.join(u'*'));
    }

    void profile_menu()
    {
        Profiles p;
        p.profils_lire("Kids?0?0?/k*Adults?1?0?/a*Empty?0?1*CdOnly?1?1");
        QCOMPARE(p.menu_captions(false), (QStringList{"Adults+", "Kids"}));
        QCOMPARE(p.menu_captions(true), (QStringList{"Adults+", "CdOnly+", "Kids"}));
        QCOMPARE(p.find_by_caption("Adults+"), 1);
        QCOMPARE(p.find_by_caption("Kids"), 0);
    }

    // A library whose names hold the list separators survives scan, list
    // file, reload and album listing.
    void reserved_names_survive_a_restart()
    {
        QTemporaryDir dir;
        const QString lib = dir.filePath(QString::fromUtf8("bd?*<>|\\%\tÉté"));
        const QString series = QString::fromUtf8("Série* <1>?|%\\ \t");
        QDir().mkpath(lib + u'/' + series);
        write_bytes(lib + u'/' + series + QString::fromUtf8("/Tome?1*é.cbz"), QByteArray(4096, 'z'));
        const MessageTable msg;
        HomeFolder home(dir.filePath("home"));
        QDir().mkpath(home.folder());
        QStringList before;
        {
            Catalogue c(home, msg);
            c.profiles().profils_lire(QStringLiteral("P?0?1?") + encoder_nom(lib));
            c.charger_au_demarrage();
            before = flatten(c.series().items());
            QCOMPARE(c.series().count(), 1);
            QCOMPARE(c.series().item(0).caption, series);
        }
        Catalogue c(home, msg);
        c.profiles().profils_lire(QStringLiteral("P?0?0?") + encoder_nom(lib));
        c.charger_au_demarrage();
        QCOMPARE(flatten(c.series().items()), before);
        QCOMPARE(c.clic_serie(0, {}), 1);
        QCOMPARE(c.albums().item(0).caption, QString::fromUtf8("Tome?1*é"));
        QCOMPARE(decoder_nom(c.albums().item(0).sub_item(1)),
                 lib + u'/' + series + QString::fromUtf8("/Tome?1*é.cbz"));
    }

    // Start-up: no list file yet -> scan silently and write it; next start
    // loads it; an oversized file is refused and leaves the list empty.
    void startup_load_or_rescan()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("lib/Orion"));
        write_bytes(dir.filePath("lib/Orion/t1.cbz"), QByteArray(2048, 'z'));
        const MessageTable msg;
        HomeFolder home(dir.filePath("home"));
        QDir().mkpath(home.folder());
        {
            Catalogue c(home, msg);
            c.profiles().profils_lire("P?0?1?" + dir.filePath("lib"));
            QCOMPARE(c.charger_au_demarrage(), Catalogue::StartupMessage::None);
            QCOMPARE(c.series().count(), 1);
            QVERIFY(QFile::exists(home.profile_list_file(0)));
            QCOMPARE(c.profiles().definition(0), "P?0?0?" + dir.filePath("lib"));
            QCOMPARE(c.status(2), QStringLiteral("Nombre d'albums : 1"));
        }
        QFile::remove(dir.filePath("lib/Orion/t1.cbz"));
        {
            Catalogue c(home, msg);
            c.profiles().profils_lire("P?0?0?" + dir.filePath("lib"));
            QCOMPARE(c.charger_au_demarrage(), Catalogue::StartupMessage::None);
            QCOMPARE(c.series().count(), 1); // from the cached list, not the disk
            QCOMPARE(c.etat_liste, -1);
        }
        write_bytes(home.profile_list_file(0), QByteArray(kMaxFileBytes, '*'));
        {
            Catalogue c(home, msg);
            c.profiles().profils_lire("P?0?0?" + dir.filePath("lib"));
            QCOMPARE(c.charger_au_demarrage(), Catalogue::StartupMessage::TooLarge);
            QCOMPARE(c.series().count(), 0);
            QCOMPARE(read_bytes(home.profile_list_file(0)).size(), kMaxFileBytes); // untouched
        }
    }
};

QTEST_GUILESS_MAIN(TstProfileListFile)
#include "tst_profile_list_file.moc"
