// The ACE reader against real archives: every fixture must extract to the
// published checksums, and hostile or damaged input must end in a clear
// error without writing outside the destination or leaving wrong files.
#include "album/ace/ace_archive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

using mxz::AceArchive;
using mxz::AceEntryStatus;

namespace {

// MXZ_FIXTURES_DIR must be defined at build time. For example, "v1/zdir.ace" becomes that folder
// followed by /ace/v1/zdir.ace.
QString fixture(const QString& rel)
{
    return QStringLiteral(MXZ_FIXTURES_DIR "/ace/") + rel;
}

QByteArray read_all(const QString& path)
{
    QFile f(path);
    // A file that can't be opened reads as empty, so an absent .md5 or .dirs list behaves like an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write_all(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Truncate matters because try_copy rewrites the same path, and a shorter copy must not keep
    // the tail of a longer earlier one. Success requires every byte to be written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// "md5  path" lines.
QMap<QString, QByteArray> md5_list(const QString& path)
{
    QMap<QString, QByteArray> out;
    const QList<QByteArray> lines = read_all(path).split('\n');
    for (const QByteArray& line : lines) {
        // Lines are split at two spaces, as md5sum prints them. A line without the gap, such as
        // the empty one after the last newline, gives -1, and a gap at 0 means no checksum; both
        // are skipped.
        const int gap = line.indexOf("  ");
        if (gap > 0)
            out.insert(QString::fromUtf8(line.mid(gap + 2)), line.left(gap));
    }
    // Keys are the paths and values the hex checksums, kept as bytes so they compare directly with
    // md5_of.
    return out;
}

QByteArray md5_of(const QString& path)
{
    // toHex gives lowercase hex, the same form as the listed checksums.
    return QCryptographicHash::hash(read_all(path), QCryptographicHash::Md5).toHex();
}

// Relative paths of everything under `root`, folders marked with a final "/".
QStringList tree(const QString& root)
{
    QStringList out;
    // Hidden and system entries are included so that nothing the reader writes escapes the check.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(root).relativeFilePath(it.filePath());
        // A link to a folder gets no "/" suffix. It therefore counts as a file in
        // check_files_are_right and fails there unless the list names it.
        out << (it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? rel + QLatin1Char('/') : rel);
    }
    // Sorting makes the result independent of the order the file system returns entries in.
    out.sort();
    return out;
}

// Every file present matches its listed checksum: the reader may fail, but
// never leaves a wrong file behind.
void check_files_are_right(const QString& root, const QMap<QString, QByteArray>& sums)
{
    for (const QString& rel : tree(root)) {
        if (rel.endsWith(QLatin1Char('/')))
            continue;
        // Any file not listed fails here, which catches names the reader invented or mangled.
        QVERIFY2(sums.contains(rel), qPrintable(QStringLiteral("unexpected file ") + rel));
        QCOMPARE(md5_of(root + QLatin1Char('/') + rel), sums.value(rel));
    }
}

// The blocks of a single-volume archive: the archive header, then each
// file block with its packed data.
QList<QByteArray> blocks_of(const QByteArray& a)
{
    QList<QByteArray> out;
    int at = 0;
    while (at + 4 <= a.size()) {
        // Bytes 2 and 3 hold a little-endian header size counted after the first four bytes. For
        // example, 0x1F then 0x00 gives a block of 4 + 31 = 35 bytes.
        const int size = static_cast<quint8>(a[at + 2]) | (static_cast<quint8>(a[at + 3]) << 8);
        qint64 len = 4 + size;
        // When the type byte is 1, the block is treated as a file block, and its packed size is
        // added: a 32-bit little-endian value at offset 7. A 35-byte header with 1000 packed bytes
        // spans 1035 bytes.
        if (static_cast<quint8>(a[at + 4]) == 1) {
            const quint32 packed = qFromLittleEndian<quint32>(a.constData() + at + 7);
            len += packed;
        }
        out << a.mid(at, static_cast<int>(len));
        at += static_cast<int>(len);
    }
    return out;
}

} // namespace

