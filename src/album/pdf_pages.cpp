/*
 * Thin wrappers that open a PdfDocument on each call: one lists page labels, one dumps a page's
 * pictures under a root name, and one empties and recreates a work folder before extracting a
 * 0-based page into it.
 */
#include "album/pdf_pages.h"

#include "album/pdf_document.h"
#include "album/work_folder.h"
#include "platform/fs_path.h"

namespace mxz {

QStringList pages_pdf(const QString& pdf)
{
    QStringList pages;
    const PdfDocument doc(pdf);
    const int n = doc.pages();
    pages.reserve(n);
    for (int i = 1; i <= n; ++i)
        pages << QStringLiteral("Page %1").arg(i);
    return pages;
}

QStringList dump_page_pdf(const QString& pdf, int page, const QString& root)
{
    PdfDocument doc(pdf);
    return doc.dump_page(page, root).fichiers;
}

QString extraire_page_pdf(int index, const QString& pdf, const QString& work_folder,
                          bool* disque_plein)
{
    effacer_dir(work_folder);
    fs_mkpath(work_folder);
    PdfDocument doc(pdf);
    // dump_page counts pages from 1, so index 0 asks for page 1.
    const PdfDump dump = doc.dump_page(index + 1, work_folder, boite_rendu_ecran());
    if (disque_plein)
        *disque_plein = dump.echec_ecriture;
    return dump.fichiers.isEmpty() ? QStringLiteral("0") : dump.fichiers.front();
}

} // namespace mxz
