// The extra module's entry: its commands, the PDF document and the largest
// picture readers, for mxz-tool and its pictures module (extra_module.h).
#include "tool/extra_module.h"

#include "album/imaging/avif_reader.h"
#include "album/imaging/heif_reader.h"
#include "album/imaging/jxl_reader.h"
#include "album/pdf_document.h"
#include "tool/tool_command.h"

namespace {

using namespace mxz;

void* pdf_open(const QString& pdf)
{
    return new PdfDocument(pdf);
}

void pdf_close(void* doc)
{
    delete static_cast<PdfDocument*>(doc);
}

bool pdf_ok(const void* doc)
{
    return static_cast<const PdfDocument*>(doc)->ok();
}

int pdf_pages(const void* doc)
{
    return static_cast<const PdfDocument*>(doc)->pages();
}

PdfDump pdf_dump_page(void* doc, int page, const QString& root, QSize render_box)
{
    return static_cast<PdfDocument*>(doc)->dump_page(page, root, render_box);
}

} // namespace

extern "C" __attribute__((visibility("default"))) const mxz::tool::ExtraModule*
mxz_tool_extra_module()
{
    static const mxz::tool::ExtraModule m{mxz::tool::kModuleVersion,
                                          mxz::tool::run_command,
                                          mxz::tool::usage_lines,
                                          pdf_open,
                                          pdf_close,
                                          pdf_ok,
                                          pdf_pages,
                                          pdf_dump_page,
                                          mxz::read_avif,
                                          mxz::avif_dimensions,
                                          mxz::read_jxl,
                                          mxz::jxl_dimensions,
                                          mxz::read_heif,
                                          mxz::heif_dimensions};
    return &m;
}
