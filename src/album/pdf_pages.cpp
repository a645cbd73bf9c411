#include "album/pdf_pages.h"

#include "album/pdf_image_dump_device.h"
#include "album/work_folder.h"
#include "platform/regular_file.h"
#include "platform/fs_path.h"

#include <Error.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/GooString.h>
#include <splash/SplashBitmap.h>

#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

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

std::unique_ptr<PDFDoc> open_pdf(const QString& path)
{
    if (!is_regular_file(path))
        return {};
    ensure_poppler();
    auto doc =
        std::make_unique<PDFDoc>(std::make_unique<GooString>(path_to_fs(path).toStdString()));
    if (!doc->isOk())
        return {};
    return doc;
}

// A page with no picture of its own, rendered like a screen would show it.
bool render_page(PDFDoc& doc, int page, const std::string& name)
{
    constexpr double kDpi = 72.0;
    const double w = doc.getPageCropWidth(page);
    const double h = doc.getPageCropHeight(page);
    if (!(w > 0 && h > 0 && w <= 65535 && h <= 65535 && w * h <= double(1 << 28)))
        return false;
    SplashColor paper;
    paper[0] = paper[1] = paper[2] = 0xff;
    SplashOutputDev dev(splashModeRGB8, 4, false, paper);
    dev.startDoc(&doc);
    doc.displayPage(&dev, page, kDpi, kDpi, 0, false, true, false);
    SplashBitmap* bitmap = dev.getBitmap();
    if (!bitmap || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0)
        return false;
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", bitmap->getWidth(), bitmap->getHeight());
    const unsigned char* data = bitmap->getDataPtr();
    for (int y = 0; y < bitmap->getHeight(); ++y)
        std::fwrite(data + size_t(y) * size_t(bitmap->getRowSize()), 1,
                    size_t(bitmap->getWidth()) * 3, f);
    std::fclose(f);
    return true;
}

} // namespace

QStringList pages_pdf(const QString& pdf)
{
    QStringList pages;
    const std::unique_ptr<PDFDoc> doc = open_pdf(pdf);
    if (!doc)
        return pages;
    const int n = doc->getNumPages();
    for (int i = 1; i <= n; ++i)
        pages << QStringLiteral("Page %1").arg(i);
    return pages;
}

QStringList dump_page_pdf(const QString& pdf, int page, const QString& root)
{
    QStringList written;
    const std::unique_ptr<PDFDoc> doc = open_pdf(pdf);
    if (!doc)
        return written;
    const int n = doc->getNumPages();
    if (n < 1)
        return written;
    page = qBound(1, page, n);
    const std::string root8 = path_to_fs(root).toStdString();
    PdfImageDumpDevice dev(root8);
    doc->displayPages(&dev, page, page, 72, 72, 0, true, false, false);
    for (const std::string& f : dev.files())
        written << path_from_fs(QByteArray::fromStdString(f));
    if (written.isEmpty()) {
        const std::string name = root8 + "-000.ppm";
        if (render_page(*doc, page, name))
            written << path_from_fs(QByteArray::fromStdString(name));
    }
    return written;
}

QString extraire_page_pdf(int index, const QString& pdf, const QString& work_folder)
{
    effacer_dir(work_folder);
    fs_mkpath(work_folder);
    const QStringList files = dump_page_pdf(pdf, index + 1, work_folder);
    return files.isEmpty() ? QStringLiteral("0") : files.front();
}

} // namespace mxz
