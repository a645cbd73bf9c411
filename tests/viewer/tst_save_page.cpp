// Saving the page on screen: the proposed name, the formats, the files
// written (and not written), and the save dialog.
#include "album/imaging/image_decoder.h"
#include "album/imaging/jpeg_encoder.h"
#include "viewer/sauver_planche_form.h"
#include "viewer/save_page.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

using namespace mxz;

// Registering FormatPlanche lets addColumn and QFETCH carry it in the data tables.
Q_DECLARE_METATYPE(mxz::FormatPlanche)

namespace {

// A page with distinct red, green and blue levels in each quarter, so a
// swapped channel or a flipped picture shows.
QImage page_dessinee(int w, int h, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2;
            const bool bottom = y >= h / 2;
            // Quarter colours: top-left (30,60,90), top-right (220,60,160), bottom-left
            // (30,180,160), bottom-right (220,180,90).
            img.setPixel(x, y,
                         qRgb(right ? 220 : 30, bottom ? 180 : 60, right == bottom ? 90 : 160));
        }
    return img;
}

bool proche(QRgb a, QRgb b, int tolerance)
{
    // Each channel is compared on its own and alpha is ignored, so an ARGB page compares like an
    // RGB one.
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Compares the centre of each quarter, away from the JPEG blocks that mix
// two quarters.
void comparer_quarts(const QImage& got, const QImage& want, int tolerance)
{
    QCOMPARE(got.size(), want.size());
    for (int qy : {1, 3})
        for (int qx : {1, 3}) {
            // For 301x173 the sample points are x 75 and 225, y 43 and 129, since the integer
            // division truncates.
            const QPoint p(want.width() * qx / 4, want.height() * qy / 4);
            QVERIFY2(proche(got.pixel(p), want.pixel(p), tolerance),
                     qPrintable(QStringLiteral("%1,%2: %3 for %4")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(got.pixel(p), 8, 16)
                                    .arg(want.pixel(p), 8, 16)));
        }
}

QByteArray lire(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so any check expecting content fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstSavePage : public QObject
{
    Q_OBJECT
private slots:
    void default_name_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("name");
        // The page number is zero-padded to as many digits as the page count has: 48 gives two
        // digits (07), 120 gives three (007), 9 gives one (3).
        QTest::newRow("7 of 48") << 7 << 48 << "Nuit - Tome 1 - p07";
        QTest::newRow("7 of 120") << 7 << 120 << "Nuit - Tome 1 - p007";
        QTest::newRow("12 of 12") << 12 << 12 << "Nuit - Tome 1 - p12";
        QTest::newRow("3 of 9") << 3 << 9 << "Nuit - Tome 1 - p3";
        QTest::newRow("100 of 1000") << 100 << 1000 << "Nuit - Tome 1 - p0100";
    }

    void default_name()
    {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(QString, name);
        QCOMPARE(nom_planche_defaut(QStringLiteral("Nuit"), QStringLiteral("Tome 1"), page, pages),
                 name);
    }

    void format_from_extension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FormatPlanche>("format");
        // The extension is matched without regard to case, and only the file name's last suffix
        // counts. A dot in a folder name or an extra .txt suffix leads to refusal.
        QTest::newRow(".jpg") << "/x/p.jpg" << FormatPlanche::Jpeg;
        QTest::newRow(".JPEG") << "/x/p.JPEG" << FormatPlanche::Jpeg;
        QTest::newRow(".Bmp") << "/x/p.Bmp" << FormatPlanche::Bmp;
        QTest::newRow(".png") << "/x/p.png" << FormatPlanche::Refuse;
        QTest::newRow("none") << "/x/p" << FormatPlanche::Refuse;
        QTest::newRow("folder with a dot") << "/x.jpg/p" << FormatPlanche::Refuse;
        QTest::newRow(".jpg.txt") << "/x/p.jpg.txt" << FormatPlanche::Refuse;
    }

    void format_from_extension()
    {
        QFETCH(QString, path);
        QFETCH(FormatPlanche, format);
        QCOMPARE(format_planche(path), format);
    }

    void saved_files_decode_back_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format"); // QImage::Format of the drawn page
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<int>("tolerance");
        // Saved JPEGs start with the FF D8 FF start marker and BMPs with "BM". The tolerance
        // allows JPEG's loss, and BMP must match exactly.
        QTest::newRow("jpg") << "p.jpg" << int(QImage::Format_RGB32) << QByteArray("\xFF\xD8\xFF")
                             << 6;
        QTest::newRow("jpeg, ARGB page")
            << "p.JPEG" << int(QImage::Format_ARGB32) << QByteArray("\xFF\xD8\xFF") << 6;
        QTest::newRow("jpg, grey page")
            << "p.jpg" << int(QImage::Format_Grayscale8) << QByteArray("\xFF\xD8\xFF") << 6;
        QTest::newRow("bmp") << "p.bmp" << int(QImage::Format_RGB32) << QByteArray("BM") << 0;
    }

    void saved_files_decode_back()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QFETCH(QByteArray, magic);
        QFETCH(int, tolerance);
        QTemporaryDir dir;
        // An odd size: the encoder pads its last blocks.
        const QImage page = page_dessinee(301, 173)
                                .convertToFormat(QImage::Format(format))
                                .convertToFormat(QImage::Format_RGB32);
        const QImage drawn = page_dessinee(301, 173).convertToFormat(QImage::Format(format));
        const QString path = dir.filePath(name);
        QVERIFY(sauver_planche(drawn, path));
        QVERIFY(lire(path).startsWith(magic));
        QImage back;
        QVERIFY(convertir_image_bmp(back, path));
        comparer_quarts(back, page, tolerance);
        // Only the named file remains: the save leaves no temporary file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    }

    void a_jpeg_at_quality_90()
    {
        // The encoder is deterministic: the saved file is the quality-90 encoding.
        QByteArray jpeg;
        QVERIFY(encode_jpeg(page_dessinee(64, 64), 90, jpeg));
        QTemporaryDir dir;
        QVERIFY(sauver_planche(page_dessinee(64, 64), dir.filePath("q.jpg")));
        // The bytes saved must equal the quality-90 encoding exactly.
        QCOMPARE(lire(dir.filePath("q.jpg")), jpeg);
        QByteArray low;
        QVERIFY(encode_jpeg(page_dessinee(64, 64), 10, low));
        // Quality 10 gives a smaller file, so quality changes the output and the check above is
        // not met by any quality.
        QVERIFY(low.size() < jpeg.size());
    }

    void nothing_written_on_refusal_or_failure()
    {
        QTemporaryDir dir;
        const QString png = dir.filePath("p.png");
        QVERIFY(!sauver_planche(page_dessinee(20, 20), png));
        QVERIFY(!QFile::exists(png));

        // A failure keeps the earlier file of that name whole.
        const QString kept = dir.filePath("kept.jpg");
        QFile f(kept);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("earlier") == 7);
        f.close();
        // A null image fails to save and leaves the earlier file untouched.
        QVERIFY(!sauver_planche(QImage(), kept));
        // 70000 pixels is wider than the 65535 that the JPEG format can record, so encoding fails.
        QImage too_wide(70000, 1, QImage::Format_RGB32);
        too_wide.fill(Qt::white);
        QVERIFY(!sauver_planche(too_wide, kept));
        QCOMPARE(lire(kept), QByteArray("earlier"));
        // Neither failure leaves a temporary file beside kept.jpg.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.jpg"});
    }

    void unwritable_folder()
    {
        QTemporaryDir dir;
        const QImage page = page_dessinee(20, 20);
        // Folders that cannot hold the file, whoever runs the test.
        QVERIFY(!sauver_planche(page, dir.filePath("missing/p.jpg")));
        QFile file(dir.filePath("file"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // A path under a regular file cannot be created either.
        QVERIFY(!sauver_planche(page, dir.filePath("file/p.bmp")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"file"});

        if (::geteuid() == 0)
            QSKIP("root writes into any folder");
        const QString folder = dir.filePath("ro");
        QVERIFY(QDir().mkdir(folder));
        // A 0555 folder refuses new files to a non-root user. The folder is set back to 0755
        // afterwards, so the temporary dir can remove it.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        for (const char* name : {"p.jpg", "p.bmp"})
            QVERIFY(!sauver_planche(page, folder + u'/' + QLatin1String(name)));
        QVERIFY(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    }

    void save_dialog()
    {
        QTemporaryDir dir;
        QStringList seen;
        bool cancel = false;
        QTimer answer;
        // The timer polls every 5 ms until a QFileDialog is the active modal widget. It records
        // the dialog's name, filters, selected filter, default suffix and folder, then accepts or
        // rejects it.
        connect(&answer, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d)
                return;
            seen = {d->objectName(), d->nameFilters().join(u';'), d->selectedNameFilter(),
                    d->defaultSuffix(), QFileInfo(d->directory().path()).canonicalFilePath()};
            if (cancel)
                d->reject();
            else
                static_cast<QDialog*>(d)->accept(); // QFileDialog::accept, as the Save button
        });
        answer.start(5);

        const QString name = QStringLiteral("Nuit - Tome 1 - p07");
        // The name typed has no suffix, so the default suffix jpg is added even though the
        // selected filter is Bitmap.
        QCOMPARE(demander_nom_planche(nullptr, dir.path(), name),
                 dir.path() + u'/' + name + QLatin1String(".jpg"));
        QCOMPARE(seen, QStringList({"Sauver_pl", "Bitmap (*.bmp);Jpg ou Jpeg (*.jpg)", "Bitmap",
                                    "jpg", QFileInfo(dir.path()).canonicalFilePath()}));
        cancel = true;
        // A cancelled dialog returns an empty string.
        QCOMPARE(demander_nom_planche(nullptr, dir.path(), name), QString());
    }
};

QTEST_MAIN(TstSavePage)
#include "tst_save_page.moc"
