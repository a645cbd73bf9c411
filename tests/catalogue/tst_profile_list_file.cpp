/*
 * Tests the series list file and the catalogue built on it: write and read-back round trips, the
 * two source-list encodings, UTF-8 or Latin-1 field decoding, size and field limits, damaged and
 * missing files, profile definitions and menus, start-up load or rescan, and size display across
 * units and locales. The bytes seen here are one status record of three tab-separated panels, then
 * one record per series, with each record closed by '*'. Tests write either through
 * sauver_liste_bds or as raw bytes, read back through charger_liste_fichier or parse, and compare
 * flattened items. The Catalogue tests reuse one HomeFolder, so the list file for profile 0
 * outlives each Catalogue object.
 */
#include "catalogue/catalogue.h"
#include "catalogue/library_scan.h"
#include "catalogue/profile_list_file.h"
#include "catalogue/profiles.h"
#include "platform/name_codec.h"
#include "platform/number_format.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mxz;
using namespace mxz::profile_list;

namespace {

// QVERIFY leaves only this helper on failure; the failure is still recorded against the running
// test.
void write_bytes(const QString& path, const QByteArray& b)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Gives an empty array when the file cannot be opened, so a content comparison fails rather than
// reading garbage.
QByteArray read_bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Joins the caption and sub-items with '|' so whole lists compare as string lists. For example,
// caption "A" with {"1", "2 Mo", "/a"} gives "A|1|2 Mo|/a". The octets field is left out.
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
    // The caption mixes reserved file-name characters, '|' and non-ASCII text, and the size text
    // holds a narrow no-break space. All of them must come back unchanged, and so must panels 0
    // and 2.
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

