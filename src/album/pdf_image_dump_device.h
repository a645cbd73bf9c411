#pragma once
// Internal to the PDF page code: the only unit that sees Poppler's types.
#include <OutputDev.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mxz {

// Writes every picture a page draws to its own file, root + "-NNN" + kind,
// counting from 000: JPEG-coded grey or colour pictures are copied byte for
// byte (".jpg"), one-bit pictures and masks become ".pbm", everything else
// ".ppm".  Pictures the viewer would refuse to decode (too large, or a JPEG
// whose data cannot hold its size) are left out, and so is a picture whose
// data stops before half its rows (the missing rows of a shorter loss are
// written blank): a few bytes never become a file of their claimed size.  A
// picture drawn again on the same page is written once.
//
// `room` is asked before each file with its size in bytes; when it says no,
// or a write fails, the file is removed and nothing more is written.
class PdfImageDumpDevice final : public OutputDev
{
public:
    using RoomCheck = std::function<bool(long long bytes)>;

    PdfImageDumpDevice(std::string root, RoomCheck room)
        : root_(std::move(root)), room_(std::move(room))
    {
    }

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
    // A picture did not fit on the disk or could not be written.
    bool failed() const { return failed_; }
    // A picture of the page was left out as one the viewer cannot show.
    bool refused() const { return refused_; }

private:
    // False when this picture was already written, or writing has stopped.
    bool first_time(const Object* ref);
    std::string next_name(const char* extension);
    // Opens the next file once `bytes` are known to fit; null otherwise.
    std::FILE* start_file(const char* extension, long long bytes, std::string& name);
    // Closes the file and keeps it when every write succeeded.
    void finish_file(std::FILE* f, const std::string& name, bool ok);
    // Closes and removes a picture left out; its number goes to the next.
    void drop_file(std::FILE* f, const std::string& name);
    // Whether a picture whose data ended after `rows_read` of `height` rows
    // is kept (the rest written blank): when no more is missing than read.
    static bool short_data_kept(int rows_read, int height)
    {
        return height - rows_read <= rows_read;
    }
    void write_jpeg(Stream* str);
    void write_bits(Stream* str, int width, int height, bool one_is_black);
    void write_rgb(Stream* str, int width, int height, GfxImageColorMap* colorMap);

    std::string root_;
    RoomCheck room_;
    int counter_ = 0;
    bool failed_ = false;
    bool refused_ = false;
    std::set<std::pair<int, int>> seen_;
    std::vector<std::string> files_;
};

} // namespace mxz
