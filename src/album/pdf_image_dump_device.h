#pragma once
// Internal to the PDF page code: the only unit that sees Poppler's types.
#include <OutputDev.h>

#include <string>
#include <vector>

namespace mxz {

// Writes every picture a page draws to its own file, root + "-NNN" + kind,
// counting from 000: JPEG-coded grey or colour pictures are copied byte for
// byte (".jpg"), one-bit pictures and masks become ".pbm", everything else
// ".ppm".  Pictures beyond the size the viewer decodes are left out.
class PdfImageDumpDevice final : public OutputDev
{
public:
    explicit PdfImageDumpDevice(std::string root) : root_(std::move(root)) {}

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return false; }
    bool interpretType3Chars() override { return false; }
    // Pattern cells would dump their picture once per tile.
    bool useTilingPatternFill() override { return true; }
    bool tilingPatternFill(GfxState*, Gfx*, Catalog*, GfxTilingPattern*, const double*, int, int,
                           int, int, double, double) override
    {
        return true;
    }

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                       bool invert, bool interpolate, bool inlineImg) override;
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                   GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                   bool inlineImg) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                         int maskWidth, int maskHeight, bool maskInvert,
                         bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                             int maskWidth, int maskHeight, GfxImageColorMap* maskColorMap,
                             bool maskInterpolate) override;

    // Files written so far, in drawing order.
    const std::vector<std::string>& files() const { return files_; }

private:
    std::string next_name(const char* extension);
    void write_jpeg(Stream* str);
    void write_bits(Stream* str, int width, int height, bool one_is_black);
    void write_rgb(Stream* str, int width, int height, GfxImageColorMap* colorMap);

    std::string root_;
    int counter_ = 0;
    std::vector<std::string> files_;
};

} // namespace mxz
