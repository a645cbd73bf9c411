/*
 * Exercises IniFile: case-blind lookup of sections and keys, any line ending on input with LF only
 * on output, and defaults for missing or unparsable values. Writes change keys in place, add new
 * keys to the end of their section and new sections at the end of the file, and keep comments,
 * blank lines and order. Each line is decoded in its own encoding, and a save writes UTF-8. Line
 * breaks inside values are encoded so they never split a line, and byte-order marks are handled
 * the same before and after a save. The file also checks the colour text codec, CP437 decoding and
 * the locale-aware size parsers used beside it.
 */
#include "platform/ini_file.h"
#include "platform/joined_list.h"
#include "platform/name_codec.h"
#include "platform/number_format.h"
#include "platform/text_codec.h"
#include "platform/vcl_colour.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

// Returns an empty array when the file can't be opened, so a comparison against expected bytes
// then fails rather than stopping the test.
QByteArray read_all(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY inside this helper returns from the helper only; the calling test goes on with whatever
// was written.
void write_all(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TstIniFile : public QObject
{
    Q_OBJECT
private slots:
    void reads_values_without_regard_to_case()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // The key is padded, and the value holds a second "=", a "?" and a trailing blank: only
        // the first "=" splits, and the value reads back trimmed as "a=b?c".
        write_all(path, "; comment\n[Config]\nMXZ = a=b?c \nracine=-1\n[screen]\nwidth=800\n");
        IniFile ini(path);
        QCOMPARE(ini.read_string(u"config", u"mxz", {}), QStringLiteral("a=b?c"));
        QCOMPARE(ini.read_int(u"CONFIG", u"Racine", -2), -1);
        QCOMPARE(ini.read_int(u"screen", u"width", 640), 800);
        // A key absent from an existing section yields the given default, 480 here.
        QCOMPARE(ini.read_int(u"screen", u"height", 480), 480);
    }

    // Rows cover LF, CR LF, lone CR and a mix with no final line end, so every style must be split
    // into the same three lines.
    void line_ends_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("LF") << QByteArray("[s]\na=1\nb=two\n");
        QTest::newRow("CR LF") << QByteArray("[s]\r\na=1\r\nb=two\r\n");
        QTest::newRow("lone CR") << QByteArray("[s]\ra=1\rb=two\r");
        QTest::newRow("mixed, no final end") << QByteArray("[s]\r\na=1\rb=two");
    }
    void line_ends()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        write_all(path, bytes);
        IniFile ini(path);
        QCOMPARE(ini.read_int(u"s", u"a", 0), 1);
        QCOMPARE(ini.read_string(u"s", u"b", {}), QStringLiteral("two"));
        ini.write_string(u"s", u"c", QStringLiteral("3"));
        QVERIFY(ini.save());
        // Whatever line ends were read, the save writes LF only, adds the new key after the last
        // key of [s] and ends the file with a line end.
        QCOMPARE(read_all(path), QByteArray("[s]\na=1\nb=two\nc=3\n"));
    }

    void unparsable_values_give_defaults()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // Each value is malformed for the type it is read as, except h, which uses the "$" hex
        // form.
        write_all(path, "[s]\ni=12abc\nb=yes\nf=zero\nc=clNothing\nh=$1F\n");
        IniFile ini(path);
        // "12abc" is not a whole number, so the default 7 comes back rather than a partial 12.
        QCOMPARE(ini.read_int(u"s", u"i", 7), 7);
        QCOMPARE(ini.read_bool(u"s", u"b", true), true);
        QCOMPARE(ini.read_float(u"s", u"f", 0.25), 0.25);
        // "clNothing" is no known colour name, so the default red is returned.
        QCOMPARE(ini.read_colour(u"s", u"c", Qt::red), QColor(Qt::red));
        // The "$" prefix marks hex: 0x1F is 31. The same text also reads as the boolean true.
        QCOMPARE(ini.read_int(u"s", u"h", 0), 31);
        QCOMPARE(ini.read_bool(u"s", u"h", false), true);
    }

    void write_keeps_other_lines_and_order()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // The input has a comment line inside [a] and a blank line before [b]; both must survive
        // the rewrite.
        write_all(path, "[a]\n; keep me\nx=1\n\n[b]\ny=2\n");
        IniFile ini(path);
        // Section and key are given in capitals but match [a] and x; the line keeps its existing
        // lower-case spelling, as the expected bytes show.
        ini.write_int(u"A", u"X", 5);
        ini.write_string(u"a", u"new", "v");
        ini.write_bool(u"c", u"flag", true);
        QVERIFY(ini.save());
        // Trace: x is changed in place to 5, "new" goes right after x and before the blank line,
        // and the unknown section [c] is appended after a blank line.
        QCOMPARE(read_all(path), QByteArray("[a]\n; keep me\nx=5\nnew=v\n\n[b]\ny=2\n\n[c]\nflag=1\n"));
    }

    void missing_file_is_created_by_first_save()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sub.ini");
        IniFile ini(path);
        // No file yet: exists() is false and reads give their defaults.
        QVERIFY(!ini.exists());
        QCOMPARE(ini.read_string(u"x", u"y", "def"), QStringLiteral("def"));
        ini.write_float(u"config", u"ratio", 0.5);
        QVERIFY(ini.save());
        // A fresh IniFile reads back what the first one saved; 0.5 is exact in binary, so the
        // float compares equal.
        QCOMPARE(IniFile(path).read_float(u"config", u"ratio", 0), 0.5);
    }

    void failed_save_leaves_file_intact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("ro/a.ini");
        QVERIFY(QDir().mkpath(dir.filePath("ro")));
        write_all(path, "[a]\nx=1\n");
        // With the write bit off, the folder refuses new entries, so the save cannot create or
        // replace a file in it.
        QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner);
        IniFile ini(path);
        ini.write_int(u"a", u"x", 2);
        if (ini.save()) // running as root ignores folder permissions
            QSKIP("folder permissions are not enforced for this user");
        // The failed save must leave the old contents byte for byte.
        QCOMPARE(read_all(path), QByteArray("[a]\nx=1\n"));
        // Write permission is given back so the temporary folder can be removed.
        QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void windows_1252_file_is_read()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // The literal is split because a hex escape takes every following hex digit: "\xe7ais"
        // would swallow the "a".
        write_all(path, "[langue]\nlangue=Fran\xe7" "ais \x80\n");
        QCOMPARE(IniFile(path).read_string(u"langue", u"langue", {}),
                 QString::fromUtf8("Français €"));
    }

    // Values written by different programs: each line keeps its own
    // encoding on reading, and everything is written back as UTF-8.
    void mixed_encodings_are_decoded_line_by_line()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // The first value is valid UTF-8 and the second is not, so each line must be decoded on
        // its own.
        write_all(path, "[config]\nmxz=P?0?0?/lib2 \xc3\xa9\n[langue]\nlangue=Fran\xe7"
                        "ais \x80\n");
        {
            IniFile ini(path);
            QCOMPARE(ini.read_string(u"config", u"mxz", {}), QString::fromUtf8("P?0?0?/lib2 é"));
            QCOMPARE(ini.read_string(u"langue", u"langue", {}), QString::fromUtf8("Français €"));
            // No value was changed, yet save(true) rewrites the file, as the bytes checked below
            // show.
            QVERIFY(ini.save(true));
        }
        QCOMPARE(read_all(path), QByteArray("[config]\nmxz=P?0?0?/lib2 \xc3\xa9\n[langue]\n"
                                            "langue=Fran\xc3\xa7"
                                            "ais \xe2\x82\xac\n"));
    }

    // A line break in a value must not end its line: what follows would be
    // read as keys and sections of their own.  Every value reads back as it
    // was written, "%" and its look-alikes of the encoding included.
    void values_stay_on_one_line_data()
    {
        // Each row holds text that would break the file if written raw, or text that looks like
        // the encoded form of a break.
        QTest::addColumn<QString>("value");
        QTest::newRow("CR injects a section") << QStringLiteral(
            "evince.desktop\r[config]\ralternative=/path/to/program");
        QTest::newRow("LF and CR LF") << QStringLiteral("a\nb\r\n[x]\ny=1");
        QTest::newRow("break at both ends") << QStringLiteral("\nmiddle\r");
        // Literal "%0a" and "%0d" must read back as text, not turn into line breaks.
        QTest::newRow("written form as text") << QStringLiteral("%0a and %0d, 100%");
        QTest::newRow("percent before a break") << QStringLiteral("50%\n%%\r%");
        // Runs of "%" right before "0a" and "0d" test that the encoding of "%" itself stays
        // unambiguous.
        QTest::newRow("runs before the written form") << QStringLiteral("%%0a%%%0d%0a0a");
        QTest::newRow("encoded path") << QStringLiteral("/bd/a%0Ab%25%3F.cbz?/bd/c");
    }

    void values_stay_on_one_line()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        {
            IniFile ini(path);
            ini.write_string(u"RegRestore", u".cbz", value);
            ini.write_string(u"config", u"mxz", QStringLiteral("kept"));
            QVERIFY(ini.save());
        }
        const QByteArray bytes = read_all(path);
        // The expected five line ends are [RegRestore], .cbz, the blank line, [config] and mxz; a
        // raw break in the value would add more.
        QCOMPARE(bytes.count('\n'), 5); // two headers, two keys, a blank line between
        QVERIFY(!bytes.contains('\r'));
        const IniFile ini(path);
        QCOMPARE(ini.read_string(u"RegRestore", u".cbz", {}), value);
        QCOMPARE(ini.value_keeping_trailing(u"RegRestore", u".cbz"), value);
        // Each section must hold exactly its own key, so no text from the value became a key or
        // section.
        QCOMPARE(ini.section_keys(u"config"), QStringList{"mxz"});
        QCOMPARE(ini.section_keys(u"RegRestore"), QStringList{".cbz"});
    }

    // What earlier files hold (encoded paths, texts with "%") reads as it
    // was and is written back byte for byte.
    void stored_values_read_and_write_unchanged()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // These values already contain "%0A", "%25" and "%0D" as plain text and must not be
        // decoded on reading.
        const QByteArray stored =
            "[lastBD]\ndir=/bd/Tome%0A1%3F.cbz?/bd/50%25 off.cbz\n"
            "[config]\nalternative=/usr/bin/viewer%0D?/opt/x\n"
            "[str_values]\nstr_char_interdit=Caract\xc3\xa8re prohib\xc3\xa9 ( \\ / : * ? \" < > | )\n"
            "str_x=100% s\xc3\xbbr, %1 %0A\n";
        write_all(path, stored);
        {
            IniFile ini(path);
            QCOMPARE(ini.read_string(u"lastBD", u"dir", {}),
                     QStringLiteral("/bd/Tome%0A1%3F.cbz?/bd/50%25 off.cbz"));
            QCOMPARE(ini.read_string(u"config", u"alternative", {}),
                     QStringLiteral("/usr/bin/viewer%0D?/opt/x"));
            QCOMPARE(ini.read_string(u"str_values", u"str_x", {}),
                     QString::fromUtf8("100% s\u00fbr, %1 %0A"));
            // Every value is written back from what was read, so any change in the reading or
            // writing would show in the byte comparison below.
            ini.write_string(u"lastBD", u"dir", ini.read_string(u"lastBD", u"dir", {}));
            for (const QString& key : ini.section_keys(u"str_values"))
                ini.write_string(u"str_values", key, *ini.value_keeping_trailing(u"str_values", key));
            ini.write_string(u"config", u"alternative", ini.read_string(u"config", u"alternative", {}));
            QVERIFY(ini.save(true));
        }
        // The whole file must come back byte for byte, encoded paths and "%" texts included.
        QCOMPARE(read_all(path), stored);
    }

    // A byte-order mark at the start of a line is part of that line, except
    // the one mark a file may start with: a "[config]" behind it is no
    // section, before the save and after it, on the first line as on others.
    void byte_order_marks_read_the_same_after_a_save_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("x_k");
        // The leading mark here is the file's own, so [x] is a section and k reads 1, while each
        // [config] preceded by a mark of its own is not a section.
        QTest::newRow("inner lines")
            << QByteArray("\xEF\xBB\xBF[x]\nk=1\n\xEF\xBB\xBF\xEF\xBB\xBF[config]\nmxz=a\n"
                          "\xEF\xBB\xBF[config]\nmxz=b\n")
            << QStringLiteral("1");
        // Two marks start the file: the first is the file's, the second belongs to the line, so
        // [config] is no section and [x] is absent.
        QTest::newRow("first line behind the file's mark")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[config]\nmxz=a\n") << QString();
        // mxz is empty either way, while [x] on a later line is an ordinary section with k=2.
        QTest::newRow("first line without the file's mark")
            << QByteArray("\xEF\xBB\xBF[config]\nmxz=\n[x]\nk=2\n") << QStringLiteral("2");
    }

    void byte_order_marks_read_the_same_after_a_save()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, x_k);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        write_all(path, bytes);
        // The second round reads the file the first round saved, so the save must write the marks
        // back so that they read the same.
        for (int round = 0; round < 2; ++round) {
            IniFile ini(path);
            QCOMPARE(ini.read_string(u"x", u"k", {}), x_k);
            QCOMPARE(ini.read_string(u"config", u"mxz", {}), QString());
            // A write ensures the save has something new to put in the file.
            ini.write_string(u"lastBD", u"dir", QStringLiteral("/a"));
            QVERIFY(ini.save(true));
        }
    }

    // Values are trimmed, so names keep blanks at their ends only encoded.
    void names_with_outer_blanks_survive()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ini");
        // Fields start or end with blanks and no-break spaces, which the trimming of values would
        // otherwise remove; the repeated "0" checks that duplicate entries stay apart.
        const QStringList fields{" Lead", "0", "0", "/x/Comics ",
                                 QString::fromUtf8("/y/\u00a0nbsp\u00a0")};
        QStringList encoded;
        for (const QString& f : fields)
            encoded.append(encoder_nom(f));
        {
            IniFile ini(path);
            // Each field is encoded before joining, so blanks at their ends survive the list split
            // and the value trim.
            ini.write_string(u"config", u"mxz", joindre_liste(encoded));
            ini.write_string(u"lastBD", u"last_name", encoder_nom(QStringLiteral("Tome 1 ")));
            QVERIFY(ini.save());
        }
        const IniFile ini(path);
        QStringList back = separer_liste(ini.read_string(u"config", u"mxz", {}));
        for (QString& f : back)
            f = decoder_nom(f);
        // Decoding after the split must restore every field, outer blanks included.
        QCOMPARE(back, fields);
        QCOMPARE(decoder_nom(ini.read_string(u"lastBD", u"last_name", {})),
                 QStringLiteral("Tome 1 "));
    }

    void colours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        // Colour texts use names of the form "clName" or a "$" hex number; names and their RGB
        // values are matched both ways.
        QTest::newRow("yellow") << "clYellow" << QColor(255, 255, 0);
        // Navy is blue only: the stored order is blue, green, red.
        QTest::newRow("navy is BGR") << "clNavy" << QColor(0, 0, 128);
        QTest::newRow("skyblue") << "clSkyBlue" << QColor(0xA6, 0xCA, 0xF0);
        // In "$00123456" the lowest byte 0x56 is red and 0x12 is blue.
        QTest::newRow("hex BGR") << "$00123456" << QColor(0x56, 0x34, 0x12);
    }
    void colours()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(colour_from_text(text).value(), colour);
        // Writing goes the other way: a named colour gives its name, any other gives the hex form.
        QCOMPARE(colour_to_text(colour), text);
    }

    // The three CP437 bytes must give the three box-drawing characters.
    void cp437_box_drawing() { QCOMPARE(decode_cp437("\xC9\xCD\xBB"), QString::fromUtf8("╔═╗")); }

    void size_texts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("mo_text");
        QTest::addColumn<double>("mo");
        QTest::addColumn<QString>("bytes_text");
        QTest::addColumn<qint64>("bytes");
        // French uses a narrow no-break space in the Mo text and a no-break space in the byte
        // count, so the parser must accept both as group separators.
        QTest::newRow("fr") << "fr_FR" << QString::fromUtf8("1\u202f234,56 Mo") << 1234.56
                            << QString::fromUtf8("1\u00a0234\u00a0567") << qint64(1234567);
        QTest::newRow("en") << "en_US" << "1,234.56 MB" << 1234.56 << "1,234,567" << qint64(1234567);
        // German swaps the roles of "." and ",", so parsing must follow the given locale.
        QTest::newRow("de") << "de_DE" << "1.234,56 Mo" << 1234.56 << "1.234.567" << qint64(1234567);
    }
    void size_texts()
    {
        QFETCH(QString, locale);
        QFETCH(QString, mo_text);
        QFETCH(double, mo);
        QFETCH(QString, bytes_text);
        QFETCH(qint64, bytes);
        const QLocale loc(locale);
        QCOMPARE(suppr_Mo_int(mo_text, loc).value(), mo);
        QCOMPARE(suppr_space_int(bytes_text, loc).value(), bytes);
        // What we write, we read back.
        QCOMPARE(suppr_Mo_int(format_mo(mo, "Mo", loc), loc).value(), mo);
        QCOMPARE(suppr_space_int(format_thousands(bytes, loc), loc).value(), bytes);
    }

    void size_parser_errors()
    {
        const QLocale loc("fr_FR");
        QCOMPARE(suppr_Mo_int(u"12", loc).value(), 0.0); // no blank: no unit, counts as 0
        // An unparsable number yields an empty result rather than 0.
        QVERIFY(!suppr_Mo_int(u"abc Mo", loc));
        // The byte parser accepts no unit, so "12 Mo" is refused.
        QVERIFY(!suppr_space_int(u"12 Mo", loc));
    }
};

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_ini_file.moc"
