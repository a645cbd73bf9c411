#include "album/imaging/jpeg_decoder.h"

#include "album/imaging/image_buffer.h"
#include "album/imaging/image_limits.h"
#include "album/imaging/jpeg_session.h"
#include "platform/regular_file.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <memory>
#include <new>
#include <cstdio>
#include <limits>
#include <vector>

namespace mxz {

namespace {

using namespace jpeg_detail;

struct FileCloser
{
    std::FILE* f = nullptr;
    ~FileCloser()
    {
        if (f)
            std::fclose(f);
    }
};

inline quint32 cmyk_to_rgb(int c, int m, int y, int k, bool inverted)
{
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    // Values are now "amount of paper left": channel * k / 255, rounded.
    auto mul = [](int a, int b) {
        const int t = a * b + 128;
        return (t + (t >> 8)) >> 8;
    };
    return 0xFF000000u | quint32(mul(c, k)) << 16 | quint32(mul(m, k)) << 8 | quint32(mul(y, k));
}

enum class Mode
{
    Decode,
    HeaderOnly
};

// The whole decode in one frame: only trivially destructible locals are created
// after setjmp, and state read after a longjmp is volatile.
bool run(Decompressor& d, QImage& out, int denom, Mode mode, int* w_out, int* h_out,
         std::vector<uint8_t>& cmyk_row, const QByteArrayView* mem, std::FILE* file,
         qint64 input_bytes)
{
    volatile int rows_done = -1;
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = on_error;
    d.err.pub.emit_message = on_message;
    d.err.pub.output_message = on_output;
    if (setjmp(d.err.jump)) {
        if (mode == Mode::HeaderOnly || rows_done <= 0) {
            out = QImage();
            return false;
        }
        blank_rows(out, rows_done);
        return true;
    }
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.progress.progress_monitor = on_progress;
    d.cinfo.progress = &d.progress;
    // Refuse to spend unbounded memory on forged progressive files.
    d.cinfo.mem->max_memory_to_use = 1536L * 1024 * 1024;
    if (mem)
        jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(mem->data()),
                     static_cast<unsigned long>(mem->size()));
    else
        jpeg_stdio_src(&d.cinfo, file);
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK) {
        if (mode == Mode::Decode)
            out = QImage();
        return false;
    }
    if (mode == Mode::HeaderOnly) {
        *w_out = int(d.cinfo.image_width);
        *h_out = int(d.cinfo.image_height);
        return true;
    }
    // A forged header could otherwise make a few hundred bytes fill a
    // gigabyte picture with made-up rows.
    const bool acceptable = image_size_ok(d.cinfo.image_width, d.cinfo.image_height) &&
                            jpeg_data_can_hold_scan(d.cinfo, input_bytes);
    if (!acceptable) {
        out = QImage();
        return false;
    }
    const J_COLOR_SPACE in = d.cinfo.jpeg_color_space;
    const bool cmyk = in == JCS_CMYK || in == JCS_YCCK;
    if (cmyk)
        d.cinfo.out_color_space = JCS_CMYK;
    else
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        d.cinfo.out_color_space = JCS_EXT_BGRA;
#else
        d.cinfo.out_color_space = JCS_EXT_ARGB;
#endif
    d.cinfo.scale_num = 1;
    d.cinfo.scale_denom = (denom == 2 || denom == 4 || denom == 8) ? unsigned(denom) : 1u;
    jpeg_calc_output_dimensions(&d.cinfo);
    const int w = int(d.cinfo.output_width);
    const int h = int(d.cinfo.output_height);
    if (!prepare_rgb32(out, w, h))
        return false;
    // Adobe writes CMYK with every channel inverted (0 = full ink).
    const bool inverted = d.cinfo.saw_Adobe_marker;
    if (cmyk)
        cmyk_row.resize(size_t(w) * 4);
    jpeg_start_decompress(&d.cinfo);
    rows_done = 0;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const int y = int(d.cinfo.output_scanline);
        if (cmyk) {
            JSAMPROW row = cmyk_row.data();
            if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1)
                break;
            auto* dst = reinterpret_cast<quint32*>(out.scanLine(y));
            const uint8_t* s = cmyk_row.data();
            for (int x = 0; x < w; ++x, s += 4)
                dst[x] = cmyk_to_rgb(s[0], s[1], s[2], s[3], inverted);
            rows_done = y + 1;
            continue;
        }
        JSAMPROW rows[8];
        const int n = qMin(8, h - y);
        for (int i = 0; i < n; ++i)
            rows[i] = out.scanLine(y + i);
        const JDIMENSION got = jpeg_read_scanlines(&d.cinfo, rows, JDIMENSION(n));
        if (got == 0)
            break;
        rows_done = y + int(got);
    }
    const int done = rows_done;
    if (done < h)
        blank_rows(out, done);
    if (done == h)
        jpeg_finish_decompress(&d.cinfo);
    if (done <= 0) {
        out = QImage();
        return false;
    }
    return true;
}

