/*
 * Poppler calls the draw methods for each picture of a page, and they choose a writer by the
 * picture's kind: copied JPEG data, one-bit rows as PBM, or colour-converted rows as PPM. Every
 * writer goes through start_file, which asks the room check and takes a name from the shared
 * counter, and finish_file, which keeps or removes the file. Once failed_ is set, no later picture
 * is written. refused_ records pictures left out, and drop_file gives their number back. seen_
 * holds the object references already written.
 */
#include "album/pdf_image_dump_device.h"

#include "album/imaging/image_limits.h"
#include "album/imaging/jpeg_decoder.h"

#include <GfxState.h>
#include <Object.h>
#include <Stream.h>

#include <QByteArrayView>

#include <algorithm>
#include <cstdio>

namespace mxz {

// The counter is padded to three digits and advances after use: root "/tmp/a" with counter 7 gives
// "/tmp/a-007.jpg". The 16-byte buffer holds any int.
std::string PdfImageDumpDevice::next_name(const char* extension)
{
    char counter[16];
    std::snprintf(counter, sizeof counter, "-%03d", counter_++);
    return root_ + counter + extension;
}

bool PdfImageDumpDevice::first_time(const Object* ref)
{
    if (failed_)
        return false;
    // Inline pictures have no reference, so each drawing of one counts as new. Referenced ones are
    // keyed by object number and generation, and insert's second member reports whether the pair
    // was new.
    if (!ref || !ref->isRef())
        return true;
    const Ref r = ref->getRef();
    return seen_.insert({r.num, r.gen}).second;
}

std::FILE* PdfImageDumpDevice::start_file(const char* extension, long long bytes, std::string& name)
{
    if (failed_)
        return nullptr;
    // The room is asked before a name is taken, so a refusal uses no number. It still stops all
    // writing for the page.
    if (room_ && !room_(bytes)) {
        failed_ = true;
        return nullptr;
    }
    name = next_name(extension);
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f)
        failed_ = true;
    return f;
}

void PdfImageDumpDevice::finish_file(std::FILE* f, const std::string& name, bool ok)
{
    // fclose runs even after a failed write, and its result counts, since buffered data may only
    // fail to reach the disk on close.
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        files_.push_back(name);
        return;
    }
    // A half-written picture must not be taken for a page.
    std::remove(name.c_str());
    failed_ = true;
}

void PdfImageDumpDevice::drop_file(std::FILE* f, const std::string& name)
{
    std::fclose(f);
    std::remove(name.c_str());
    // The counter steps back so the next picture reuses this number and the numbering has no gap.
    // failed_ stays unset, so later pictures are still written.
    --counter_;
    refused_ = true;
}

