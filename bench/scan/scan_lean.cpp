// Prints what `mxz-tool scan FOLDER...` prints, from a lean process.
#include "catalogue/library_scan.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray out = mxz::scan_report(app.arguments().mid(1), mxz::kSeriesEveryFolder).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
