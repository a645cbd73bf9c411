/*
 * Checks two picture-detection helpers: is_image_name, given a path, and TestJpg, given a folder.
 * Each case is a row added by a *_data slot and read back with QFETCH in its paired slot.
 * picture_names expects every listed extension to pass in any ASCII letter case, and near misses
 * to fail. folder_test builds a fresh temporary folder per row out of empty files and sub-folders,
 * then expects TestJpg to report whether that folder directly holds a picture file.
 */
#include "album/imaging/image_ext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mxz;

class TestImageExt : public QObject
{
    Q_OBJECT
private slots:
    void picture_names_data();
    void picture_names();
    void folder_test_data();
    void folder_test();
};

void TestImageExt::picture_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");
    // The row name is the bare extension, so a failure names the extension that was rejected.
    for (const char* e :
         {"jpg", "jpeg", "gif", "png", "bmp", "tif",  "tiff", "ppm", "pgm",  "pbm",
          "psd", "pdd",  "psp", "pcx", "pcc", "webp", "avif", "jxl", "heic", "heif"})
        QTest::newRow(e) << QStringLiteral("page.%1").arg(QLatin1String(e)) << true;
    QTest::newRow("upper case") << "PAGE.JPG" << true;
    QTest::newRow("mixed case") << "a/b.TiFf" << true;
    // "jpe" is not in the list above, so it must fail even though "jpg" and "jpeg" pass.
    QTest::newRow("jpe") << "page.jpe" << false;
    QTest::newRow("upper-case webp") << "PAGE.WEBP" << true;
    QTest::newRow("mixed-case heic") << "x/Page.HeIc" << true;
    // U+0130 lower-cases to "i" under Unicode rules; only A-Z fold here.
    QTest::newRow("heic with a dotted capital I") << QStringLiteral("page.HE\u0130C") << false;
    // The whole extension must match; starting with "jpeg" is not enough.
    QTest::newRow("jpegxl is not jxl") << "page.jpegxl" << false;
    QTest::newRow("hif") << "page.hif" << false;
    QTest::newRow("nfo") << "info.nfo" << false;
    // A name with no dot has no extension, even when the whole name is one.
    QTest::newRow("no extension") << "jpg" << false;
    // Only the last path component is looked at, so a dot in a folder name gives the file no
    // extension.
    QTest::newRow("dot in folder only") << "x.jpg/readme" << false;
    // U+0121 is a non-ASCII letter that must not count as the 'g' of "jpg".
    QTest::newRow("non-ASCII letter") << QStringLiteral("page.jp\u0121") << false;
}

void TestImageExt::picture_names()
{
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QCOMPARE(is_image_name(name), picture);
}

void TestImageExt::folder_test_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("expected");
    QTest::newRow("one page") << QStringList{"info.nfo", "01.JPG"} << QStringList{} << true;
    QTest::newRow("only an AVIF page")
        << QStringList{"info.nfo", "01.avif"} << QStringList{} << true;
    QTest::newRow("no picture") << QStringList{"info.nfo", "a.txt"} << QStringList{} << false;
    // Pictures only inside a sub-folder do not make the outer folder pass.
    QTest::newRow("only a sub-folder of pages")
        << QStringList{"sub/01.jpg"} << QStringList{"sub"} << false;
    // Only files count; a folder whose name ends in ".png" does not.
    QTest::newRow("folder named like a picture") << QStringList{} << QStringList{"x.png"} << false;
    QTest::newRow("empty") << QStringList{} << QStringList{} << false;
}

void TestImageExt::folder_test()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(bool, expected);
    // Each row gets its own empty folder, which QTemporaryDir deletes when it goes out of scope.
    QTemporaryDir dir;
    for (const QString& f : folders)
        QVERIFY(QDir(dir.path()).mkpath(f));
    for (const QString& f : files) {
        // Opening for writing creates an empty file. No bytes are written, so a true result can
        // only come from the names.
        QFile file(dir.filePath(f));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // TestJpg is given the folder path with a trailing separator.
    QCOMPARE(TestJpg(dir.path() + '/'), expected);
    // A folder that does not exist must give false, whatever the row's contents.
    QVERIFY(!TestJpg(dir.filePath("missing/")));
}

QTEST_GUILESS_MAIN(TestImageExt)
#include "tst_image_ext.moc"
