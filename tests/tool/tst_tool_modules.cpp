// mxz-tool loads only what a command needs: the commands on a zip album run
// on Qt Core and the archive libraries, a cover loads the pictures module
// (Qt Gui) but not the PDF or the largest picture libraries, a PDF album the
// PDF module (Poppler) alone, and those largest picture libraries come with
// the extra module.  A missing module is said, and does not stop the
// commands that do without it.
#include "fixture_writers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int status = -1;
    QByteArray out;
    QByteArray err;
    QStringList loaded; // shared objects the dynamic loader brought in
};

Run run_tool(const QStringList& args, const QString& tool = QStringLiteral(MXZ_TOOL))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    p.setProcessEnvironment(env);
    p.start(tool, args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    // The loader's lines ("   123:\tfile=libx.so.1 [0];  ...") are left out
    // of what the tool itself said.
    static const QRegularExpression loader(QStringLiteral("^ *\\d+:\\s(.*)$"));
    static const QRegularExpression file(QStringLiteral("^file=(\\S+)"));
    for (const QString& line : QString::fromUtf8(p.readAllStandardError()).split(u'\n')) {
        const auto m = loader.match(line);
        if (!m.hasMatch()) {
            if (!line.isEmpty())
                r.err += line.toUtf8() + '\n';
            continue;
        }
        const auto f = file.match(m.captured(1));
        if (f.hasMatch())
            r.loaded << f.captured(1);
    }
    r.loaded.removeDuplicates();
    return r;
}

// The loaded objects whose names hold one of `parts`.
QStringList among(const QStringList& loaded, const QStringList& parts)
{
    QStringList found;
    for (const QString& l : loaded)
        for (const QString& p : parts)
            if (l.contains(p))
                found << l;
    return found;
}

const QStringList kPictureLibraries{"libQt6Gui", "libpoppler", "libjxl", "libavif", "libheif",
                                    "libwebp", "mxz-tool-"};
const QStringList kLargest{"libpoppler", "libjxl", "libavif", "libheif", "mxz-tool-extra"};

} // namespace

