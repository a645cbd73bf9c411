// decode-FORMAT IMAGE OUT.ppm|OUT.png: decodes IMAGE and writes it, as a PPM
// (raw RGB rows) or as a PNG without compression, so that it does what the
// formats' own command-line decoders do with the same output.  decode-any
// goes through the program's decoder entry point; decode-webp, decode-avif
// and decode-jxl read the file and call the reader that entry point hands
// the format to, so that they load that format's library alone.
#include "album/imaging/image_decoder.h"

#if defined(MXZ_BENCH_WEBP)
#include "album/imaging/webp_reader.h"
#elif defined(MXZ_BENCH_AVIF)
#include "album/imaging/avif_reader.h"
#elif defined(MXZ_BENCH_JXL)
#include "album/imaging/jxl_reader.h"
#endif

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

bool write_ppm(const QImage& img, const char* path)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const int w = img.width();
    std::fprintf(f, "P6\n%d %d\n255\n", w, img.height());
    std::vector<unsigned char> row(size_t(w) * 3);
    bool ok = true;
    for (int y = 0; y < img.height() && ok; ++y) {
        const auto* px = reinterpret_cast<const quint32*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = uchar(px[x] >> 16);
            row[size_t(x) * 3 + 1] = uchar(px[x] >> 8);
            row[size_t(x) * 3 + 2] = uchar(px[x]);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: decode-FORMAT IMAGE OUT.ppm|OUT.png\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    QImage img;
#if defined(MXZ_BENCH_WEBP) || defined(MXZ_BENCH_AVIF) || defined(MXZ_BENCH_JXL)
    QFile f(in);
    const QByteArray data = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
#if defined(MXZ_BENCH_WEBP)
    img = mxz::read_webp(data);
#elif defined(MXZ_BENCH_AVIF)
    img = mxz::read_avif(data);
#else
    img = mxz::read_jxl(data);
#endif
#else
    mxz::convertir_image_bmp(img, in);
#endif
    if (img.isNull()) {
        std::fprintf(stderr, "cannot decode %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    // Quality 100 is Qt's PNG compression level 0.  No plugin folder: Qt's
    // writer would look through (and load) its format plugins before it takes
    // its own PNG writer, which is no part of decoding.
    QCoreApplication::setLibraryPaths({});
    const bool ok = out.endsWith(QLatin1String(".png")) ? img.save(out, "PNG", 100)
                                                        : write_ppm(img, argv[2]);
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
