/*
 * Builds test inputs in code: one-colour JPEG and WebP pictures, zip archives through libarchive,
 * RAR 4 archives of stored entries assembled byte by byte, and PDFs made either by the img2pdf
 * tool or by QPdfWriter. coloured_pages uses jpeg to make numbered album pages. write_stored_rar
 * works in two passes. It first cuts the entries into pieces, one list per volume. It then writes
 * each volume as the marker, a main block, a header block plus the raw bytes for each piece, and
 * an end block, with block() and crc32 giving every header its check value. Failure comes back as
 * false or an empty list, and the only state kept between calls is crc32's table.
 */
#include "fixture_writers.h"

#include <archive.h>
#include <archive_entry.h>
#include <webp/encode.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

#include <array>
#include <memory>

namespace fixtures {

// Only files are listed, not folders, and each path is relative to root, so two trees can be
// compared as sorted lists.
QStringList tree(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

QList<Entry> coloured_pages(int n, int width, int height, int hue_step)
{
    QList<Entry> res;
    // The name is zero-padded to two digits, so i = 0 gives p01.jpg and i = 11 gives p12.jpg. With
    // hue_step 50, i = 7 gets hue 350 and i = 8 wraps to 40.
    for (int i = 0; i < n; ++i)
        res << Entry{QStringLiteral("p%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')),
                     jpeg(width, height, QColor::fromHsv((i * hue_step) % 360, 255, 230))};
    return res;
}

QByteArray jpeg(int width, int height, QColor colour)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    // Quality is 90. The result of save isn't checked, so a failed encode yields an empty array.
    img.save(&buf, "JPG", 90);
    return out;
}

QByteArray webp(int width, int height, QColor colour)
{
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(colour);
    uint8_t* coded = nullptr;
    // Format_RGB32 is B, G, R, A in memory on little-endian machines.
    const size_t size =
        WebPEncodeBGRA(img.constBits(), width, height, int(img.bytesPerLine()), 80, &coded);
    QByteArray out(reinterpret_cast<const char*>(coded), qsizetype(size));
    // The bytes are copied into `out` first, because the libwebp buffer must be released with
    // WebPFree.
    WebPFree(coded);
    return out;
}

bool write_zip(const QString& path, const QList<Entry>& entries, ZipMethod method,
               const QByteArray& passphrase)
{
    // The custom deleter frees the writer on every return path, the early `return false` ones
    // included.
    std::unique_ptr<archive, int (*)(archive*)> a(archive_write_new(), archive_write_free);
    archive_write_set_format_zip(a.get());
    archive_write_set_options(a.get(), method == ZipMethod::Store ? "zip:compression=store"
                                                                  : "zip:compression=deflate");
    if (!passphrase.isEmpty()) {
        // If zipcrypt encryption can't be set, the function gives up before any file is created on
        // disk.
        if (archive_write_set_options(a.get(), "zip:encryption=zipcrypt") != ARCHIVE_OK)
            return false;
        archive_write_set_passphrase(a.get(), passphrase.constData());
    }
    if (archive_write_open_filename(a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return false;
    for (const Entry& e : entries) {
        archive_entry* ae = archive_entry_new();
        // Names go in as UTF-8. Folders get size 0 and no data is written for them.
        archive_entry_set_pathname_utf8(ae, e.name.toUtf8().constData());
        archive_entry_set_filetype(ae, e.folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(ae, e.folder ? 0755 : 0644);
        archive_entry_set_size(ae, e.folder ? 0 : e.data.size());
        archive_write_header(a.get(), ae);
        if (!e.folder)
            archive_write_data(a.get(), e.data.constData(), size_t(e.data.size()));
        archive_entry_free(ae);
    }
    // Closing flushes the archive. Its status, together with the open, is all the caller learns.
    return archive_write_close(a.get()) == ARCHIVE_OK;
}

namespace {

// CRC-32 (polynomial 0xEDB88320), as RAR headers and data use it.
quint32 crc32(const QByteArray& data, quint32 crc = 0)
{
    // The 256-entry table is built once, on the first call, and reused after that.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Because of the inversion before and after, a previous result can be passed in to continue
    // the checksum, so crc32(b, crc32(a)) equals crc32(a + b).
    crc = ~crc;
    for (char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put16(QByteArray& b, quint32 v)
{
    // Writes little-endian and keeps only the low 16 bits: put16(b, 0x1234) appends 0x34 then
    // 0x12.
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, quint32 v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A block: CRC16 (low half of the CRC-32 of everything after it), type,
// flags, size, then the body.
QByteArray block(quint8 type, quint16 flags, const QByteArray& body)
{
    QByteArray rest;
    rest.append(char(type));
    put16(rest, flags);
    // The size counts the 7 header bytes plus the body, so the 6-byte main body gives 13.
    put16(rest, quint32(7 + body.size()));
    rest += body;
    QByteArray out;
    // The check value covers type, flags, size and body, but not the two bytes it occupies itself.
    put16(out, crc32(rest) & 0xFFFF);
    return out + rest;
}

// The explicit length of 7 keeps the final zero byte, which a plain C-string constructor would
// drop at the NUL.
const QByteArray kMarker("Rar!\x1a\x07\x00", 7);

} // namespace

QStringList write_stored_rar(const QString& base, const QList<Entry>& entries, RarNaming naming,
                             int volume_data)
{
    // Cut every file into pieces so that no volume holds more than
    // volume_data bytes of entry data.
    struct Piece
    {
        const Entry* entry;
        QByteArray data;
        bool before, after;
    };
    // Work starts with one empty volume, and `room` counts the data bytes still free in the last
    // volume.
    QList<QList<Piece>> volumes(1);
    int room = volume_data;
    for (const Entry& e : entries) {
        qsizetype off = 0;
        bool first = true;
        do {
            // A new volume opens only once `room` is used up, so a volume can end exactly full.
            // Single never opens one. Example with volume_data 100 and files of 150 and 30 bytes:
            // volume 1 holds 100 bytes with `after` set; volume 2 gets the remaining 50 with
            // `before` set, then the whole 30-byte file, leaving room 20.
            if (room <= 0 && naming != RarNaming::Single) {
                volumes.append(QList<Piece>());
                room = volume_data;
            }
            const qsizetype take = naming == RarNaming::Single
                                       ? e.data.size()
                                       : qMin<qsizetype>(room, e.data.size() - off);
            Piece p{&e, e.data.mid(off, take), !first, false};
            off += take;
            room -= int(take);
            p.after = off < e.data.size();
            volumes.last().append(p);
            // The do-while runs at least once, so a folder or an empty file still yields one empty
            // piece.
            first = false;
        } while (off < e.data.size());
    }
    // With Single, or when everything fits in one volume, no volume flags are set in the main
    // block.
    const bool multi = volumes.size() > 1;
    QStringList paths;
    for (qsizetype v = 0; v < volumes.size(); ++v) {
        QString path;
        // Volume v = 0 is base.part1.rar under NewParts. Under OldVolumes, v = 0 is base.rar, v =
        // 1 is base.r00 and v = 2 is base.r01.
        if (naming == RarNaming::NewParts)
            path = base + QStringLiteral(".part%1.rar").arg(v + 1);
        else if (v == 0)
            path = base + QStringLiteral(".rar");
        else
            path = base + QStringLiteral(".r%1").arg(v - 1, 2, 10, QLatin1Char('0'));
        QByteArray out = kMarker;
        QByteArray main(6, '\0');
        quint16 mflags = 0;
        if (multi)
            mflags |= 0x0001 | (v == 0 ? 0x0100 : 0);
        if (naming == RarNaming::NewParts)
            mflags |= 0x0010;
        out += block(0x73, mflags, main);
        for (const Piece& p : volumes[v]) {
            // Separators become "\" to match names as written on Windows.
            const QByteArray name = QString(p.entry->name).replace(u'/', u'\\').toUtf8();
            QByteArray body;
            put32(body, quint32(p.data.size()));                // packed size
            put32(body, quint32(p.entry->data.size()));         // unpacked size
            body.append(char(p.entry->unix_mode >= 0 ? 3 : 2)); // host: Unix or Windows
            // A piece that goes on in the next volume carries its own CRC;
            // the last piece carries the whole file's.
            put32(body, p.after ? crc32(p.data) : crc32(p.entry->data));
            put32(body, (quint32(2020 - 1980) << 25) | (1u << 21) | (1u << 16)); // DOS time
            body.append(char(20));                                               // version needed
            body.append(char(0x30));                                             // method: store
            put16(body, quint32(name.size()));
            put32(body, p.entry->unix_mode >= 0 ? quint32(p.entry->unix_mode)
                        : p.entry->folder       ? 0x10
                                                : 0x20); // attributes
            body += name;
            quint16 flags = 0x8000;
            // The before and after bits let a reader join a file's pieces across volumes. A file
            // kept in one piece sets neither bit.
            if (p.before)
                flags |= 0x01;
            if (p.after)
                flags |= 0x02;
            if (p.entry->folder)
                flags |= 0xE0;
            out += block(0x74, flags, body) + p.data;
        }
        // The end block carries a flag on every volume except the last, telling a reader that
        // another volume follows.
        out += block(0x7B, v + 1 < volumes.size() ? 0x0001 : 0, {});
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size())
            return {};
        paths << path;
    }
    return paths;
}

bool img2pdf(const QString& pdf, const QStringList& jpegs)
{
    // The tool is looked up on the PATH. When it is absent the result is false, so a test can skip
    // instead of failing.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("img2pdf"));
    if (tool.isEmpty())
        return false;
    QProcess p;
    p.start(tool, QStringList{QStringLiteral("-o"), pdf} + jpegs);
    // The wait is at most 60000 ms. A timeout or a non-zero exit code counts as failure.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

bool qt_pdf(const QString& pdf, const QList<QColor>& pages)
{
    QPdfWriter w(pdf);
    // At 72 dpi, one painter unit is one point on the page.
    w.setResolution(72);
    QPainter painter;
    if (!painter.begin(&w))
        return false;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The writer already starts with one page, so a new page is added only before the second
        // and later pages.
        if (i > 0)
            w.newPage();
        // A default, invalid QColor is what marks a text-only page.
        if (!pages[i].isValid()) {
            painter.drawText(QPointF(50, 50), QStringLiteral("Text only, page %1").arg(i + 1));
            painter.fillRect(QRectF(40, 100, 200, 100), Qt::black);
        } else {
            QImage img(64, 48, QImage::Format_RGB32);
            img.fill(pages[i]);
            // The 64x48 picture is scaled up to fill 320x240 units.
            painter.drawImage(QRectF(0, 0, 320, 240), img);
        }
    }
    return painter.end();
}

} // namespace fixtures
