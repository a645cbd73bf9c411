/*
 * Checks the disk reserve, which is five percent of a size capped at one GiB, and a free-space
 * check that accepts a small file but refuses an impossibly large or a negative size.
 */
#include "platform/disk_space.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

class TstDiskSpace : public QObject
{
    Q_OBJECT
private slots:
    void reserve_is_five_percent_up_to_one_gib()
    {
        QCOMPARE(reserve_disque(0), qint64(0));
        QCOMPARE(reserve_disque(100 << 20), qint64(5 << 20));
        // Five percent of one TiB is about 51 GiB, so the cap applies and the reserve is exactly 1
        // << 30.
        QCOMPARE(reserve_disque(qint64(1) << 40), qint64(1) << 30);
    }

    void small_files_fit_and_absurd_ones_do_not()
    {
        QTemporaryDir dir;
        QVERIFY(place_suffisante(dir.path(), 4096));
        QVERIFY(!place_suffisante(dir.path(), qint64(1) << 62));
        QVERIFY(!place_suffisante(dir.path(), -1));
    }
};

QTEST_GUILESS_MAIN(TstDiskSpace)
#include "tst_disk_space.moc"
