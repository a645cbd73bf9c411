#pragma once
#include <QSize>
#include <QString>
#include <QStringList>

namespace mxz {

// Page list of a PDF album: "Page 1" .. "Page N"; empty when the file is not
// a PDF that opens without a password.
QStringList pages_pdf(const QString& pdf);

// Writes the pictures of one page (1-based, clamped to the document) as
// root + "-NNN.jpg|.ppm|.pbm"; see PdfDocument::dump_page.  Returns the
// files written in drawing order, empty when the document does not open.
// Going through many pages, open a PdfDocument once instead.
QStringList dump_page_pdf(const QString& pdf, int page, const QString& root);

// The most a page rendered for the viewer or a cover needs: a square as
// large as the largest screen's longer side, and never under 2048 pixels
// (so a usual page stays at 72 dpi, ready to zoom).
// Without screens (no graphical application) it is kRenduMinimal square.
inline constexpr int kRenduMinimal = 2048;
QSize boite_rendu_ecran();

// Page `index` (0-based) of a PDF album into the work folder, emptied first
// so that no earlier page's pictures can be taken for this one.  Returns the
// page's first picture, "0" when there is none.  A page without pictures is
// rendered to fit boite_rendu_ecran().  `disque_plein`, when given, tells
// whether a picture did not fit on the disk or could not be written.
QString extraire_page_pdf(int index, const QString& pdf, const QString& work_folder,
                          bool* disque_plein = nullptr);

} // namespace mxz
