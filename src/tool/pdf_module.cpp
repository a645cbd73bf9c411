// The PDF module's entry: the PDF document for mxz-tool's album code, with
// Poppler and Qt Core (extra_module.h).
#include "tool/extra_module.h"

#include "album/pdf_document.h"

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

extern "C" __attribute__((visibility("default"))) const mxz::tool::PdfModule* mxz_tool_pdf_module()
{
    static const mxz::tool::PdfModule m{mxz::tool::kModuleVersion, pdf_open, pdf_close, pdf_ok,
                                        pdf_pages, pdf_dump_page};
    return &m;
}
