/*
 * Tests cover selection and preparation: choisir_couverture picks the first picture in a name
 * order, and Jaquette_fichier extracts that page into the AlbumAccess work folder, or returns "0"
 * when there is no picture. It does this for zip, multi-volume rar, pack members, ACE and PDF; for
 * a folder album it returns the file in place. A per-page size limit stops oversized entries,
 * DimensionsPreview lays the cover out in the panel, and decoder_couverture with
 * montrer_couverture decodes it reduced and then scales it. The helpers check the colour at a
 * picture's centre with a tolerance.
 */
#include "album/album_access.h"
#include "album/album_locator.h"
#include "album/cover.h"
#include "fixture_writers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;
using fixtures::Entry;

namespace {

// The colour a decoded cover file shows at its centre.
QColor centre_of(const QString& path)
{
    // A path that does not decode gives an invalid QColor instead of a pixel.
    QImage img(path);
    return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
}

bool near(QColor a, QColor b)
{
    // JPEG encoding shifts colours slightly, so each channel may differ by up to 11: for example
    // 220,30,30 against 214,36,25 still matches.
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

} // namespace

class TstCover : public QObject
{
    Q_OBJECT
private slots:
    void first_page_is_chosen_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("chosen");
        // "02.jpg" is chosen over "1.jpg" and "10.jpg", so digits compare as characters, with no
        // numeric ordering.
        QTest::newRow("name order, not archive order") << QStringList{"10.jpg", "1.jpg", "02.jpg"} << 2;
        // A plain character comparison would put "12-13" first, since '-' sorts before '.'; the
        // ordering ranks the dot ahead, so "12.jpg" at index 1 wins.
        QTest::newRow("dot before dash") << QStringList{"12-13.jpg", "12.jpg"} << 1;
        QTest::newRow("case folded") << QStringList{"b.jpg", "A.PNG"} << 1;
        QTest::newRow("non-pictures skipped") << QStringList{"info.nfo", "z.jpg", "a.txt"} << 1;
        QTest::newRow("none") << QStringList{"info.nfo", "a.txt"} << -1;
        // The two names are equal once case is folded, and the lower index is returned.
        QTest::newRow("ties keep the earlier") << QStringList{"x/a.jpg", "x/A.jpg"} << 0;
    }
    void first_page_is_chosen()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, chosen);
        QCOMPARE(choisir_couverture(entries), chosen);
    }

    void covers_of_each_kind()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath("tmp/");
        QDir().mkpath(work);
        AlbumAccess access(work);
        const QColor red(220, 30, 30), green(30, 200, 30), blue(30, 30, 220);

        const QString zip = dir.filePath("a.cbz");
        QVERIFY(fixtures::write_zip(zip,
                                    {Entry{"10.jpg", fixtures::jpeg(40, 60, red)},
                                     Entry{"1.jpg", fixtures::jpeg(40, 60, green)},
                                     Entry{"02.jpg", fixtures::jpeg(40, 60, blue)}},
                                    fixtures::ZipMethod::Deflate));
        QString cover = Jaquette_fichier(access, zip);
        // Blue is 02.jpg, first by the character order shown above, and it is extracted under the
        // work folder.
        QVERIFY(near(centre_of(cover), blue));
        QVERIFY(cover.startsWith(work));

        const QString nested = dir.filePath("n.zip");
        QVERIFY(fixtures::write_zip(nested,
                                    {Entry{"Tome/readme.txt", "x"}, Entry{"Tome/p2.jpg", fixtures::jpeg(40, 60, red)},
                                     Entry{"Tome/p1.jpg", fixtures::jpeg(40, 60, green)}},
                                    fixtures::ZipMethod::Store));
        // readme.txt is skipped, and p1.jpg comes before p2.jpg inside the Tome folder.
        QVERIFY(near(centre_of(Jaquette_fichier(access, nested)), green));

        // A pack member shows the page its locator names.
        QVERIFY(fixtures::write_zip(dir.filePath("pack.cbz"),
                                    {Entry{"T1/01.jpg", fixtures::jpeg(40, 60, red)},
                                     Entry{"T2/01.jpg", fixtures::jpeg(40, 60, blue)}},
                                    fixtures::ZipMethod::Store));
        // A pack locator is '>' followed by the archive path, '|' and the member's name.
        cover = Jaquette_fichier(access, u'>' + dir.filePath("pack.cbz") + "|T2/01.jpg");
        QVERIFY(near(centre_of(cover), blue));
        // From the list's encoded locator, with a "|" in the archive's name.
        QVERIFY(QFile::copy(dir.filePath("pack.cbz"), dir.filePath("a|b.cbz")));
        // locator_pack builds the locator so that the '|' in a|b.cbz is not taken for the
        // separator.
        cover = Jaquette_fichier(access, locator_pack(dir.filePath("a|b.cbz"), "T2/01.jpg"));
        QVERIFY(near(centre_of(cover), blue));

        // With 1000-byte volumes the pictures span several parts, and reading starts from the
        // first one.
        const QStringList volumes = fixtures::write_stored_rar(
            dir.filePath("r"), {Entry{"b.jpg", fixtures::jpeg(40, 60, red)}, Entry{"a.jpg", fixtures::jpeg(40, 60, green)}},
            fixtures::RarNaming::NewParts, 1000);
        QVERIFY(near(centre_of(Jaquette_fichier(access, volumes.front())), green));

        // A folder album's cover is the file itself, nothing copied.
        QDir().mkpath(dir.filePath("folder"));
        for (auto [name, colour] : {std::pair{"b.jpg", red}, std::pair{"a.jpg", blue}}) {
            QFile f(dir.filePath("folder/") + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fixtures::jpeg(40, 60, colour));
        }
        QCOMPARE(Jaquette_fichier(access, dir.filePath("folder/")), dir.filePath("folder/a.jpg"));

        // No picture at all: nothing to show.
        QVERIFY(fixtures::write_zip(dir.filePath("text.zip"), {Entry{"a.txt", "x"}}, fixtures::ZipMethod::Store));
        // "0" is returned both for an archive without pictures and for a file that does not exist.
        QCOMPARE(Jaquette_fichier(access, dir.filePath("text.zip")), QStringLiteral("0"));
        QCOMPARE(Jaquette_fichier(access, dir.filePath("missing.cbz")), QStringLiteral("0"));
    }

    void ace_cover()
    {
        // The fixture tree comes from the MXZ_FIXTURES_DIR macro; without it the test is skipped
        // and does not fail.
        const QString ace = QStringLiteral(MXZ_FIXTURES_DIR "/ace/v2/dir2.ace");
        if (!QFile::exists(ace))
            QSKIP("shared fixtures missing");
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("tmp"));
        AlbumAccess access(dir.filePath("tmp/"));
        const QString cover = Jaquette_fichier(access, ace);
        QCOMPARE(QFileInfo(cover).fileName(), QStringLiteral("gtkam-folder-camera.png"));
        QVERIFY(cover.startsWith(dir.filePath("tmp/")));
        QVERIFY(!QImage(cover).isNull());
    }

    // The cover needs one page: an entry longer than a page can be (a zip
    // bomb's) is stopped at that size and leaves nothing, and covers up to
    // that size come out whole.  Here the size is lowered to 64 KiB so that
    // the bomb stays small.
    void cover_extraction_stops_at_the_largest_page_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("zip") << "bomb.cbz";
        QTest::newRow("rar") << "bomb.cbr";
        // A leading '>' marks a pack locator, whose member follows the '|'.
        QTest::newRow("pack member") << ">bomb.cbz|01.jpg";
    }
    void cover_extraction_stops_at_the_largest_page()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString work = dir.filePath("tmp/");
        QDir().mkpath(work);
        AlbumAccess access(work);
        // The 64 KiB limit is below the 4 MiB entry, yet the archive itself is smaller than the
        // limit, so the check is on the extracted size.
        access.set_taille_max_page(64 << 10);
        const QByteArray bomb(4 << 20, '\0');
        const QByteArray page = fixtures::jpeg(40, 60, Qt::green);
        const bool pack = name.startsWith(u'>');
        // For a pack row, the name between '>' and '|' becomes the file: ">bomb.cbz|01.jpg" gives
        // "bomb.cbz".
        const QString file = dir.filePath(pack ? name.mid(1, name.indexOf(u'|') - 1) : name);
        if (file.endsWith(u".cbz")) {
            QVERIFY(fixtures::write_zip(file, {Entry{"01.jpg", bomb}, Entry{"02.jpg", page}},
                                        fixtures::ZipMethod::Deflate));
            QVERIFY(QFileInfo(file).size() < (64 << 10));
        } else {
            const QStringList v = fixtures::write_stored_rar(
                dir.filePath("bomb"), {Entry{"01.jpg", bomb}, Entry{"02.jpg", page}},
                fixtures::RarNaming::Single);
            QVERIFY(!v.isEmpty() && QFile::rename(v.front(), file));
        }
        const QString locator = pack ? u'>' + file + name.mid(name.indexOf(u'|')) : file;
        // The stopped entry must leave nothing in the work folder, not even a partial file.
        QCOMPARE(Jaquette_fichier(access, locator), QStringLiteral("0"));
        QCOMPARE(fixtures::tree(work), QStringList{});

        // Within the size, the cover comes out as before.
        access.set_taille_max_page(8 << 20);
        const QString cover = Jaquette_fichier(access, locator);
        // 01.jpg is taken by name order, though its data are zeros, and comes out at its full 4
        // MiB.
        QCOMPARE(cover, work + "01.jpg");
        QCOMPARE(QFileInfo(cover).size(), qint64(bomb.size()));
    }

    void pdf_cover_is_the_first_picture_of_page_one()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("tmp"));
        AlbumAccess access(dir.filePath("tmp/"));
        const QString pdf = dir.filePath("a.pdf");
        // Skipped when fixtures::qt_pdf cannot write a PDF here; otherwise only the existence and
        // decodability of the cover are checked.
        if (!fixtures::qt_pdf(pdf, {QColor(30, 30, 220), QColor(220, 30, 30)}))
            QSKIP("no PDF writer");
        const QString cover = Jaquette_fichier(access, pdf);
        QVERIFY(QFileInfo::exists(cover));
        QImage img(cover);
        QVERIFY(!img.isNull());
    }

    void layout_data()
    {
        QTest::addColumn<QSize>("cover");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("previous");
        QTest::addColumn<QRect>("picture");
        QTest::addColumn<int>("panel_width");
        const QSize panel(300, 600); // window 1000 wide
        // Without keep the picture takes the whole 300 by 600 panel.
        QTest::newRow("stretched") << QSize(800, 1200) << false << 0 << QRect(0, 0, 300, 600) << 300;
        // Keeping the ratio at the panel's 600 height gives 800 × 600 / 1200 = 400 wide, and the
        // panel widens to 400.
        QTest::newRow("portrait fills the height") << QSize(800, 1200) << true << 600 << QRect(1, 1, 400, 600) << 400;
        QTest::newRow("portrait after a shorter one") << QSize(800, 1200) << true << 300 << QRect(1, 0, 400, 600) << 400;
        // A landscape cover is capped at half the 1000-wide window, giving 500 by 250, centred at
        // (600 − 250) / 2 = 175.
        QTest::newRow("landscape half the window, centred") << QSize(1000, 500) << true << 0 << QRect(0, 175, 500, 250) << 500;
    }
    void layout()
    {
        QFETCH(QSize, cover);
        QFETCH(bool, keep);
        QFETCH(int, previous);
        QFETCH(QRect, picture);
        QFETCH(int, panel_width);
        const CoverLayout l = DimensionsPreview(cover, QSize(300, 600), 1000, keep, previous);
        QCOMPARE(QRect(l.position, l.image), picture);
        QCOMPARE(l.panel_width, panel_width);
    }

    void decoded_for_the_panel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("jpeg") << "big.jpg" << fixtures::jpeg(1600, 2400, QColor(200, 100, 50));
        QTest::newRow("webp") << "big.webp" << fixtures::webp(1600, 2400, QColor(200, 100, 50));
    }

    void decoded_for_the_panel()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        f.close();
        QImage decoded, shown;
        QVERIFY(decoder_couverture(path, QSize(200, 300), decoded));
        // Decoded reduced, still twice the box for the final resize.
        QCOMPARE(decoded.size(), QSize(400, 600));
        QCOMPARE(taille_image(path, decoded), QSize(1600, 2400)); // the real size for the status bar
        // A 300 by 300 panel with ratio kept gives 200 by 300 for a 1600 by 2400 cover, the size
        // checked below.
        const CoverLayout l = DimensionsPreview(QSize(1600, 2400), QSize(300, 300), 800, true, 0);
        QVERIFY(montrer_couverture(decoded, l, true, shown));
        QCOMPARE(shown.size(), QSize(200, 300));
        QVERIFY(near(shown.pixelColor(100, 150), QColor(200, 100, 50)));
        // A missing file makes decoder_couverture return false.
        QVERIFY(!decoder_couverture(dir.filePath("none.jpg"), QSize(10, 10), decoded));
    }
};

int main(int argc, char** argv)
{
    // A QGuiApplication is created before the tests run, which QTEST_GUILESS_MAIN would not
    // provide.
    QGuiApplication app(argc, argv);
    TstCover t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_cover.moc"
