/*
 * Exports an album's pages into a folder. A locator whose file has a PDF extension is rendered
 * page by page through a single PdfDocument, and every other kind is handed to exporter_archive.
 * The destination is created first. A page count of zero counts as an unreadable file, and a write
 * failure stops the export and marks it incomplete.
 */
#include "album/album_export.h"

#include "album/album_kind.h"
#include "album/album_locator.h"
#include "album/pdf_document.h"
#include "platform/fs_path.h"

namespace mxz {

ResultatExport exporter_album(const QString& locator, const QString& destination,
                              const OptionsExport& options)
{
    const QString pdf = decoder_locator(locator).fichier;
    if (kind_from_name(pdf) != AlbumKind::Pdf)
        return exporter_archive(locator, destination, options.premiere_page);

    ResultatExport res;
    QString dest = destination;
    // The trailing slash lets page roots be built by plain concatenation: dest "out/" gives
    // "out/p0007".
    if (!dest.endsWith(u'/'))
        dest += u'/';
    if (!fs_mkpath(dest)) {
        res.erreur = QStringLiteral("cannot create ") + dest;
        return res;
    }
    // One document for every page: reopening it for each page reads its
    // page tree again every time.
    PdfDocument doc(pdf);
    const int n = doc.pages();
    if (n == 0) {
        res.erreur = QStringLiteral("cannot read ") + pdf;
        return res;
    }
    auto no_room = [&res, &dest] {
        res.complet = false;
        res.erreur = QStringLiteral("not enough room on the disk, or a write failed, in ") + dest;
    };
    // Either option asks for one page: page_pdf when it is set, else page 1 (qMax turns 0 into 1).
    // That page is written straight under dest with no pNNNN prefix.
    if (options.page_pdf > 0 || options.premiere_page) {
        const PdfDump dump = doc.dump_page(qMax(options.page_pdf, 1), dest);
        res.fichiers = int(dump.fichiers.size());
        res.complet = res.fichiers > 0 && !dump.echec_ecriture;
        if (dump.echec_ecriture)
            no_room();
        else if (!res.complet)
            res.erreur = QStringLiteral("cannot read ") + pdf;
        return res;
    }
    res.complet = true;
    for (int p = 1; p <= n; ++p) {
        // The prefix is zero-padded to four digits so names sort in page order: page 7 gives
        // "p0007".
        const QString root = dest + QStringLiteral("p%1").arg(p, 4, 10, QLatin1Char('0'));
        const PdfDump dump = doc.dump_page(p, root);
        res.fichiers += int(dump.fichiers.size());
        // A page that yielded no file makes the export incomplete, but the loop goes on; only a
        // write failure stops it.
        res.complet = res.complet && !dump.fichiers.isEmpty();
        if (dump.echec_ecriture) {
            no_room();
            break;
        }
    }
    return res;
}

} // namespace mxz