void PdfImageDumpDevice::write_jpeg(Stream* str)
{
    // The stream below the DCT filter holds the JPEG file as stored.
    Stream* raw = str->getNextStream();
    if (!raw)
        return;
    // Held in memory to be checked before anything is written.  Real JPEG
    // files of the largest accepted pictures stay far below this; a filter
    // under the JPEG data could otherwise expand without end.
    constexpr size_t kMaxJpegBytes = size_t(1) << 29;
    std::vector<unsigned char> data;
    raw->reset();
    unsigned char buf[1 << 16];
    int n = 0;
    bool too_long = false;
    // The loop stops at the first read that returns zero or less.
    while ((n = raw->doGetChars(int(sizeof buf), buf)) > 0) {
        if (data.size() + size_t(n) > kMaxJpegBytes) {
            too_long = true;
            break;
        }
        data.insert(data.end(), buf, buf + n);
    }
    raw->close();
    const QByteArrayView view(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    // An oversized or undecodable JPEG counts as refused, not as a write failure, so the page is
    // still not rendered in its place.
    if (too_long || !jpeg_decodable(view)) {
        refused_ = true;
        return;
    }
    std::string name;
    std::FILE* f = start_file(".jpg", static_cast<long long>(data.size()), name);
    if (!f)
        return;
    finish_file(f, name, std::fwrite(data.data(), 1, data.size(), f) == data.size());
}

void PdfImageDumpDevice::write_bits(Stream* str, int width, int height, bool one_is_black)
{
    // PBM packs eight pixels per byte and pads each row to a whole byte: a width of 10 takes 2
    // bytes.
    const int row_bytes = (width + 7) / 8;
    char header[64];
    const int header_len = std::snprintf(header, sizeof header, "P4\n%d %d\n", width, height);
    std::string name;
    std::FILE* f =
        start_file(".pbm", header_len + static_cast<long long>(row_bytes) * height, name);
    if (!f)
        return;
    bool ok = std::fwrite(header, 1, size_t(header_len), f) == size_t(header_len);
    std::vector<unsigned char> row(size_t(row_bytes), 0);
    str->reset();
    bool ended = false;
    for (int y = 0; y < height && ok; ++y) {
        const int got = ended ? 0 : str->doGetChars(row_bytes, row.data());
        if (!ended && got < row_bytes) {
            ended = true;
            // A partly read row counts as read. With height 10, three full rows plus part of a
            // fourth give rows_read 4, and 6 missing > 4 drops the file. Five rows read would keep
            // it.
            if (!short_data_kept(y + (got > 0 ? 1 : 0), height)) {
                str->close();
                drop_file(f, name);
                return;
            }
        }
        // The unread tail of a row, and every row after the end, are zero-filled before any
        // inversion.
        for (int i = std::max(got, 0); i < row_bytes; ++i)
            row[size_t(i)] = 0;
        // PBM stores 1 as black. When a source 1 is not black, every byte is flipped, padding bits
        // included.
        if (!one_is_black)
            for (unsigned char& b : row)
                b = static_cast<unsigned char>(~b);
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    str->close();
    finish_file(f, name, ok);
}

void PdfImageDumpDevice::write_rgb(Stream* str, int width, int height, GfxImageColorMap* colorMap)
{
    char header[64];
    const int header_len = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", width, height);
    std::string name;
    std::FILE* f =
        start_file(".ppm", header_len + static_cast<long long>(width) * height * 3, name);
    if (!f)
        return;
    bool ok = std::fwrite(header, 1, size_t(header_len), f) == size_t(header_len);
    // ImageStream unpacks the samples to one byte per component, and getRGB reads them comps bytes
    // at a time.
    ImageStream img(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
    img.reset();
    std::vector<unsigned char> out(size_t(width) * 3);
    const int comps = colorMap->getNumPixelComps();
    bool ended = false;
    for (int y = 0; y < height && ok; ++y) {
        // lookChar peeks at the underlying stream without consuming it, so y rows were fully
        // delivered before the end.
        if (!ended && str->lookChar() == EOF) {
            ended = true;
            if (!short_data_kept(y, height)) {
                img.close();
                drop_file(f, name);
                return;
            }
        }
        // Rows after the end are written as zero bytes.
        const unsigned char* line = ended ? nullptr : img.getLine();
        if (!line) {
            std::fill(out.begin(), out.end(), 0);
        } else {
            for (int x = 0; x < width; ++x) {
                GfxRGB rgb;
                colorMap->getRGB(line + size_t(x) * size_t(comps), &rgb);
                out[size_t(x) * 3] = colToByte(rgb.r);
                out[size_t(x) * 3 + 1] = colToByte(rgb.g);
                out[size_t(x) * 3 + 2] = colToByte(rgb.b);
            }
        }
        ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    }
    img.close();
    finish_file(f, name, ok);
}

void PdfImageDumpDevice::drawImageMask(GfxState* state, Object* ref, Stream* str, int width,
                                       int height, bool invert, bool interpolate, bool inlineImg)
{
    // The same bounds the picture decoders enforce: anything larger could
    // not be shown anyway, and a hostile page could ask for terabytes.
    if (!image_size_ok(width, height))
        refused_ = true;
    // Pictures that are oversized, already written, or come after a failure go to the base device,
    // which only reads the data through.
    if (!image_size_ok(width, height) || !first_time(ref)) {
        // The base device reads inline data through, so the page parses on.
        OutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
        return;
    }
    // A mask paints where its samples are 0 (1 when inverted): painted is black.
    write_bits(str, width, height, invert);
}

void PdfImageDumpDevice::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                   GfxImageColorMap* colorMap, bool interpolate,
                                   const int* maskColors, bool inlineImg)
{
    if (!image_size_ok(width, height))
        refused_ = true;
    if (!colorMap || !colorMap->isOk() || !image_size_ok(width, height) || !first_time(ref)) {
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                             inlineImg);
        return;
    }
    const int comps = colorMap->getNumPixelComps();
    const GfxColorSpaceMode mode = colorMap->getColorSpace()->getMode();
    const bool plain_space = mode == csDeviceGray || mode == csDeviceRGB || mode == csCalGray ||
                             mode == csCalRGB || mode == csICCBased;
    // Only non-inline DCT data in a grey or RGB-like space with 1 or 3 components is copied. Other
    // JPEG data, such as four-component data, is decoded through the colour map into a PPM.
    if (str->getKind() == strDCT && !inlineImg && plain_space && (comps == 1 || comps == 3)) {
        write_jpeg(str);
    } else if (comps == 1 && colorMap->getBits() == 1) {
        // The colour map is asked what grey a sample of 1 gives. When that is darker than
        // mid-grey, the bits are written as they are; otherwise they are flipped.
        unsigned char one = 1;
        GfxGray gray;
        colorMap->getGray(&one, &gray);
        write_bits(str, width, height, colToByte(gray) < 128);
    } else {
        write_rgb(str, width, height, colorMap);
    }
}

void PdfImageDumpDevice::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width,
                                         int height, GfxImageColorMap* colorMap, bool interpolate,
                                         Stream*, int, int, bool, bool)
{
    // The mask stream and its parameters are ignored: only the picture itself is written, as a
    // non-inline picture without mask colours.
    drawImage(state, ref, str, width, height, colorMap, interpolate, nullptr, false);
}

void PdfImageDumpDevice::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width,
                                             int height, GfxImageColorMap* colorMap,
                                             bool interpolate, Stream*, int, int, GfxImageColorMap*,
                                             bool)
{
    drawImage(state, ref, str, width, height, colorMap, interpolate, nullptr, false);
}

} // namespace mxz
