// The writer every archive engine extracts through: whole entries only,
// never through a link, never past the declared size, never onto a full disk.
#include "album/entry_writer.h"
#include "album/suivi_extraction.h"
#include "fixture_writers.h"
#include "../small_file_system.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace mxz;

namespace {

QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

} // namespace

class TestEntryWriter : public QObject
{
    Q_OBJECT

private slots:
    void whole_entries_only_data();
    void whole_entries_only();
    void safe_names_data();
    void safe_names();
    void links_in_the_destination_are_not_followed();
    void a_full_disk_stops_the_writer();
    void entry_limit_data();
    void entry_limit();
    void followed_and_stopped();
};

void TestEntryWriter::whole_entries_only_data()
{
    QTest::addColumn<qint64>("declared");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("abandoned");
    QTest::addColumn<int>("failure");

    const QList<QByteArray> three{"abc", "", "defg"};
    QTest::newRow("as declared") << qint64(7) << three << false << int(EntryWriter::Failure::None);
    QTest::newRow("size unknown") << qint64(-1) << three << false
                                  << int(EntryWriter::Failure::None);
    QTest::newRow("empty") << qint64(0) << QList<QByteArray>{} << false
                           << int(EntryWriter::Failure::None);
    QTest::newRow("more than declared")
        << qint64(5) << three << false << int(EntryWriter::Failure::TooLarge);
    QTest::newRow("less than declared")
        << qint64(10) << three << false << int(EntryWriter::Failure::Truncated);
    QTest::newRow("damaged on the way")
        << qint64(7) << three << true << int(EntryWriter::Failure::None);
}

void TestEntryWriter::whole_entries_only()
{
    QFETCH(qint64, declared);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, abandoned);
    QFETCH(int, failure);

    QTemporaryDir tmp;
    const QString dest = tmp.filePath("w");
    EntryWriter out(dest);
    QVERIFY(out.is_open());
    // The name is already taken by an older file: it is replaced only by a
    // whole entry.
    QVERIFY(QDir().mkpath(dest + "/T1"));
    QFile old(dest + "/T1/01.jpg");
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();

    QVERIFY(out.begin("T1/01.jpg", declared));
    QByteArray whole;
    bool ok = true;
    for (const QByteArray& c : chunks) {
        whole += c;
        ok = ok && out.write(c.constData(), size_t(c.size()));
    }
    if (abandoned) {
        out.abandon();
        ok = false;
    } else
        ok = ok && out.commit();

    const bool whole_entry = !abandoned && failure == int(EntryWriter::Failure::None);
    QCOMPARE(ok, whole_entry);
    QCOMPARE(int(out.failure()), failure);
    QCOMPARE(fixtures::tree(dest), QStringList{"T1/01.jpg"}); // no temporary file left
    QCOMPARE(read_all(dest + "/T1/01.jpg"), whole_entry ? whole : QByteArray("old"));
    QVERIFY(!out.disk_full());

    // The writer goes on with the next entry.
    QVERIFY(out.begin("02.jpg", 2));
    QVERIFY(out.write("ok", 2));
    QVERIFY(out.commit());
    QCOMPARE(read_all(dest + "/02.jpg"), QByteArray("ok"));
}

void TestEntryWriter::safe_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "T1/01.jpg"
                           << "T1/01.jpg";
    QTest::newRow("absolute") << "/etc/x.jpg"
                              << "etc/x.jpg";
    QTest::newRow("climbing") << "a/../../b/./c.jpg"
                              << "a/b/c.jpg";
    QTest::newRow("drive") << "C:\\win\\x.jpg"
                           << "win/x.jpg";
    QTest::newRow("drive glued") << "C:x.jpg"
                                 << "x.jpg";
    QTest::newRow("colon later kept") << "a/C:b"
                                      << "a/C:b";
    QTest::newRow("nothing left") << "../.."
                                  << "";
    QTest::newRow("folder") << "T1/"
                            << "T1";
}

void TestEntryWriter::safe_names()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(EntryWriter::safe_relative_path(name), safe);
}

void TestEntryWriter::links_in_the_destination_are_not_followed()
{
    QTemporaryDir tmp;
    const QString outside = tmp.filePath("outside");
    const QString dest = tmp.filePath("w");
    QVERIFY(QDir().mkpath(outside) && QDir().mkpath(dest));
    QVERIFY(QFile::link(outside, dest + "/d"));
    QVERIFY(QFile::link(outside + "/victim", dest + "/page.jpg"));
    QFile plain(dest + "/f");
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();

    EntryWriter out(dest);
    // A folder on the way that is a link, deep or not, or a plain file.
    for (const QString& name : {QString("d/x.jpg"), QString("d/sub/x.jpg"), QString("f/x.jpg")}) {
        QVERIFY2(!out.begin(name, 1), qPrintable(name));
        QCOMPARE(out.failure(), EntryWriter::Failure::UnsafePath);
    }
    QVERIFY(!out.make_folder("d/sub"));
    QCOMPARE(out.failure(), EntryWriter::Failure::UnsafePath);
    QCOMPARE(fixtures::tree(outside), QStringList{});

    // A link lying under the entry's own name is replaced, not written through.
    QVERIFY(out.begin("page.jpg", 1));
    QVERIFY(out.write("x", 1));
    QVERIFY(out.commit());
    QVERIFY(!QFileInfo(dest + "/page.jpg").isSymLink());
    QCOMPARE(read_all(dest + "/page.jpg"), QByteArray("x"));
    QCOMPARE(fixtures::tree(outside), QStringList{});
}

