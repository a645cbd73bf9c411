/*
 * Checks the name codec: path_from_fs and path_to_fs carry raw file-system bytes to text and back
 * without loss, even when they are not UTF-8. encoder_nom escapes reserved characters, "%",
 * control characters, bytes that are not valid UTF-8 and blanks at the ends of a name as "%XX",
 * and decoder_nom reverses it. display_name shows unreadable bytes as the replacement character.
 * The fs_ helpers reach such names on disk, and separer_liste splits joined lists.
 */
#include "platform/fs_path.h"
#include "platform/joined_list.h"
#include "platform/name_codec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mxz;

class TstNameCodec : public QObject
{
    Q_OBJECT
private slots:
    // File-system bytes -> text -> encoded form -> decoded -> bytes again.
    void names_round_trip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << QByteArray("/bd/Orion/Tome 1.cbz") << "/bd/Orion/Tome 1.cbz";
        QTest::newRow("utf-8 stays")
            << QByteArray("/bd/\xc3\x89t\xc3\xa9") << QString::fromUtf8("/bd/Été");
        // A lone E9 byte is no valid UTF-8, so it is kept through the text form and escaped as
        // %E9.
        QTest::newRow("latin-1 bytes") << QByteArray("/S\xe9rie/T\xe9.cbz") << "/S%E9rie/T%E9.cbz";
        // Every reserved character and control character is escaped, "%" first of all, so an
        // escaped name never looks like a partly encoded one.
        QTest::newRow("reserved") << QByteArray("a%b?c*d<e>f|g\\h\ti\rj\nk")
                                  << "a%25b%3Fc%2Ad%3Ce%3Ef%7Cg%5Ch%09i%0Dj%0Ak";
        // Truncated sequences, encoded surrogates, overlong forms and code points above U+10FFFF
        // are all invalid UTF-8 and are escaped byte by byte.
        QTest::newRow("lead byte alone") << QByteArray("x\xc3") << "x%C3";
        QTest::newRow("lead byte before ascii") << QByteArray("\xc3(") << "%C3(";
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << "%ED%A0%80";
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << "%C0%AF";
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << "%F4%90%80%80";
        QTest::newRow("four bytes valid")
            << QByteArray("\xf0\x9f\x98\x80") << QString::fromUtf8("😀");
        QTest::newRow("truncated four bytes") << QByteArray("\xf0\x9f\x98") << "%F0%9F%98";
        // Stray bytes are escaped one by one while the valid two-byte sequence between them stays
        // as the character.
        QTest::newRow("stray bytes beside valid")
            << QByteArray("\xe9\xc3\xa9\xff") << QString::fromUtf8("%E9é%FF");
        // Only blanks at the ends of a name are escaped; inner ones stay, as the "inner blanks
        // stay" row shows.
        QTest::newRow("trailing blank") << QByteArray("/bd/Comics ") << "/bd/Comics%20";
        QTest::newRow("blanks both ends") << QByteArray("  Orion\t") << "%20%20Orion%09";
        QTest::newRow("inner blanks stay") << QByteArray("a  b") << "a  b";
        // The trailing no-break space is escaped as its two UTF-8 bytes.
        QTest::newRow("trailing no-break space") << QByteArray("x\xc2\xa0") << "x%C2%A0";
        // "%" becomes %25, so text that already looks like an escape decodes back to itself.
        QTest::newRow("escape-looking text") << QByteArray("100%E9") << "100%25E9";
    }
    void names_round_trip()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoded);
        // The text form must hold the raw bytes so that path_to_fs gives them back exactly.
        const QString text = path_from_fs(bytes);
        QCOMPARE(path_to_fs(text), bytes);
        QCOMPARE(encoder_nom(text), encoded);
        // nom_sans_reserve is true exactly when encoding leaves the name unchanged.
        QCOMPARE(nom_sans_reserve(text), encoded == text);
        QCOMPARE(decoder_nom(encoded), text);
        QCOMPARE(path_to_fs(decoder_nom(encoded)), bytes);
        // The encoded form and the caption are plain text (no lone
        // surrogate), safe for any UTF-8 file or widget.
        QCOMPARE(QString::fromUtf8(encoded.toUtf8()), encoded);
        const QString caption = display_name(text);
        QCOMPARE(QString::fromUtf8(caption.toUtf8()), caption);
    }

    void captions_show_a_replacement_character()
    {
        // The invalid E9 byte shows as U+FFFD in a caption.
        QCOMPARE(display_name(path_from_fs("S\xe9rie")), QString::fromUtf8("S\uFFFDrie"));
        // A real character above U+FFFF is a surrogate pair, not an escape.
        QCOMPARE(display_name(QString::fromUtf8("😀")), QString::fromUtf8("😀"));
        QCOMPARE(path_to_fs(QString::fromUtf8("😀")), QByteArray("\xf0\x9f\x98\x80"));
    }

    // The file-system helpers reach names that are not UTF-8.
    void file_system_access_keeps_the_bytes()
    {
        QTemporaryDir dir;
        const QByteArray root = path_to_fs(dir.path());
        const QString nested = path_from_fs(root + "/S\xe9rie/T\xff");
        // A trailing slash is accepted, and every missing level is created.
        QVERIFY(fs_mkpath(nested + u'/'));
        struct stat st;
        // stat is called on the raw bytes, so the folder must exist under exactly those bytes.
        QVERIFY(::stat((root + "/S\xe9rie/T\xff").constData(), &st) == 0 && S_ISDIR(st.st_mode));
        // Creating a folder that already exists succeeds.
        QVERIFY(fs_mkpath(nested)); // already there
        QVERIFY(fs_is_dir(nested) && !fs_is_file(nested));

        const QString file = nested + path_from_fs("/p\xe9.jpg");
        // The file is made with plain POSIX calls on raw bytes, so the helpers are checked against
        // names they did not create.
        const int fd =
            ::open((root + "/S\xe9rie/T\xff/p\xe9.jpg").constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "12345", 5), ssize_t(5));
        ::close(fd);
        QVERIFY(fs_exists(file) && fs_is_file(file));
        QCOMPARE(fs_file_size(file), 5);
        QFile f;
        QVERIFY(fs_open_read(f, file));
        QCOMPARE(f.readAll(), QByteArray("12345"));
        f.close();

        const QString copy = nested + path_from_fs("/c\xe9");
        QVERIFY(fs_copy(file, copy));
        QCOMPARE(fs_file_size(copy), 5);
        const QString renamed = nested + path_from_fs("/r\xe9");
        QVERIFY(fs_rename(copy, renamed));
        QVERIFY(!fs_exists(copy) && fs_exists(renamed));
        QVERIFY(fs_remove(renamed) && fs_remove(file));
        QVERIFY(!fs_exists(file));
        // After removal, opening fails and the size is -1.
        QVERIFY(!fs_open_read(f, file));
        QCOMPARE(fs_file_size(file), -1);
        // rmdir fails on a folder that is not empty, so these calls also prove the helpers left
        // nothing behind.
        QVERIFY(::rmdir((root + "/S\xe9rie/T\xff").constData()) == 0);
        QVERIFY(::rmdir((root + "/S\xe9rie").constData()) == 0);
    }

    void earlier_encodings_still_decode()
    {
        // Lower-case hex digits decode too.
        QCOMPARE(decoder_nom(u"/a/b%3Fc%7c"), QStringLiteral("/a/b?c|"));
        // "%" without two hex digits after it is kept as is.
        QCOMPARE(decoder_nom(u"50% off %4"), QStringLiteral("50% off %4"));
        // An unescaped trailing blank is kept by decoding.
        QCOMPARE(decoder_nom(u"Comics "), QStringLiteral("Comics "));
    }

    void lists_split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries");
        // An empty text gives no entries.
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("one") << "a" << QStringList{"a"};
        QTest::newRow("trailing separator") << "a?" << QStringList{"a"};
        // A lone separator gives one empty entry, not none.
        QTest::newRow("lone separator") << "?" << QStringList{""};
        QTest::newRow("empty inside") << "a??b" << QStringList{"a", "", "b"};
        QTest::newRow("leading separator") << "?a" << QStringList{"", "a"};
        QTest::newRow("two trailing") << "a??" << QStringList{"a", ""};
    }
    void lists_split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QCOMPARE(separer_liste(text), entries);
        // The same texts with "*" as separator must split the same way.
        QString starred = text;
        starred.replace(u'?', u'*');
        QCOMPARE(separer_liste(starred, u'*'), entries);
    }
};

QTEST_GUILESS_MAIN(TstNameCodec)
#include "tst_name_codec.moc"
