// page_order_bench --generate FILE N: writes N page paths, one a line, laid
// out as an extracted album holds them (chapter folders, numbered pages,
// some double pages "12-13", some "_" and "." variants), in archive order.
// page_order_bench FILE: reads such a file, orders it as the viewer orders
// pages, writes the pages one a line to standard output and the time the
// ordering alone took to standard error.
#include "album/page_order.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <cstdio>

namespace {

int generate(const QString& path, int n)
{
    QRandomGenerator rng(42);
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int chapter = i / 500;
        const int page = i % 500;
        QString name = QStringLiteral("/home/user/.local/share/mxzzuvariru/tmp/Saga Orion/Ch %1/")
                           .arg(chapter, 3, 10, QLatin1Char('0'));
        switch (rng.bounded(8)) {
        case 0:
            name += QStringLiteral("p%1-%2.jpg").arg(page).arg(page + 1);
            break;
        case 1:
            name += QStringLiteral("p%1_v2.JPG").arg(page);
            break;
        case 2:
            name += QStringLiteral("p%1.extra.png").arg(page);
            break;
        default:
            name += QStringLiteral("p%1.jpg").arg(page);
        }
        names << name;
    }
    // Archives rarely store pages in reading order.
    for (qsizetype i = names.size() - 1; i > 0; --i)
        names.swapItemsAt(i, rng.bounded(i + 1));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(names.join(u'\n').toUtf8() + '\n');
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--generate")
        return generate(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_order_bench FILE | --generate FILE N\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    QStringList names = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QElapsedTimer t;
    t.start();
    const mxz::PageList order = mxz::trier_pages(names);
    const qint64 ms = t.elapsed();
    const QByteArray out = order.pages.join(u'\n').toUtf8() + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fprintf(stderr, "%lld pages ordered in %lld ms\n", qlonglong(order.pages.size()),
                 qlonglong(ms));
    return 0;
}