std::FILE* open_file(const QString& path)
{
    const int fd = open_regular_file(path);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}

} // namespace

bool decode_jpeg(QByteArrayView data, QImage& out, int scale_denom)
{
    Decompressor d;
    std::vector<uint8_t> cmyk_row;
    return run(d, out, scale_denom, Mode::Decode, nullptr, nullptr, cmyk_row, &data, nullptr,
               data.size());
}

bool decode_jpeg_file(const QString& path, QImage& out, int scale_denom)
{
    FileCloser f{open_file(path)};
    if (!f.f)
        return false; // nothing read: the caller's picture stays as it was
    // The whole file in memory first: libjpeg's in-memory source skips the
    // per-chunk copies of the stdio one.  The buffer is not zero-filled.
    struct stat st;
    const bool regular = fstat(fileno(f.f), &st) == 0 && S_ISREG(st.st_mode);
    if (regular && st.st_size > 0 && st.st_size < (qint64(1) << 31)) {
        const size_t size = size_t(st.st_size);
        std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
        if (data) {
            const size_t got = std::fread(data.get(), 1, size, f.f);
            return decode_jpeg(
                QByteArrayView(reinterpret_cast<const char*>(data.get()), qsizetype(got)), out,
                scale_denom);
        }
    }
    Decompressor d;
    std::vector<uint8_t> cmyk_row;
    return run(d, out, scale_denom, Mode::Decode, nullptr, nullptr, cmyk_row, nullptr, f.f,
               regular ? qint64(st.st_size) : std::numeric_limits<qint64>::max());
}

bool jpeg_dimensions(QByteArrayView data, int& width, int& height)
{
    Decompressor d;
    QImage unused;
    std::vector<uint8_t> none;
    return run(d, unused, 1, Mode::HeaderOnly, &width, &height, none, &data, nullptr, data.size());
}

bool jpeg_file_dimensions(const QString& path, int& width, int& height)
{
    FileCloser f{open_file(path)};
    if (!f.f)
        return false;
    Decompressor d;
    QImage unused;
    std::vector<uint8_t> none;
    return run(d, unused, 1, Mode::HeaderOnly, &width, &height, none, nullptr, f.f, 0);
}

int jpeg_scale_for_target(int width, int height, int target_w, int target_h)
{
    if (width <= 0 || height <= 0 || target_w <= 0 || target_h <= 0)
        return 1;
    // The reduced picture must stay at least twice the target: closer than
    // that, the final Lanczos pass no longer hides the reduced transform's
    // softer edges.  1/8 keeps only each block's average and aliases on line
    // art however far it is reduced afterwards, so it is never chosen.
    int best = 1;
    for (int d : {2, 4}) {
        // libjpeg rounds scaled sizes up.
        const qint64 sw = (width + d - 1) / d;
        const qint64 sh = (height + d - 1) / d;
        if (sw >= 2 * qint64(target_w) && sh >= 2 * qint64(target_h))
            best = d;
    }
    return best;
}

} // namespace mxz