class TstToolModules : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString album_;

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir().mkpath(dir_.filePath("library/Series")));
        album_ = dir_.filePath("library/Series/album.cbz");
        QVERIFY(fixtures::write_zip(album_,
                                    {{"p02.jpg", fixtures::jpeg(30, 60, Qt::blue)},
                                     {"p01.jpg", fixtures::jpeg(30, 60, QColor(200, 40, 40))}},
                                    fixtures::ZipMethod::Store));
    }

    void zip_album_commands_load_no_picture_library_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("scan") << QStringList{"scan", "LIBRARY"} << QByteArray("album");
        QTest::newRow("entries") << QStringList{"entries", "ALBUM"} << QByteArray("p02.jpg\np01.jpg\n");
        QTest::newRow("pages") << QStringList{"pages", "ALBUM"} << QByteArray("p01.jpg\np02.jpg\n");
        QTest::newRow("extract") << QStringList{"extract", "ALBUM", "OUT"} << QByteArray();
    }
    void zip_album_commands_load_no_picture_library()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        QTemporaryDir out;
        args.replaceInStrings(QStringLiteral("LIBRARY"), dir_.filePath("library"));
        args.replaceInStrings(QStringLiteral("ALBUM"), album_);
        args.replaceInStrings(QStringLiteral("OUT"), out.path());
        const Run r = run_tool(args);
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY2(r.out.contains(expected), r.out.constData());
        QVERIFY2(!r.loaded.isEmpty(), "the loader's report was not read");
        QCOMPARE(among(r.loaded, kPictureLibraries), QStringList());
        if (args.front() == u"extract")
            QVERIFY(QFile::exists(out.filePath("p01.jpg")) && QFile::exists(out.filePath("p02.jpg")));
    }

    void covers_load_the_pictures_module_only_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QSize>("size");
        QTest::newRow("cover") << QStringList{"cover", "ALBUM", "OUT", "20", "40"} << QSize(20, 40);
        QTest::newRow("thumbnail") << QStringList{"thumbnail", "ALBUM", "OUT", "32"} << QSize(16, 32);
    }
    void covers_load_the_pictures_module_only()
    {
        QFETCH(QStringList, args);
        QFETCH(QSize, size);
        const QString png = dir_.filePath("cover.png");
        QFile::remove(png);
        args.replaceInStrings(QStringLiteral("ALBUM"), album_);
        args.replaceInStrings(QStringLiteral("OUT"), png);
        const Run r = run_tool(args);
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(among(r.loaded, kLargest), QStringList());
        QVERIFY(!among(r.loaded, {"mxz-tool-pictures.so"}).isEmpty());
        const QImage img(png);
        QCOMPARE(img.size(), size);
        // The first page in page order, red, not the first entry.
        const QRgb c = img.pixel(size.width() / 2, size.height() / 2);
        QVERIFY(qRed(c) > 150 && qBlue(c) < 100);
    }

    // What the pictures module leaves to the extra module still comes out,
    // and a PDF album needs neither.
    void jpeg_xl_cover_and_pdf_album_load_their_modules()
    {
        const QString cjxl = QStandardPaths::findExecutable(QStringLiteral("cjxl"));
        if (cjxl.isEmpty())
            QSKIP("cjxl is not installed");
        QTemporaryDir work;
        const QString jpg = work.filePath("p.jpg");
        {
            QFile f(jpg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fixtures::jpeg(40, 80, QColor(30, 200, 30)));
        }
        QCOMPARE(QProcess::execute(cjxl, {jpg, work.filePath("p.jxl"), "--quiet"}), 0);
        QFile jxl(work.filePath("p.jxl"));
        QVERIFY(jxl.open(QIODevice::ReadOnly));
        const QString album = work.filePath("jxl.cbz");
        QVERIFY(fixtures::write_zip(album, {{"p01.jxl", jxl.readAll()}}, fixtures::ZipMethod::Store));
        const QString png = work.filePath("jxl.png");
        Run r = run_tool({"cover", album, png, "20", "40"});
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(!among(r.loaded, {"mxz-tool-extra.so"}).isEmpty());
        QCOMPARE(QImage(png).size(), QSize(20, 40));

        const QString pdf = work.filePath("album.pdf");
        if (!fixtures::img2pdf(pdf, {jpg, jpg}))
            QSKIP("img2pdf is not installed");
        r = run_tool({"pages", pdf});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.out.count('\n'), 2);
        QVERIFY(!among(r.loaded, {"libpoppler"}).isEmpty());
        QVERIFY(!among(r.loaded, {"mxz-tool-pdf.so"}).isEmpty());
        QCOMPARE(among(r.loaded, {"libQt6Gui", "libjxl", "mxz-tool-extra"}), QStringList());
        r = run_tool({"extract", pdf, work.filePath("pdf"), "--page", "2"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(QDir(work.filePath("pdf")).entryList(QDir::Files).size(), 1);
    }

    // The tool alone, without its modules beside it or in an installed layout.
    void missing_modules_are_said()
    {
        QTemporaryDir alone;
        const QString tool = alone.filePath("bin/mxz-tool");
        QVERIFY(QDir().mkpath(alone.filePath("bin")));
        QVERIFY(QFile::copy(QStringLiteral(MXZ_TOOL), tool));
        Run r = run_tool({"entries", album_}, tool);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QByteArray("p02.jpg\np01.jpg\n"));
        r = run_tool({"cover", album_, alone.filePath("c.png")}, tool);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("cannot load a module of mxz-tool: mxz-tool-pictures.so not found"),
                 r.err.constData());
        QVERIFY(!QFile::exists(alone.filePath("c.png")));
        // A command of the extra module: said, then the usage.
        r = run_tool({"thumbnail", album_, alone.filePath("t.png"), "64"}, tool);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("mxz-tool-extra.so not found") && r.err.contains("usage: mxz-tool"),
                 r.err.constData());
        // Neither is a module of another kind taken for one.
        QFile fake(alone.filePath("bin/mxz-tool-pictures.so"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write("not a shared object");
        fake.close();
        r = run_tool({"cover", album_, alone.filePath("c.png")}, tool);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("cannot load a module of mxz-tool"), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TstToolModules)
#include "tst_tool_modules.moc"