class TestAceArchive : public QObject
{
    Q_OBJECT

private slots:
    void extracts_every_fixture_data()
    {
        QTest::addColumn<QString>("archive");
        // Each row is named after its relative path.
        const char* names[] = {"v1/ALCHT.ACE",       "v1/Patch.ace",   "v1/ZGFX2.ace",
                               "v1/multivolume.ace", "v1/onefile.ace", "v1/trps.ace",
                               "v1/zdir.ace",        "v2/dir2.ace",    "v2/multivol2.ace"};
        for (const char* n : names)
            QTest::newRow(n) << QString::fromLatin1(n);
    }

    void extracts_every_fixture()
    {
        QFETCH(QString, archive);
        QTemporaryDir dir;
        AceArchive a;
        QVERIFY2(a.open(fixture(archive)), qPrintable(a.error_string()));
        QVERIFY2(a.extract_all(dir.path()), qPrintable(a.error_string()));
        // Both calls can succeed while individual entries still fail, so an empty entry_errors is
        // checked separately.
        QVERIFY(a.entry_errors().empty());

        // The .md5 file beside each archive lists every file expected, and its keys are the
        // expected paths.
        const QMap<QString, QByteArray> sums = md5_list(fixture(archive) + QStringLiteral(".md5"));
        QVERIFY(!sums.isEmpty());
        QStringList expected = sums.keys();
        // The optional .dirs file names folders one per line, including empty folders that no file
        // path implies.
        const QByteArray dirs = read_all(fixture(archive) + QStringLiteral(".dirs"));
        for (const QByteArray& d : dirs.split('\n'))
            if (!d.isEmpty())
                expected << QString::fromUtf8(d) + QLatin1Char('/');
        QStringList got = tree(dir.path());
        if (dirs.isEmpty()) // only the files are listed; folders follow from them
            got.erase(std::remove_if(got.begin(), got.end(),
                                     [](const QString& s) { return s.endsWith(QLatin1Char('/')); }),
                      got.end());
        expected.sort();
        // Comparing the whole tree catches extra entries as well as missing ones.
        QCOMPARE(got, expected);
        check_files_are_right(dir.path(), sums);
    }

    void lists_entries_in_archive_order()
    {
        AceArchive a;
        QVERIFY(a.open(fixture(QStringLiteral("v1/ZGFX2.ace"))));
        QVERIFY(!a.is_damaged());
        const auto& e = a.entries();
        QVERIFY(e.size() > 8);
        QCOMPARE(e[0].path, QStringLiteral("ZGFX2"));
        QVERIFY(e[0].is_folder);
        // The order back, clubstil, CLUBSCRN matches neither a case-sensitive nor a
        // case-insensitive sort, so it fails if the reader sorts entries.
        QCOMPARE(e[6].path, QStringLiteral("ZGFX2/extra/back.DSL"));
        QCOMPARE(e[7].path, QStringLiteral("ZGFX2/extra/clubstil.DSL"));
        QCOMPARE(e[8].path, QStringLiteral("ZGFX2/extra/CLUBSCRN.DSL"));
        QCOMPARE(e[7].size, std::uint64_t{1625});
        QVERIFY(!e[7].is_folder && !e[7].encrypted);

        // Volumes are found beside the first one and listed as one archive.
        AceArchive mv;
        QVERIFY(mv.open(fixture(QStringLiteral("v1/multivolume.ace"))));
        QCOMPARE(mv.volume_paths().size(), 3);
        // There is one entry more than the listed files, because the archive's folder entry has no
        // checksum line.
        QCOMPARE(static_cast<int>(mv.entries().size()),
                 md5_list(fixture(QStringLiteral("v1/multivolume.ace.md5"))).size() + 1);
    }

