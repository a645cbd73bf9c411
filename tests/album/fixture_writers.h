#pragma once
// Archive, picture and PDF writers for the album tests: every fixture is
// built in code inside a temporary folder.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace fixtures {

struct Entry
{
    QString name;
    QByteArray data;
    bool folder = false;
    // RAR only: >= 0 marks the entry as written on Unix with these
    // attributes (mode bits), in place of Windows attributes.
    int unix_mode = -1;
};

// Every file below a folder, hidden ones included, relative and sorted.
QStringList tree(const QString& root);

// A small JPEG of one colour.
QByteArray jpeg(int width, int height, QColor colour);

// An album's pages p01.jpg, p02.jpg, ...: JPEGs of width x height, page i
// of hue i x hue_step.
QList<Entry> coloured_pages(int n, int width, int height, int hue_step);

// A lossy WebP of one colour (libwebp's encoder).
QByteArray webp(int width, int height, QColor colour);

enum class ZipMethod
{
    Store,
    Deflate
};
// Zip through libarchive's writer; a non-empty passphrase encrypts every
// file (traditional zip encryption).
bool write_zip(const QString& path, const QList<Entry>& entries, ZipMethod method,
               const QByteArray& passphrase = {});

enum class RarNaming
{
    Single,
    NewParts,
    OldVolumes
};
// RAR 4 archive with stored entries, split into volumes of at most
// `volume_data` bytes of entry data each (Single ignores it).  Names use
// "\" as the archiver does on Windows.  NewParts writes base.part1.rar,
// base.part2.rar, ...; OldVolumes base.rar, base.r00, base.r01, ...
// Returns the volume paths.
QStringList write_stored_rar(const QString& base, const QList<Entry>& entries, RarNaming naming,
                             int volume_data = 1 << 30);

// PDF of JPEG pages through img2pdf; empty result when img2pdf is missing.
bool img2pdf(const QString& pdf, const QStringList& jpegs);

// PDF drawn with Qt (needs a QGuiApplication for its fonts): one page per entry, "" for a text-only
// page, else a picture of that colour.
bool qt_pdf(const QString& pdf, const QList<QColor>& pages);

} // namespace fixtures