    // Source lists are kept encoded in memory and written as they are: the
    // "?" joiners stay, and a stray separator of the file is escaped.
    void source_lists_are_encoded_once()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("l.bdlist");
        const QList<ListItem> series{{"Orion", {"2", "1,00 Mo", "/a/Orion?/b/Orion"}, 0},
                                     {"x", {"1", "1,00 Mo", "/a/x%3Fy?/t\tab*"}, 0}};
        QVERIFY(sauver_liste_bds(path, {"a", "b", "c"}, series));
        // The '?' joiner and the "%3F" already held in memory are written unchanged. The tab and
        // '*' inside the second source become %09 and %2A, so they cannot split a field or a
        // record.
        QCOMPARE(read_bytes(path), QByteArray("a\tb\tc*Orion\t2\t1,00 Mo\t/a/Orion?/b/Orion*"
                                              "x\t1\t1,00 Mo\t/a/x%3Fy?/t%09ab%2A*"));
        const LoadResult r = charger_liste_fichier(path);
        QCOMPARE(r.series.size(), 2);
        QCOMPARE(r.series[0].sub_item(2), QStringLiteral("/a/Orion?/b/Orion"));
        // separer_sources splits on '?' and decodes each part, so "/a/x%3Fy" becomes "/a/x?y".
        QCOMPARE(separer_sources(r.series[1].sub_item(2)), (QStringList{"/a/x?y", "/t\tab*"}));
    }

    // Lists written by the earlier version encoded the joined source list a
    // second time ("?" as %3F, every "%" as %25).  Both forms read back to
    // the same source list; the form is decided on the whole file.
    void both_source_list_forms_read_data()
    {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QStringList>("sources");
        QTest::newRow("current, two folders")
            << QByteArray("O\t2\t1 Mo\t/a/Orion?/b/Orion*") << QStringList{"/a/Orion?/b/Orion"};
        QTest::newRow("earlier, two folders")
            << QByteArray("O\t2\t1 Mo\t/a/Orion%3F/b/Orion*") << QStringList{"/a/Orion?/b/Orion"};
        // In the earlier form "%253F" decodes once to "%3F" and the "%3F" joiner to '?'. The
        // result "/a/x%3Fy?/b/50%25" is the same list in the current form.
        QTest::newRow("earlier, escaped names")
            << QByteArray("O\t2\t1 Mo\t/a/x%253Fy%3F/b/50%2525*P\t1\t1 Mo\t/c*")
            << QStringList{"/a/x%3Fy?/b/50%25", "/c"};
        QTest::newRow("current, folder named x?y")
            << QByteArray("O\t1\t1 Mo\t/a/x%3Fy*") << QStringList{"/a/x%3Fy"};
        QTest::newRow("current, folder named 50%")
            << QByteArray("O\t1\t1 Mo\t/a/50%25*") << QStringList{"/a/50%25"};
        QTest::newRow("current, Latin-1 folder")
            << QByteArray("O\t1\t1 Mo\t/a/S%E9rie*") << QStringList{"/a/S%E9rie"};
        // The first record alone fits either form, but the literal '?' joiner in the second record
        // marks the file as current, so the first record's "%3F" is kept as written.
        QTest::newRow("current, decided by another record")
            << QByteArray("O\t1\t1 Mo\t/a/x%3F/b*P\t2\t1 Mo\t/c?/d*")
            << QStringList{"/a/x%3F/b", "/c?/d"};
        QTest::newRow("plain paths read alike")
            << QByteArray("O\t1\t1 Mo\t/a/Orion*") << QStringList{"/a/Orion"};
    }
    void both_source_list_forms_read()
    {
        QFETCH(QByteArray, records);
        QFETCH(QStringList, sources);
        // parse takes whole-file bytes. The status panel "Taille%3A 1" is expected back
        // percent-decoded as "Taille: 1".
        const LoadResult r = parse("Taille%3A 1\tb\tc*" + records);
        QCOMPARE(r.status.panel0, QStringLiteral("Taille: 1"));
        QStringList got;
        for (const ListItem& it : r.series)
            got.append(it.sub_item(2));
        QCOMPARE(got, sources);
    }

    // Fields are UTF-8 when they are valid UTF-8 (even holding U+FFFD, as
    // names mangled by earlier versions do), else Latin-1.
    void field_encodings()
    {
        // The first caption is valid UTF-8 that encodes U+FFFD and is kept as UTF-8. The second
        // caption is not valid UTF-8 and is expected as its Latin-1 reading.
        const LoadResult r = parse("a\tb\tc*S\xef\xbf\xbdrie\t1\t1 Mo\t/a*\xc9t\xe9\t1\t1 Mo\t/b*");
        QCOMPARE(r.series.size(), 2);
        QCOMPARE(r.series[0].caption, QString::fromUtf8("S\uFFFDrie"));
        QCOMPARE(r.series[1].caption, QString::fromUtf8("Été"));
    }

    void empty_list_is_the_status_record_alone()
    {
        // An empty series list writes only the status record with its closing '*'.
        QCOMPARE(build({"a", "b", "c"}, {}), QByteArray("a\tb\tc*"));
    }

    void size_limit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("l.bdlist");
        QByteArray body = "\t\t*S\t1\t1,00 Mo\t";
        // The run of 'a' is sized so that, with the closing '*', the body is exactly kMaxFileBytes
        // - 1 bytes. That size loads; one more byte reaches kMaxFileBytes and is refused.
        body += QByteArray(kMaxFileBytes - 1 - body.size() - 1, 'a') + '*';
        QCOMPARE(body.size(), kMaxFileBytes - 1);
        write_bytes(path, body);
        LoadResult r = charger_liste_fichier(path);
        QCOMPARE(r.state, LoadState::Loaded);
        write_bytes(path, body + 'x');
        r = charger_liste_fichier(path);
        QCOMPARE(r.state, LoadState::TooLarge);
        // A refused file yields no series at all, not a partial list.
        QVERIFY(r.series.isEmpty());
    }

    void field_limit()
    {
        // A field of kMaxFieldBytes - 1 bytes is accepted and read back at full length.
        const QByteArray ok = "\t\t*A\t1\t1,00 Mo\t" + QByteArray(kMaxFieldBytes - 1, 'p') + '*';
        LoadResult r = parse(ok);
        QVERIFY(!r.invalid);
        QCOMPARE(r.series.size(), 1);
        QCOMPARE(r.series[0].sub_item(2).size(), kMaxFieldBytes - 1);
        // A field of exactly kMaxFieldBytes marks the load invalid. The complete record A is kept,
        // and the started record B still counts as a second item.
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
        // An unterminated last record keeps its earlier fields: "B|3" survives, and the trailing
        // "4 Mo" with no tab after it is dropped.
        QTest::newRow("truncated last record") << QByteArray("p0\tp1\tp2*A\t1\t2 Mo\t/a*B\t3\t4 Mo")
                                               << QStringList{"A|1|2 Mo|/a", "B|3"};
        QTest::newRow("status only, unterminated") << QByteArray("p0\tp1") << QStringList{};
        QTest::newRow("garbage without separators") << QByteArray("\x01\x02garbage\xff") << QStringList{};
        // Empty records after the status record produce no series.
        QTest::newRow("stray stars") << QByteArray("a\tb\tc***") << QStringList{};
        // "\t\t\t" gives a record of four empty fields ("|||"). The non-UTF-8 bytes become a
        // Latin-1 caption with one empty sub-item.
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
        // A path that does not exist loads as Missing.
        QCOMPARE(charger_liste_fichier("/nonexistent/x.bdlist").state, LoadState::Missing);
        // A FIFO under the name would block the start for good: it counts
        // as missing, and it is not replaced either (it is the user's).
        QTemporaryDir dir;
        const QString fifo = dir.filePath("mxzzuvariru0.bdlist");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(charger_liste_fichier(fifo).state, LoadState::Missing);
        // Saving over the FIFO fails, and the FIFO is still there afterwards as a non-regular
        // file.
        QVERIFY(!sauver_liste_bds(fifo, {"a", "b", "c"}, {}));
        QCOMPARE(charger_liste_fichier(fifo).state, LoadState::Missing);
        QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    }

    void failed_write_keeps_previous_list()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("l.bdlist");
        QVERIFY(sauver_liste_bds(path, {"a", "b", "c"}, {}));
        // A folder in the way of the temporary file makes the write fail.
        QVERIFY(!sauver_liste_bds(dir.filePath("missing/l.bdlist"), {"x", "y", "z"}, {}));
        // The list written first still holds exactly its status record.
        QCOMPARE(read_bytes(path), QByteArray("a\tb\tc*"));
    }

    // A stored value holds profiles split by '*' and fields split by '?': name, two flags, then
    // folders. Empty input gives one default definition. Names given by default follow the
    // position, as Profil1 and Profil2.
    void profiles_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("definitions");
        QTest::newRow("none: one new Profile") << "" << QStringList{"Profil1?1?1"};
        QTest::newRow("two Profiles") << "Profil1?1?0?/bd?/scans*Jeunesse?0?1?/kids"
                                      << QStringList{"Profil1?1?0?/bd?/scans", "Jeunesse?0?1?/kids"};
        QTest::newRow("folders only") << "/bd?/scans?/more" << QStringList{"Profil1?0?1?/bd?/scans?/more"};
        QTest::newRow("short definition") << "A*/x" << QStringList{"Profil1?1?1?A", "Profil2?1?1?/x"};
        // Hand-edited values with a separator left at the end.
        QTest::newRow("trailing star") << "A?0?0?/x*" << QStringList{"A?0?0?/x"};
        QTest::newRow("trailing question mark")
            << "A?0?0?/x?*B?0?0?/y?" << QStringList{"A?0?0?/x", "B?0?0?/y"};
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
        // Joining with '*' after reading drops the hand-edited trailing separators.
        QCOMPARE(p.profils_joindre(), definitions.join(u'*'));
    }

    void profile_menu()
    {
        Profiles p;
        // The expected menus are in alphabetical order, and profiles whose first flag is 1 carry
        // '+'. Empty, which has no folder, is in neither list, and CdOnly appears only when true
        // is passed. find_by_caption returns the index in definition order, not in menu order.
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
        // The library folder, series folder and album name hold '?', '*', '<', '>', '|', '\\',
        // '%', a tab and non-ASCII letters. All of these must survive scanning, the list file and
        // reloading.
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
            // The folder goes through encoder_nom because '?' and '*' separate fields and profiles
            // in the definition. With third field 1 the start-up scans; the second Catalogue uses
            // 0 and reads the list file written by the first.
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
        // Opening series 0 lists one album. Its path sub-item is stored encoded and is compared
        // after decoder_nom.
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
            // On the first start with no list file, the library is scanned without a message and
            // the list file is written. The profile's third field changes from 1 to 0, and status
            // panel 2 counts the albums.
            QCOMPARE(c.charger_au_demarrage(), Catalogue::StartupMessage::None);
            QCOMPARE(c.series().count(), 1);
            QVERIFY(QFile::exists(home.profile_list_file(0)));
            QCOMPARE(c.profiles().definition(0), "P?0?0?" + dir.filePath("lib"));
            QCOMPARE(c.status(2), QStringLiteral("Nombre d'albums : 1"));
        }
        // Deleting the album shows that the next start reads the cached list rather than the disk.
        QFile::remove(dir.filePath("lib/Orion/t1.cbz"));
        {
            Catalogue c(home, msg);
            c.profiles().profils_lire("P?0?0?" + dir.filePath("lib"));
            QCOMPARE(c.charger_au_demarrage(), Catalogue::StartupMessage::None);
            QCOMPARE(c.series().count(), 1); // from the cached list, not the disk
            QCOMPARE(c.etat_liste, -1);
        }
        // A file of exactly kMaxFileBytes is refused with TooLarge, leaves the list empty, and is
        // not rewritten.
        write_bytes(home.profile_list_file(0), QByteArray(kMaxFileBytes, '*'));
        {
            Catalogue c(home, msg);
            c.profiles().profils_lire("P?0?0?" + dir.filePath("lib"));
            QCOMPARE(c.charger_au_demarrage(), Catalogue::StartupMessage::TooLarge);
            QCOMPARE(c.series().count(), 0);
            QCOMPARE(read_bytes(home.profile_list_file(0)).size(), kMaxFileBytes); // untouched
        }
    }

    // A list file written by any earlier run, in either language and any
    // locale, reads back to the same byte counts under any other, and the
    // sizes are shown in the reader's unit and number format; the totals
    // agree.  A language switch then shows them again in the new unit.
    void sizes_read_whatever_wrote_them_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("locale");
        for (const char* unit : {"MB", "Mo"})
            for (const char* locale : {"en_US", "fr_FR", "C"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(unit, locale)))
                    << QString::fromLatin1(unit) << QString::fromLatin1(locale);
    }
    void sizes_read_whatever_wrote_them()
    {
        QFETCH(QString, unit);
        QFETCH(QString, locale);
        // 0.01, 12.34, 1 234.56 and 1 177 375.88 megabytes, and a size
        // shown as 0.00.
        const QList<qint64> bytes = {10486, 12939428, 1294529004, 1234567890123, 5};
        std::vector<ScannedSeries> scanned;
        for (int i = 0; i < bytes.size(); ++i)
            scanned.push_back({QStringLiteral("S%1").arg(i), 1, double(bytes[i]) / 1048576.0,
                               {QStringLiteral("/lib/S%1").arg(i)}});
        QTemporaryDir dir;
        HomeFolder home(dir.filePath("home"));
        QDir().mkpath(home.folder());
        // The file is written once per data row, in that row's unit and locale; every reader
        // combination below must read it alike.
        QVERIFY(sauver_liste_bds(home.profile_list_file(0), {"t", "s", "a"},
                                 LibraryScan::to_items(scanned, unit, QLocale(locale))));

        for (const char* reader_unit : {"MB", "Mo"}) {
            for (const char* reader_locale : {"en_US", "fr_FR", "C"}) {
                const QString where = QStringLiteral("%1 %2").arg(reader_unit, reader_locale);
                const QLocale loc(QString::fromLatin1(reader_locale));
                MessageTable msg;
                msg.str_mo = QString::fromLatin1(reader_unit);
                Catalogue c(home, msg);
                c.set_locale(loc);
                QVERIFY(c.charger_liste_fichier());
                QCOMPARE(c.series().count(), bytes.size());
                double total = 0;
                for (int i = 0; i < bytes.size(); ++i) {
                    const ListItem& it = c.series().item(i);
                    QCOMPARE(it.caption, QStringLiteral("S%1").arg(i));
                    // The tolerance is 1048576 / 200 + 1 = 5243 bytes, which is half a 0.01 MB
                    // display step plus one, since the size text has two decimals.
                    QVERIFY2(qAbs(it.octets - bytes[i]) <= 1048576 / 200 + 1,
                             qPrintable(where + u' ' + it.sub_item(1)));
                    // The size text is rebuilt from the recovered byte count in the reader's unit
                    // and locale, not copied from the file.
                    QCOMPARE(it.sub_item(1), texte_mo(bytes[i], msg.str_mo, loc));
                    total += double(bytes[i]) / 1048576.0;
                }
                c.maj_taille_nb_total();
                QVERIFY2(qAbs(c.totals().megabytes - total) < 0.01, qPrintable(where));

                // The language changes: the same sizes in the new unit,
                // and the totals on screen are made again.
                msg.str_mo = QStringLiteral("Units");
                msg.str_totale = QStringLiteral("Total:");
                // reformater_tailles must rewrite every size text in the new unit and rebuild
                // status panel 0 with the new total label.
                c.reformater_tailles();
                for (int i = 0; i < bytes.size(); ++i)
                    QCOMPARE(c.series().item(i).sub_item(1),
                             texte_mo(bytes[i], QStringLiteral("Units"), loc));
                QVERIFY2(c.status(0).startsWith(QStringLiteral("Total: ")), qPrintable(c.status(0)));
            }
        }
    }
};

// Runs every private slot without a GUI. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TstProfileListFile)
#include "tst_profile_list_file.moc"
