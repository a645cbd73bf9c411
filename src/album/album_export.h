#pragma once
#include "album/archive_export.h"

#include <QString>

namespace mxz {

struct OptionsExport
{
    bool premiere_page = false; // only the page that comes first in reading order
    int page_pdf = 0;           // PDF: only this page (1-based); 0 = every page
};

// exporter_archive for every kind: PDF albums give their page pictures as
// "pNNNN-NNN.*", or "-NNN.*" for a single page.
ResultatExport exporter_album(const QString& locator, const QString& destination,
                              const OptionsExport& options);

} // namespace mxz