    // Late entries of solid archives (the earlier ones are decoded and
    // discarded), an entry split over volumes, and names given with "\".
    void extracts_a_selection_data()
    {
        QTest::addColumn<QString>("archive");
        // True picks the last file. False picks the largest.
        QTest::addColumn<bool>("last_entry");
        QTest::newRow("2.0 solid, sound mode") << QStringLiteral("v2/dir2.ace") << true;
        QTest::newRow("1.0 over three volumes") << QStringLiteral("v1/multivolume.ace") << true;
        QTest::newRow("2.0 over two volumes") << QStringLiteral("v2/multivol2.ace") << false;
    }

    void extracts_a_selection()
    {
        QFETCH(QString, archive);
        QFETCH(bool, last_entry);
        AceArchive a;
        QVERIFY(a.open(fixture(archive)));
        const QMap<QString, QByteArray> sums = md5_list(fixture(archive) + QStringLiteral(".md5"));
        // The chosen entry: the last one, or the largest (the one most likely
        // to straddle a volume boundary).
        const mxz::AceEntry* pick = nullptr;
        for (const auto& e : a.entries())
            if (!e.is_folder && (last_entry || !pick || e.size > pick->size))
                pick = &e;
        QVERIFY(pick);
        QString asked = pick->path;
        asked.replace(QLatin1Char('/'), QLatin1Char('\\'));

        QTemporaryDir dir;
        // The request uses "\" separators and upper case, so the lookup must fold both to find the
        // entry.
        QVERIFY(a.extract({asked.toUpper()}, dir.path()));
        QStringList files;
        for (const QString& rel : tree(dir.path()))
            if (!rel.endsWith(QLatin1Char('/')))
                files << rel;
        // Only the chosen file may appear, which shows that no other entry was written.
        QCOMPARE(files, QStringList{pick->path});
        QCOMPARE(md5_of(dir.filePath(pick->path)), sums.value(pick->path));
    }

