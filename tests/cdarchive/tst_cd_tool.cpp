// mxz-tool cd-scan and cd-list, run as processes.
#include "fixture_writers.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int code = -1;
    QString out, err;
};

Run tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(MXZ_TOOL), args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TstCdTool : public QObject
{
    Q_OBJECT
private slots:
    void scan_then_list();
};

void TstCdTool::scan_then_list()
{
    QTemporaryDir tmp;
    const QString disc = tmp.path() + QStringLiteral("/disc");
    const QString home = tmp.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(disc + QStringLiteral("/Lune")));
    QVERIFY(QDir().mkpath(home));
    const QByteArray page = fixtures::jpeg(16, 24, Qt::red);
    for (const char* name : {"Lune 01.cbz", "Lune 02.cbz"})
        QVERIFY(fixtures::write_zip(disc + QStringLiteral("/Lune/") + QString::fromLatin1(name),
                                    {{QStringLiteral("01.jpg"), page}},
                                    fixtures::ZipMethod::Store));

    Run r = tool({"cd-scan", "Mon CD", disc, "--home", home});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("Lune\t2\n"));
    QVERIFY(QFile::exists(home + QStringLiteral("/sauv/Mon CD/0000002.jpg")));

    r = tool({"cd-list", "--home", home});
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Lune\t2\t")), qPrintable(lines[0]));
    QVERIFY(lines[0].endsWith(QStringLiteral("\tMon CD.bdlst\t2")));
    QCOMPARE(lines[1].section(u'\t', 0, 0), QStringLiteral("  Lune 01"));
    QCOMPARE(lines[1].section(u'\t', 2), QStringLiteral("*0000001.jpg") + disc +
                                             QStringLiteral("/Lune/Lune 01.cbz\tMon CD\t1"));

    // Refused names and a folder that is not there.
    r = tool({"cd-scan", "a:b", disc, "--home", home});
    QCOMPARE(r.code, 2);
    QVERIFY(r.err.startsWith(QString::fromUtf8("Caractère prohibé")));
    r = tool({"cd-scan", "Mon CD", tmp.path() + QStringLiteral("/none"), "--home", home});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err, QStringLiteral("Scan failed\n"));
    QVERIFY(QFile::exists(home + QStringLiteral("/sauv/Mon CD/0000002.jpg")));
}

QTEST_GUILESS_MAIN(TstCdTool)
#include "tst_cd_tool.moc"
