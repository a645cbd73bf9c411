#include "album/pdf_document.h"

#include "album/imaging/image_limits.h"
#include "album/pdf_image_dump_device.h"
#include "platform/disk_space.h"
#include "platform/fs_path.h"
#include "platform/regular_file.h"

#include <Error.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mxz {

namespace {

void quiet(ErrorCategory, Goffset, const char*) {}

// Poppler keeps its settings in one process-wide object; set it up once.
void ensure_poppler()
{
    static const bool ready = [] {
        setErrorCallback(quiet);
        if (!globalParams)
            globalParams = std::make_unique<GlobalParams>();
        return true;
    }();
    (void)ready;
}

// A page with no picture of its own, rendered like a screen would show it:
// at 72 dpi, reduced to fit `box` when it is larger (an empty box: no
// reduction).
bool render_page(PDFDoc& doc, int page, const std::string& name,
                 const PdfImageDumpDevice::RoomCheck& room, bool& failed, QSize box)
{
    double w = std::ceil(doc.getPageCropWidth(page));
    double h = std::ceil(doc.getPageCropHeight(page));
    if (doc.getPageRotate(page) % 180 != 0)
        std::swap(w, h);
    if (!(w > 0 && h > 0))
        return false;
    double scale = 1.0;
    if (!box.isEmpty())
        scale = std::min({1.0, box.width() / w, box.height() / h});
    const double dpi = 72.0 * scale;
    w = std::ceil(w * scale);
    h = std::ceil(h * scale);
    // Checked before drawing: the drawing itself would take the memory.
    if (!(w <= double(kMaxImageSide) && h <= double(kMaxImageSide) &&
          w * h <= double(kMaxImagePixels)))
        return false;
    SplashColor paper;
    paper[0] = paper[1] = paper[2] = 0xff;
    SplashOutputDev dev(splashModeRGB8, 4, false, paper);
    dev.startDoc(&doc);
    doc.displayPage(&dev, page, dpi, dpi, 0, false, true, false);
    SplashBitmap* bitmap = dev.getBitmap();
    if (!bitmap || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0 ||
        !image_size_ok(bitmap->getWidth(), bitmap->getHeight()))
        return false;
    char header[64];
    const int header_len = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n",
                                         bitmap->getWidth(), bitmap->getHeight());
    const size_t row = size_t(bitmap->getWidth()) * 3;
    if (room && !room(header_len + static_cast<long long>(row) * bitmap->getHeight())) {
        failed = true;
        return false;
    }
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) {
        failed = true;
        return false;
    }
    bool ok = std::fwrite(header, 1, size_t(header_len), f) == size_t(header_len);
    const unsigned char* data = bitmap->getDataPtr();
    for (int y = 0; y < bitmap->getHeight() && ok; ++y)
        ok = std::fwrite(data + size_t(y) * size_t(bitmap->getRowSize()), 1, row, f) == row;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(name.c_str());
        failed = true;
    }
    return ok;
}

} // namespace

struct PdfDocument::Doc
{
    std::unique_ptr<PDFDoc> pdf;
};

PdfDocument::PdfDocument(const QString& pdf) : doc_(std::make_unique<Doc>())
{
    // A FIFO or a device named like an album would block the reading.
    if (!is_regular_file(pdf))
        return;
    ensure_poppler();
    auto doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(path_to_fs(pdf).toStdString()));
    if (doc->isOk())
        doc_->pdf = std::move(doc);
}

PdfDocument::~PdfDocument() = default;

bool PdfDocument::ok() const
{
    return doc_->pdf != nullptr;
}

int PdfDocument::pages() const
{
    return doc_->pdf ? doc_->pdf->getNumPages() : 0;
}

PdfDump PdfDocument::dump_page(int page, const QString& root, QSize render_box)
{
    PdfDump res;
    const int n = pages();
    if (n < 1)
        return res;
    page = qBound(1, page, n);
    // The folder the files land in, asked for room before each of them.
    const QString folder = QFileInfo(root + QStringLiteral("x")).absolutePath();
    const PdfImageDumpDevice::RoomCheck room = [folder](long long bytes) {
        return place_suffisante(folder, bytes);
    };
    const std::string root8 = path_to_fs(root).toStdString();
    PdfImageDumpDevice dev(root8, room);
    doc_->pdf->displayPages(&dev, page, page, 72, 72, 0, true, false, false);
    for (const std::string& f : dev.files())
        res.fichiers << path_from_fs(QByteArray::fromStdString(f));
    res.echec_ecriture = dev.failed();
    // A page whose pictures were all left out is not drawn instead: the
    // drawing would decode them whole.
    if (res.fichiers.isEmpty() && !res.echec_ecriture && !dev.refused()) {
        const std::string name = root8 + "-000.ppm";
        if (render_page(*doc_->pdf, page, name, room, res.echec_ecriture, render_box))
            res.fichiers << path_from_fs(QByteArray::fromStdString(name));
    }
    return res;
}

} // namespace mxz
