// Opens arbitrary bytes as a PDF album and dumps its first page into a
// folder, as the viewer and the cover do: pictures or nothing, never a
// crash, and never a file the size limits refuse.
#include "album/imaging/image_limits.h"
#include "album/pdf_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("in.pdf"));
    const QString out = dir.filePath(QStringLiteral("out/"));
    {
        QFile f(pdf);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    mxz::PdfDocument doc(pdf);
    if (doc.ok()) {
        const mxz::PdfDump dump = doc.dump_page(1, out, QSize(256, 256));
        for (const QString& f : dump.fichiers)
            // A picture within the pixel limit is at most 3 bytes a pixel.
            if (QFileInfo(f).size() > mxz::kMaxImagePixels * 3 + 64)
                std::abort();
    }
    return 0;
}