    void reads_one_entry_into_memory()
    {
        AceArchive a;
        QVERIFY(a.open(fixture(QStringLiteral("v1/onefile.ace"))));
        QByteArray bytes;
        // Index 0 is the archive's only entry, CHANGES.LOG.
        QVERIFY(a.read_entry(0, bytes));
        QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex(),
                 md5_list(fixture(QStringLiteral("v1/onefile.ace.md5"))).value("CHANGES.LOG"));
        QVERIFY(!a.read_entry(0, bytes, 100)); // over the caller's limit
        // The refused read is recorded as an entry error, not only returned as false.
        QCOMPARE(a.entry_errors().size(), std::size_t{1});
        // Index 5 lies past the only entry, so the read must fail.
        QVERIFY(!a.read_entry(5, bytes));
    }

    void reports_password_protected_entries_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::newRow("1.0") << QStringLiteral("v1/passwd.ace");
        QTest::newRow("2.0") << QStringLiteral("v2/passwd2.ace");
    }

    void reports_password_protected_entries()
    {
        QFETCH(QString, archive);
        // The protected entry followed by a plain one from another archive:
        // the protected one is reported, the plain one still comes out.
        const QList<QByteArray> locked = blocks_of(read_all(fixture(archive)));
        const QList<QByteArray> plain =
            blocks_of(read_all(fixture(QStringLiteral("v1/onefile.ace"))));
        // Each of these archives must hold exactly one header and one file block, or the splice
        // below would be wrong.
        QCOMPARE(locked.size(), 2);
        QCOMPARE(plain.size(), 2);
        QTemporaryDir dir;
        const QString mixed = dir.filePath(QStringLiteral("mixed.ace"));
        // The spliced archive keeps the protected archive's header and file block, then the plain
        // file block. The plain archive's own header is dropped.
        QVERIFY(write_all(mixed, locked[0] + locked[1] + plain[1]));

        AceArchive a;
        QVERIFY(a.open(mixed));
        QCOMPARE(a.entries().size(), std::size_t{2});
        QVERIFY(a.entries()[0].encrypted);
        const QString out = dir.filePath(QStringLiteral("out"));
        // Extraction as a whole reports failure as soon as any entry fails, even though the other
        // entries still come out.
        QVERIFY(!a.extract_all(out));
        QCOMPARE(a.entry_errors().size(), std::size_t{1});
        QCOMPARE(a.entry_errors()[0].index, 0);
        QCOMPARE(a.entry_errors()[0].status, AceEntryStatus::Encrypted);
        QVERIFY(!a.entry_errors()[0].message.isEmpty());
        // No file, not even a partial one, is left for the protected entry.
        QCOMPARE(tree(out), QStringList{QStringLiteral("CHANGES.LOG")});
        check_files_are_right(out, md5_list(fixture(QStringLiteral("v1/onefile.ace.md5"))));
    }

    void keeps_hostile_names_inside_the_destination_data()
    {
        QTest::addColumn<QString>("archive");
        // One fixture uses names with "../" steps, the other absolute names.
        QTest::newRow("../ steps") << QStringLiteral("v1/dirtraversal1.ace");
        QTest::newRow("absolute") << QStringLiteral("v1/dirtraversal2.ace");
    }

    void keeps_hostile_names_inside_the_destination()
    {
        QFETCH(QString, archive);
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("dest"));
        AceArchive a;
        QVERIFY(a.open(fixture(archive)));
        QCOMPARE(a.entries().size(), std::size_t{1});
        // The return value is ignored here, since only what lands on disk is checked.
        a.extract_all(dest);
        // The listing covers the parent of dest, so anything written beside dest is caught. Either
        // kind of hostile name must end up as dest/tmp/unace-dir-traversal.
        QCOMPARE(tree(dir.path()),
                 (QStringList{QStringLiteral("dest/"), QStringLiteral("dest/tmp/"),
                              QStringLiteral("dest/tmp/unace-dir-traversal")}));
    }

    void never_writes_through_a_link()
    {
        QTemporaryDir dir;
        const QString dest = dir.filePath(QStringLiteral("dest"));
        const QString outside = dir.filePath(QStringLiteral("outside"));
        QVERIFY(QDir().mkpath(dest) && QDir().mkpath(outside));
        // dest/zman is a link into `outside`, so a reader that follows it while writing entries
        // under zman would put files there.
        QVERIFY(QFile::link(outside, dest + QStringLiteral("/zman")));

        AceArchive a;
        QVERIFY(a.open(fixture(QStringLiteral("v1/zdir.ace"))));
        QVERIFY(!a.extract_all(dest));
        QVERIFY(tree(outside).isEmpty());
        QVERIFY(!a.entry_errors().empty());
        for (const auto& e : a.entry_errors())
            QCOMPARE(e.status, AceEntryStatus::UnsafeName);
    }

    // A set whose last volume is missing: what lies in the volumes present
    // comes out, the entry cut at the end is reported.
    void missing_volume_is_reported()
    {
        QTemporaryDir dir;
        // Only the first two of the three volumes are copied.
        for (const char* n : {"multivolume.ace", "multivolume.c00"})
            QVERIFY(QFile::copy(fixture(QStringLiteral("v1/") + QLatin1String(n)),
                                dir.filePath(QLatin1String(n))));
        AceArchive a;
        QVERIFY(a.open(dir.filePath(QStringLiteral("multivolume.ace"))));
        QCOMPARE(a.volume_paths().size(), 2);
        // Opening still succeeds, but it sets an error string for the absent volume.
        QVERIFY(!a.error_string().isEmpty());
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(!a.extract_all(out));
        QCOMPARE(a.entry_errors().size(), std::size_t{1});
        QCOMPARE(a.entry_errors()[0].status, AceEntryStatus::MissingVolume);
        // The entry cut at the end of the available volumes is the last one.
        QCOMPARE(a.entry_errors()[0].index, static_cast<int>(a.entries().size()) - 1);
        const QMap<QString, QByteArray> sums =
            md5_list(fixture(QStringLiteral("v1/multivolume.ace.md5")));
        check_files_are_right(out, sums);
        int files = 0;
        for (const QString& rel : tree(out))
            files += rel.endsWith(QLatin1Char('/')) ? 0 : 1;
        QCOMPARE(files,
                 static_cast<int>(a.entries().size()) - 2); // less the folder and the cut entry
    }

    void damaged_fixture_gives_an_error()
    {
        QTemporaryDir dir;
        AceArchive a;
        const bool opened = a.open(fixture(QStringLiteral("v1/out_of_bounds.ace")));
        // The damage may show either as a failed open or as an open archive flagged as damaged.
        QVERIFY(!opened || a.is_damaged());
        QVERIFY(!a.error_string().isEmpty());
        QVERIFY(!a.extract_all(dir.filePath(QStringLiteral("out"))));
        // Testing reports the damage as well as extraction does.
        QVERIFY(!a.test_all());

        AceArchive none;
        QVERIFY(!none.open(dir.filePath(QStringLiteral("missing.ace"))));
        QVERIFY(!none.error_string().isEmpty());
        // An .md5 text file is used as input that is not an archive.
        QVERIFY(!none.open(fixture(QStringLiteral("v1/zdir.ace.md5")))); // not an archive
    }

    // Cut and bit-flipped copies of real archives, made here: each must give
    // an error or correct files, never a crash, a hang or a wrong file.
    void damaged_copies_fail_cleanly_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::newRow("1.0 single file") << QStringLiteral("v1/onefile.ace");
        QTest::newRow("1.0 folders") << QStringLiteral("v1/ZGFX2.ace");
        QTest::newRow("2.0 solid") << QStringLiteral("v2/dir2.ace");
    }

    void damaged_copies_fail_cleanly()
    {
        QFETCH(QString, archive);
        const QByteArray good = read_all(fixture(archive));
        const QMap<QString, QByteArray> sums = md5_list(fixture(archive) + QStringLiteral(".md5"));
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("copy.ace"));

        auto try_copy = [&](const QByteArray& bytes, const QString& what, bool must_fail) {
            QVERIFY(write_all(copy, bytes));
            const QString out = dir.filePath(QStringLiteral("out"));
            // The output folder is removed before each try, so files from an earlier copy are not
            // counted.
            QDir(out).removeRecursively();
            AceArchive a;
            bool ok = a.open(copy);
            // Files are checked whenever the open succeeds, even if extraction then fails, since
            // any file left must be right.
            if (ok) {
                ok = a.extract_all(out) && !a.is_damaged();
                check_files_are_right(out, sums);
            }
            // Cut copies must fail. A flipped bit may land where it changes nothing, so flipped
            // copies need only leave right files.
            if (must_fail)
                QVERIFY2(!ok, qPrintable(what));
        };

        const qsizetype n = good.size();
        // For a 3000-byte archive the cuts fall at 10, 40, 1000, 1500 and 2995 bytes.
        for (qsizetype cut : {qsizetype{10}, qsizetype{40}, n / 3, n / 2, n - 5})
            try_copy(good.left(cut), QStringLiteral("cut at %1").arg(cut), true);

        // A fixed seed in this linear congruential step gives the same 40 flips on every run.
        quint32 seed = 12345;
        for (int k = 0; k < 40; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The low 8 bits are shifted out before taking the remainder, which keeps the position
            // inside the archive.
            const int at = static_cast<int>((seed >> 8) % static_cast<quint32>(good.size()));
            QByteArray bad = good;
            // seed % 8 selects which one of the byte's eight bits is flipped.
            bad[at] = static_cast<char>(bad[at] ^ (1 << (seed % 8)));
            try_copy(bad, QStringLiteral("flip at %1").arg(at), false);
        }
    }
};

// No GUI objects are used, so a core application is enough.
QTEST_GUILESS_MAIN(TestAceArchive)
#include "tst_ace_archive.moc"
