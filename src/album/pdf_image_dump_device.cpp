#include "album/pdf_image_dump_device.h"

#include <GfxState.h>
#include <Stream.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace mxz {

namespace {

struct FileCloser
{
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The same bounds the picture decoders enforce: anything larger could not
// be shown anyway, and a hostile page could ask for terabytes.
bool acceptable_size(int width, int height)
{
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
           static_cast<long long>(width) * height <= (1LL << 28);
}

} // namespace

std::string PdfImageDumpDevice::next_name(const char* extension)
{
    char counter[16];
    std::snprintf(counter, sizeof counter, "-%03d", counter_++);
    return root_ + counter + extension;
}

void PdfImageDumpDevice::write_jpeg(Stream* str)
{
    // The stream below the DCT filter holds the JPEG file as stored.
    Stream* raw = str->getNextStream();
    if (!raw)
        return;
    const std::string name = next_name(".jpg");
    File f(std::fopen(name.c_str(), "wb"));
    if (!f)
        return;
    raw->reset();
    unsigned char buf[1 << 16];
    int n = 0;
    while ((n = raw->doGetChars(int(sizeof buf), buf)) > 0)
        std::fwrite(buf, 1, size_t(n), f.get());
    raw->close();
    files_.push_back(name);
}

void PdfImageDumpDevice::write_bits(Stream* str, int width, int height, bool one_is_black)
{
    const std::string name = next_name(".pbm");
    File f(std::fopen(name.c_str(), "wb"));
    if (!f)
        return;
    std::fprintf(f.get(), "P4\n%d %d\n", width, height);
    const int row_bytes = (width + 7) / 8;
    std::vector<unsigned char> row(size_t(row_bytes), 0);
    str->reset();
    for (int y = 0; y < height; ++y) {
        const int got = str->doGetChars(row_bytes, row.data());
        for (int i = got; i < row_bytes; ++i)
            row[size_t(i)] = 0;
        if (!one_is_black)
            for (unsigned char& b : row)
                b = static_cast<unsigned char>(~b);
        std::fwrite(row.data(), 1, row.size(), f.get());
    }
    str->close();
    files_.push_back(name);
}

void PdfImageDumpDevice::write_rgb(Stream* str, int width, int height, GfxImageColorMap* colorMap)
{
    const std::string name = next_name(".ppm");
    File f(std::fopen(name.c_str(), "wb"));
    if (!f)
        return;
    std::fprintf(f.get(), "P6\n%d %d\n255\n", width, height);
    ImageStream img(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
    img.reset();
    std::vector<unsigned char> out(size_t(width) * 3);
    const int comps = colorMap->getNumPixelComps();
    for (int y = 0; y < height; ++y) {
        const unsigned char* line = img.getLine();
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
        std::fwrite(out.data(), 1, out.size(), f.get());
    }
    img.close();
    files_.push_back(name);
}

void PdfImageDumpDevice::drawImageMask(GfxState* state, Object* ref, Stream* str, int width,
                                       int height, bool invert, bool interpolate, bool inlineImg)
{
    if (!acceptable_size(width, height)) {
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
    if (!colorMap || !colorMap->isOk() || !acceptable_size(width, height)) {
        OutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                             inlineImg);
        return;
    }
    const int comps = colorMap->getNumPixelComps();
    const GfxColorSpaceMode mode = colorMap->getColorSpace()->getMode();
    const bool plain_space = mode == csDeviceGray || mode == csDeviceRGB || mode == csCalGray ||
                             mode == csCalRGB || mode == csICCBased;
    if (str->getKind() == strDCT && !inlineImg && plain_space && (comps == 1 || comps == 3)) {
        write_jpeg(str);
    } else if (comps == 1 && colorMap->getBits() == 1) {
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
