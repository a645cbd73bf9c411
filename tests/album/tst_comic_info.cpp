/*
 * Tests how ComicInfo metadata is read: XML becomes an ordered list of field pairs, input is
 * capped at taille_max_comic_info bytes, and choisir_comic_info picks which entry holds it
 * relative to the cover's entry. It also checks reading from zip, rar, 7-Zip, tar and folder
 * albums, the one-line and hint texts, and the command-line tool's output. In the album tests
 * Jaquette_fichier runs first, because comic_info_album needs the cover path it returns along with
 * the work folder.
 */
#include "album/album_access.h"
#include "album/comic_info.h"
#include "album/cover.h"
#include "fixture_writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

using namespace mxz;
using fixtures::Entry;

namespace {

using Champs = QList<QPair<QString, QString>>;

// Holds twelve child elements in an order unlike the expected one, an escaped ampersand, a
// two-line Summary and a Pages element, so the test rows can check reordering, entity decoding,
// kept newlines and the dropping of Pages.
const QByteArray complet =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<ComicInfo xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
    "  <Title>La Marque jaune</Title>\n"
    "  <Series>Blake &amp; Mortimer</Series>\n"
    "  <Number>6</Number>\n"
    "  <Volume>1</Volume>\n"
    "  <Summary>Londres, 1953.\n"
    "Un mystérieux malfaiteur.</Summary>\n"
    "  <Year>1956</Year>\n"
    "  <Writer>E. P. Jacobs</Writer>\n"
    "  <Penciller>E. P. Jacobs</Penciller>\n"
    "  <PageCount>64</PageCount>\n"
    "  <LanguageISO>fr</LanguageISO>\n"
    "  <Manga>No</Manga>\n"
    "  <Pages><Page Image=\"0\" Type=\"FrontCover\"/></Pages>\n"
    "</ComicInfo>\n";

// QVERIFY here returns only from this helper, so the caller goes on even if the file could not be
// opened; the file is flushed and closed when f goes out of scope.
void write_file(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A 7-Zip or tar archive of these entries through libarchive's writer.
bool write_archive(const QString& path, const QList<Entry>& entries, bool seven_zip)
{
    // The pax restricted format is used for tar, and 7-Zip only when seven_zip is set.
    archive* a = archive_write_new();
    if (seven_zip)
        archive_write_set_format_7zip(a);
    else
        archive_write_set_format_pax_restricted(a);
    // If the open fails, ok is already false and the loop's short-circuit skips every header and
    // data write while still freeing each entry.
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const Entry& e : entries) {
        archive_entry* en = archive_entry_new();
        archive_entry_set_pathname(en, e.name.toUtf8().constData());
        archive_entry_set_filetype(en, AE_IFREG);
        archive_entry_set_perm(en, 0644);
        archive_entry_set_size(en, e.data.size());
        // An entry counts as written only when its header is accepted and libarchive reports every
        // byte of the data as taken.
        ok = ok && archive_write_header(a, en) == ARCHIVE_OK &&
             archive_write_data(a, e.data.constData(), size_t(e.data.size())) == e.data.size();
        archive_entry_free(en);
    }
    // The close call sits before ok so that it runs even after an earlier failure.
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    return ok;
}

} // namespace

