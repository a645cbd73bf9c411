#pragma once
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace mxz {

// What one page's dump left in its folder.
struct PdfDump
{
    QStringList fichiers; // files written, in drawing order
    // A picture did not fit on the disk (its reserve kept) or could not be
    // written; the pictures after it were not written either.
    bool echec_ecriture = false;
};

// A PDF album opened once: its page count and the dump of any page, so that
// going through every page does not read the document again for each.
class PdfDocument
{
public:
    // Opens the file without passwords; ok() tells whether that worked.
    explicit PdfDocument(const QString& pdf);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool ok() const;
    int pages() const;

    // Writes the pictures of one page (1-based, clamped to the document) as
    // root + "-NNN.jpg|.ppm|.pbm".  A page that draws no picture (text,
    // vector art) is rendered at 72 dpi instead, reduced to fit
    // `render_box` when that is not empty, and written as root +
    // "-000.ppm", unless that picture would be over the size limit.  A page
    // whose pictures were left out (see PdfImageDumpDevice) is not rendered.
    PdfDump dump_page(int page, const QString& root, QSize render_box = {});

private:
    struct Doc;
    std::unique_ptr<Doc> doc_;
};

} // namespace mxz
