// The floor of the tool's start: a Qt Core program that lists a zip with
// libarchive and prints the names as mxz-tool entries does, and nothing more.
#include <QCoreApplication>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, argv[1], 1 << 16) != ARCHIVE_OK) {
        archive_read_free(a);
        return 1;
    }
    QString lines;
    archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK)
        lines += QString::fromUtf8(archive_entry_pathname(e)) + u'\n';
    archive_read_free(a);
    const QByteArray out = lines.toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