class TstComicInfo : public QObject
{
    Q_OBJECT
private slots:
    void fields_are_read_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<Champs>("expected");
        // The expected order puts Series, Number and Title first, unlike the file, so
        // lire_comic_info orders fields by a fixed key order and not by where they appear; Pages
        // gives no field, leaving 11.
        QTest::newRow("whole file, in key order, entities decoded")
            << complet
            << Champs{{"Series", "Blake & Mortimer"},
                      {"Number", "6"},
                      {"Title", "La Marque jaune"},
                      {"Volume", "1"},
                      {"Year", "1956"},
                      {"Writer", "E. P. Jacobs"},
                      {"Penciller", "E. P. Jacobs"},
                      {"Summary", "Londres, 1953.\nUn mystérieux malfaiteur."},
                      {"PageCount", "64"},
                      {"Manga", "No"},
                      {"LanguageISO", "fr"}};
        // The Title element never closes, so only the two fields completed before the cut are
        // kept.
        QTest::newRow("cut short: fields before the damage kept, the cut one dropped")
            << QByteArray("<ComicInfo><Series>Tintin</Series><Number>3</Number><Title>Tintin en Am")
            << Champs{{"Series", "Tintin"}, {"Number", "3"}};
        // The mismatched end tag stops the reading: Year, before it, is kept, and Writer is lost.
        QTest::newRow("broken markup later on")
            << QByteArray("<ComicInfo><Year>1999</Year><Writer>A</Wri></ComicInfo>")
            << Champs{{"Year", "1999"}};
        // The field name in upper case comes back as Series, its padding is trimmed, and the empty
        // title is not listed.
        QTest::newRow("names in any case, blanks trimmed, empty values dropped")
            << QByteArray("<comicinfo><SERIES>  Spirou  </SERIES><title></title></comicinfo>")
            << Champs{{"Series", "Spirou"}};
        // A root other than ComicInfo yields no fields, even for known field names under it.
        QTest::newRow("other root element") << QByteArray("<Book><Series>X</Series></Book>")
                                            << Champs{};
        QTest::newRow("not XML at all") << QByteArray("\x89PNG\r\n\x1a\n garbage") << Champs{};
        // Only direct children of the root count: the Title inside Pages is skipped, and the later
        // top-level Title is taken.
        QTest::newRow("fields nested in other elements are not the album's")
            << QByteArray("<ComicInfo><Pages><Title>p1</Title></Pages><Title>T</Title></ComicInfo>")
            << Champs{{"Title", "T"}};
    }
    void fields_are_read()
    {
        QFETCH(QByteArray, xml);
        QFETCH(Champs, expected);
        QCOMPARE(lire_comic_info(xml).champs, expected);
    }

    void input_is_bounded()
    {
        // A field beyond the first MiB is not read; one before it is.
        QByteArray xml = "<ComicInfo><Series>S</Series><!--";
        // The XML comment opened before this padding makes the whole input longer than the limit,
        // so the cut falls inside the comment and Title lies beyond it.
        xml += QByteArray(taille_max_comic_info, 'x');
        xml += "--><Title>T</Title></ComicInfo>";
        QCOMPARE(lire_comic_info(xml).champs, (Champs{{"Series", "S"}}));

        QTemporaryDir dir;
        const QString path = dir.filePath("ComicInfo.xml");
        write_file(path, xml);
        // The file reader is held to the same limit as the in-memory reader.
        QCOMPARE(lire_comic_info_fichier(path).champs, (Champs{{"Series", "S"}}));
    }

    void entry_to_read_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("cover");
        QTest::addColumn<int>("chosen");
        // The third column is the index choisir_comic_info returns, or -1; the second is the cover
        // entry's index, whose folder is the second place searched.
        QTest::newRow("root, any case") << QStringList{"p/01.jpg", "COMICINFO.XML"} << 0 << 1;
        // A leading "./" still counts as the root, and the root file wins over the one beside the
        // cover at index 1.
        QTest::newRow("root preferred to the pages' folder")
            << QStringList{"p/ComicInfo.xml", "p/01.jpg", "./ComicInfo.xml"} << 1 << 2;
        // Backslashes act as folder separators: the cover lies in folder a, so a's file is chosen
        // over b's.
        QTest::newRow("pages' folder, rar separators")
            << QStringList{"a\\01.jpg", "b\\ComicInfo.xml", "a\\comicinfo.xml"} << 0 << 2;
        QTest::newRow("another folder does not count")
            << QStringList{"a/01.jpg", "b/ComicInfo.xml"} << 0 << -1;
        // Only the exact name matches, in any case; a prefix or a trailing extension rules the
        // entry out.
        QTest::newRow("a name merely ending so does not count")
            << QStringList{"01.jpg", "MyComicInfo.xml", "ComicInfo.xml.bak"} << 0 << -1;
    }
    void entry_to_read()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, cover);
        QFETCH(int, chosen);
        QCOMPARE(choisir_comic_info(entries, cover), chosen);
    }

    // Read with the cover, from the album itself, for each kind.
    void read_with_the_cover()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath("tmp/");
        QDir().mkpath(work);
        AlbumAccess access(work);
        const QByteArray page = fixtures::jpeg(16, 24, Qt::red);

        const QString zip = dir.filePath("a.cbz");
        // The pages are stored out of order, and the root file uses lower case; Other's file is in
        // neither the root nor the cover's folder, so its Title must not appear.
        QVERIFY(fixtures::write_zip(zip,
                                    {{"Pages/02.jpg", page},
                                     {"Pages/01.jpg", page},
                                     {"Other/ComicInfo.xml", "<ComicInfo><Title>no</Title></ComicInfo>"},
                                     {"comicinfo.xml", complet}},
                                    fixtures::ZipMethod::Deflate));
        QString cover = Jaquette_fichier(access, zip);
        QCOMPARE(QFileInfo(cover).fileName(), QStringLiteral("01.jpg"));
        ComicInfo info = comic_info_album(zip, cover, work);
        QCOMPARE(info.valeur("Title"), QStringLiteral("La Marque jaune"));
        // All 11 fields of complet come through, so the root file was read rather than Other's.
        QCOMPARE(info.champs.size(), 11);

        // The rar uses backslash names, and ComicInfo.xml is found beside the cover in Album.
        const QStringList rar = fixtures::write_stored_rar(
            dir.filePath("b"),
            {{"Album\\01.jpg", page}, {"Album\\ComicInfo.xml", "<ComicInfo><Number>7</Number></ComicInfo>"}},
            fixtures::RarNaming::Single);
        cover = Jaquette_fichier(access, rar.front());
        QCOMPARE(QFileInfo(cover).fileName(), QStringLiteral("01.jpg"));
        QCOMPARE(comic_info_album(rar.front(), cover, work).champs, (Champs{{"Number", "7"}}));

        for (const char* name : {"e.cb7", "f.cbt"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            // The last argument chooses 7-Zip for e.cb7 and tar for f.cbt.
            QVERIFY(write_archive(path,
                                  {{"Pages/01.jpg", page},
                                   {"Pages/ComicInfo.xml", "<ComicInfo><Manga>Yes</Manga></ComicInfo>"}},
                                  QByteArray(name).endsWith("7")));
            cover = Jaquette_fichier(access, path);
            QCOMPARE(QFileInfo(cover).fileName(), QStringLiteral("01.jpg"));
            QCOMPARE(comic_info_album(path, cover, work).champs, (Champs{{"Manga", "Yes"}}));
        }

        // The previous album's file does not stay for the next one.
        const QString bare = dir.filePath("c.cbz");
        // This zip has no ComicInfo entry, so the result must be empty, though the same work
        // folder held the previous album's extracted file.
        QVERIFY(fixtures::write_zip(bare, {{"01.jpg", page}}, fixtures::ZipMethod::Store));
        cover = Jaquette_fichier(access, bare);
        QVERIFY(comic_info_album(bare, cover, work).vide());

        const QString folder = dir.filePath("d/");
        QDir().mkpath(folder);
        write_file(folder + "01.jpg", page);
        // Its upper-case extension on disk must still match.
        write_file(folder + "ComicInfo.XML", "<ComicInfo><Year>2001</Year></ComicInfo>");
        cover = Jaquette_fichier(access, folder);
        QCOMPARE(comic_info_album(folder, cover, work).champs, (Champs{{"Year", "2001"}}));
    }

    void a_fifo_is_not_read()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("album/");
        QDir().mkpath(folder);
        write_file(folder + "01.jpg", fixtures::jpeg(8, 8, Qt::blue));
        // Opening a FIFO for reading blocks until a writer appears, so this test only finishes if
        // comic_info_album does not read the FIFO, and its result must be empty.
        QCOMPARE(::mkfifo(QFile::encodeName(folder + "ComicInfo.xml").constData(), 0600), 0);
        AlbumAccess access(dir.filePath("tmp/"));
        const QString cover = Jaquette_fichier(access, folder);
        QVERIFY(comic_info_album(folder, cover, access.rep_travail()).vide());
    }

    void one_line_and_hint()
    {
        const ComicInfo info = lire_comic_info(complet);
        // The line is built as series, "#" and number, then the title, the year in brackets and
        // the writer, joined by dashes.
        QCOMPARE(resume_comic_info(info),
                 QStringLiteral("Blake & Mortimer #6 – La Marque jaune (1956) – E. P. Jacobs"));
        ComicInfo longue;
        longue.champs = {{"Title", "T"}, {"Summary", QString(1000, u'x')}};
        // The given labels replace the names of Series, Number and Title; fields that are absent
        // give no line, and Summary, with no label given, is shown under its own key.
        const QString hint = bulle_comic_info(longue, {"Série :", "Numéro :", "Titre :"});
        const QStringList lines = hint.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("Titre : T"));
        QVERIFY(lines[1].startsWith(QStringLiteral("Summary xxx")));
        // The 1000-character summary is cut so its line stays under 400 characters.
        QVERIFY(lines[1].size() < 400);
    }

    void tool_prints_the_fields()
    {
        QTemporaryDir dir;
        // The space in the file name checks that the path reaches the tool as one argument.
        const QString zip = dir.filePath("a b.cbz");
        QVERIFY(fixtures::write_zip(zip, {{"01.jpg", fixtures::jpeg(8, 8, Qt::red)}, {"ComicInfo.xml", complet}},
                                    fixtures::ZipMethod::Deflate));
        QProcess p;
        p.start(QStringLiteral(MXZ_TOOL), {QStringLiteral("info"), zip});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        // Eleven field lines plus the empty string after the final newline give 12.
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], QStringLiteral("Series\tBlake & Mortimer"));
        // Each line is the key, a tab and the value, and the newline inside Summary is written as
        // %0A so that one field keeps to one line.
        QCOMPARE(lines[7], QStringLiteral("Summary\tLondres, 1953.%0AUn mystérieux malfaiteur."));
        QCOMPARE(lines[10], QStringLiteral("LanguageISO\tfr"));
    }
};

QTEST_GUILESS_MAIN(TstComicInfo)
#include "tst_comic_info.moc"
