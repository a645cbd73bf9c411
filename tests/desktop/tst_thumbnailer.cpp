// The album thumbnailer: mxz-tool thumbnail run as file managers run it, and
// the entry that declares it.
#include "desktop/file_associations.h"
#include "fixture_writers.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

// Gives -1 when the tool cannot start, runs past 60 s or crashes. A crash therefore cannot pass
// for exit code 1 or 2.
int run_tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(MXZ_TOOL), args);
    if (!p.waitForFinished(60000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TstThumbnailer : public QObject
{
    Q_OBJECT
private slots:
    void thumbnail_of_the_cover_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("expected");
        // The longer side is scaled to the requested size and the aspect ratio is kept: 300×600 at
        // 128 gives 64×128, and 600×300 at 100 gives 100×50.
        QTest::newRow("portrait") << "a.cbz" << QSize(300, 600) << 128 << QSize(64, 128);
        QTest::newRow("landscape") << "b.zip" << QSize(600, 300) << 100 << QSize(100, 50);
        // Pages are enlarged as well: 20×40 at 256 gives 128×256.
        QTest::newRow("small page grows to the size") << "c.cbz" << QSize(20, 40) << 256
                                                      << QSize(128, 256);
        // The path is taken as it is: no character is a separator or an escape.
        QTest::newRow("name with list separators") << "%41 >x| *.cbz" << QSize(100, 200) << 64
                                                   << QSize(32, 64);
    }
    void thumbnail_of_the_cover()
    {
        QFETCH(QString, name);
        QFETCH(QSize, page);
        QFETCH(int, size);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        const QString album = dir.filePath(name);
        // The cover is the first page in page order, not the first entry.
        QVERIFY(fixtures::write_zip(
            album,
            {{"p/02.jpg", fixtures::jpeg(page.width(), page.height(), Qt::blue)},
             {"p/01.jpg", fixtures::jpeg(page.width(), page.height(), QColor(220, 30, 30))}},
            fixtures::ZipMethod::Deflate));
        const QString out = dir.filePath("out.png");
        QCOMPARE(run_tool({"thumbnail", album, out, QString::number(size)}), 0);
        const QImage img(out, "PNG");
        QCOMPARE(img.size(), expected);
        const QColor c = img.pixelColor(img.width() / 2, img.height() / 2);
        // Loose thresholds allow for JPEG loss while still telling red from blue.
        QVERIFY2(c.red() > 180 && c.blue() < 80, qPrintable(c.name()));
    }

    // The PNG holds the resized page's own pixels: a page already at the
    // thumbnail's size comes back as it was, every row and channel of it.
    void thumbnail_keeps_every_pixel()
    {
        QTemporaryDir dir;
        // At 60×128 the longer side already equals the size of 128, so no scaling is expected.
        // Each channel follows its own pattern (red rises with x, green falls with y, blue mixes
        // both), so a swapped channel or a shifted row shows up.
        QImage page(60, 128, QImage::Format_RGB32);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                page.setPixel(x, y, qRgb(x * 4, 255 - y * 2, (x * 7 + y * 13) % 256));
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && page.save(&buffer, "PNG"));
        const QString album = dir.filePath("g.cbz");
        QVERIFY(fixtures::write_zip(album, {{"01.png", png}}, fixtures::ZipMethod::Store));
        const QString out = dir.filePath("out.png");
        QCOMPARE(run_tool({"thumbnail", album, out, "128"}), 0);
        const QImage img(out, "PNG");
        QCOMPARE(img.size(), page.size());
        int worst = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb a = img.pixel(x, y), b = page.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        // A difference of up to 2 per channel is allowed; anything larger means the pixels were
        // changed.
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
    }

    void failures_write_nothing()
    {
        QTemporaryDir dir;
        const QString text_only = dir.filePath("t.cbz");
        QVERIFY(fixtures::write_zip(text_only, {{"read.me", "hello"}}, fixtures::ZipMethod::Store));
        const QString damaged = dir.filePath("d.cbz");
        QFile f(damaged);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 not really a zip");
        f.close();
        const QString out = dir.filePath("out.png");
        // Exit code 1 covers albums that cannot be read (no image inside, a damaged zip, a missing
        // file), and 2 covers a bad size argument. No case may leave an output file behind.
        QCOMPARE(run_tool({"thumbnail", text_only, out, "128"}), 1);
        QCOMPARE(run_tool({"thumbnail", damaged, out, "128"}), 1);
        QCOMPARE(run_tool({"thumbnail", dir.filePath("missing.cbz"), out, "128"}), 1);
        QCOMPARE(run_tool({"thumbnail", text_only, out, "0"}), 2);
        QCOMPARE(run_tool({"thumbnail", text_only, out, "big"}), 2);
        QVERIFY(!QFile::exists(out));
    }

    // The entry names every album type the program opens, and the command.
    void entry_covers_every_album_type()
    {
        QFile f(QStringLiteral(MXZ_THUMBNAILER));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        // The group header must be the very first line.
        QVERIFY(text.startsWith("[Thumbnailer Entry]\n"));
        QVERIFY(text.contains("\nExec=mxz-tool thumbnail %i %o %s\n"));
        QByteArray types;
        // If there are several MimeType= lines, the last one is used. mid(9) strips the 9
        // characters of "MimeType=".
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith("MimeType="))
                types = line.mid(9);
        // Splitting on ';' makes each type match a whole list item, never part of a longer type.
        const QList<QByteArray> listed = types.split(';');
        for (const QString& ext : extensions_associables())
            QVERIFY2(listed.contains(type_mime(ext).toUtf8()), qPrintable(ext));
    }
};

// No GUI application object is created. This test only runs the external tool and reads images
// with QImage.
QTEST_GUILESS_MAIN(TstThumbnailer)
#include "tst_thumbnailer.moc"