void TestEntryWriter::a_full_disk_stops_the_writer()
{
    QTemporaryDir tmp;
    const QString dest = tmp.filePath("small");
    testing::SmallFileSystem fs(dest, 4 << 20);
    if (!fs.mounted())
        QSKIP("no right to mount a small file system here");

    EntryWriter out(dest);
    // A declared size that does not fit: refused before a byte is written.
    QVERIFY(!out.begin("bomb.jpg", qint64(64) << 20));
    QCOMPARE(out.failure(), EntryWriter::Failure::DiskFull);
    QVERIFY(out.disk_full());
    QVERIFY(!out.error_string().isEmpty());
    QCOMPARE(fixtures::tree(dest), QStringList{});

    // Data of unknown size is stopped as it grows, and leaves nothing.
    EntryWriter stream(dest);
    QVERIFY(stream.begin("stream.jpg", -1));
    const QByteArray chunk(256 << 10, '\0');
    int written = 0;
    while (stream.write(chunk.constData(), size_t(chunk.size())))
        QVERIFY(++written < 64);
    QCOMPARE(stream.failure(), EntryWriter::Failure::DiskFull);
    QCOMPARE(fixtures::tree(dest), QStringList{});
    // Once full, the writer takes nothing more, however small.
    QVERIFY(!stream.begin("01.jpg", 1));
    QCOMPARE(stream.failure(), EntryWriter::Failure::DiskFull);
}

void TestEntryWriter::entry_limit_data()
{
    QTest::addColumn<qint64>("declared");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("kept");
    QTest::newRow("at the limit") << qint64(4096) << 4096 << true;
    QTest::newRow("size unknown, at the limit") << qint64(-1) << 4096 << true;
    QTest::newRow("declared over the limit") << qint64(4097) << 4097 << false;
    // A zip bomb's entry: no size given, data without end.
    QTest::newRow("size unknown, data over the limit") << qint64(-1) << (1 << 20) << false;
}

void TestEntryWriter::entry_limit()
{
    QFETCH(qint64, declared);
    QFETCH(int, size);
    QFETCH(bool, kept);
    QTemporaryDir tmp;
    const QString dest = tmp.filePath("w");
    EntryWriter out(dest);
    out.set_entry_limit(4096);
    const QByteArray chunk(1000, 'x');
    bool ok = out.begin("01.jpg", declared);
    qint64 offered = 0;
    for (int left = size; ok && left > 0; left -= chunk.size()) {
        const int n = std::min<int>(left, int(chunk.size()));
        ok = out.write(chunk.constData(), size_t(n));
        offered += n;
    }
    ok = ok && out.commit();
    QCOMPARE(ok, kept);
    QVERIFY(offered <= 4096 + chunk.size()); // stopped at the limit, not at the end
    QCOMPARE(fixtures::tree(dest), kept ? QStringList{"01.jpg"} : QStringList{});
    if (!kept)
        QCOMPARE(int(out.failure()), int(EntryWriter::Failure::OverLimit));
    // Smaller entries after it are written.
    QVERIFY(out.begin("02.jpg", -1) && out.write("ok", 2) && out.commit());
}

QTEST_GUILESS_MAIN(TestEntryWriter)
// The extracting thread hears of each file as it lands, and a stop leaves
// the entry under way and the ones after it unwritten.
void TestEntryWriter::followed_and_stopped()
{
    QTemporaryDir dir;
    std::atomic<bool> stop{false};
    QStringList seen;
    SuiviExtraction suivi([&](const QString& path) { seen << path; }, &stop);
    EntryWriter out(dir.path());
    QVERIFY(out.begin("T1/a.jpg", 3));
    QVERIFY(out.write("abc", 3));
    QVERIFY(seen.isEmpty());
    QVERIFY(out.commit());
    QCOMPARE(seen, QStringList{dir.path() + "/T1/a.jpg"});

    QVERIFY(out.begin("b.jpg", 6));
    QVERIFY(out.write("abc", 3));
    stop = true;
    QVERIFY(!out.write("def", 3));
    QCOMPARE(out.failure(), EntryWriter::Failure::Stopped);
    QVERIFY(!out.begin("c.jpg", 1));
    QCOMPARE(out.failure(), EntryWriter::Failure::Stopped);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(seen.size(), 1);

    // Writers on other threads are neither followed nor stopped.
    bool ok = false;
    std::thread([&] {
        EntryWriter other(dir.path());
        ok = other.begin("d.jpg", 1) && other.write("d", 1) && other.commit();
    }).join();
    QVERIFY(ok);
    QCOMPARE(seen.size(), 1);
}

#include "tst_entry_writer.moc"
