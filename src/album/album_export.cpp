#include "album/album_export.h"

#include "album/album_kind.h"
#include "album/album_locator.h"
#include "album/pdf_pages.h"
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
    if (!dest.endsWith(u'/'))
        dest += u'/';
    if (!fs_mkpath(dest)) {
        res.erreur = QStringLiteral("cannot create ") + dest;
        return res;
    }
    if (options.page_pdf > 0 || options.premiere_page) {
        res.fichiers = int(dump_page_pdf(pdf, qMax(options.page_pdf, 1), dest).size());
        res.complet = res.fichiers > 0;
        if (!res.complet)
            res.erreur = QStringLiteral("cannot read ") + pdf;
        return res;
    }
    const int n = int(pages_pdf(pdf).size());
    if (n == 0) {
        res.erreur = QStringLiteral("cannot read ") + pdf;
        return res;
    }
    res.complet = true;
    for (int p = 1; p <= n; ++p) {
        const QString root = dest + QStringLiteral("p%1").arg(p, 4, 10, QLatin1Char('0'));
        const int written = int(dump_page_pdf(pdf, p, root).size());
        res.fichiers += written;
        res.complet = res.complet && written > 0;
    }
    return res;
}

} // namespace mxz
