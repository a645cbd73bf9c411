#pragma once
// The tool's modules.  mxz-tool links only Qt Core and the archive
// libraries, so that a command on a zip album starts about as fast as an
// archiver; it loads a module (beside the program in the build folder, in
// the library folder's mxzzuvariru folder once installed) on the first need:
//  - mxz-tool-pdf.so: Poppler; the PDF albums;
//  - mxz-tool-pictures.so: Qt Gui, JPEG and WebP; the cover picture and the
//    commands that write pictures of covers (thumbnail);
//  - mxz-tool-extra.so: the whole core (Poppler, every picture library, the
//    desktop and listing code); the other commands, and the AVIF, JPEG XL
//    and HEIF readers for the pictures module.
#include "album/pdf_document.h"

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace mxz::tool {

struct ExtraModule
{
    int version;
    // Runs a command the module carries: false when it carries none of that
    // name, else its exit status in `status`.
    bool (*run)(const QString& name, const QStringList& args, int& status);
    QStringList (*usage_lines)();
    // The readers of the pictures whose libraries are the largest (see
    // album/imaging/*_reader.h).
    QImage (*read_avif)(QByteArrayView data);
    bool (*avif_dimensions)(QByteArrayView data, int& width, int& height);
    QImage (*read_jxl)(QByteArrayView data, int box_w, int box_h);
    bool (*jxl_dimensions)(QByteArrayView data, int& width, int& height);
    QImage (*read_heif)(QByteArrayView data);
    bool (*heif_dimensions)(QByteArrayView data, int& width, int& height);
};

struct PdfModule
{
    int version;
    // A PdfDocument of the module (see pdf_document.h).
    void* (*open)(const QString& pdf);
    void (*close)(void* doc);
    bool (*ok)(const void* doc);
    int (*pages)(const void* doc);
    PdfDump (*dump_page)(void* doc, int page, const QString& root, QSize render_box);
};

struct PicturesModule
{
    int version;
    // As ExtraModule::run and usage_lines, for the commands it carries.
    bool (*run)(const QString& name, const QStringList& args, int& status);
    QStringList (*usage_lines)();
    // Decodes the picture `file` and writes it to `out` as a PNG, resized to
    // `box` when `resize` (Lanczos unless `fast`).  Says what failed on
    // standard error; returns the exit status.
    int (*write_cover)(const QString& file, const QString& out, bool resize, QSize box,
                       bool fast);
};

inline constexpr int kModuleVersion = 1;
inline constexpr char kExtraModuleFile[] = "mxz-tool-extra.so";
inline constexpr char kExtraModuleEntry[] = "mxz_tool_extra_module";
inline constexpr char kPdfModuleFile[] = "mxz-tool-pdf.so";
inline constexpr char kPdfModuleEntry[] = "mxz_tool_pdf_module";
inline constexpr char kPicturesModuleFile[] = "mxz-tool-pictures.so";
inline constexpr char kPicturesModuleEntry[] = "mxz_tool_pictures_module";

// The modules, each loaded on the first call; null when it cannot be loaded
// (said once on standard error).
const ExtraModule* extra_module();
const PdfModule* pdf_module();
const PicturesModule* pictures_module();

} // namespace mxz::tool
