#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

struct PageList
{
    QStringList pages;   // picture files in reading order
    QString fichier_nfo; // first ".nfo" entry of the raw list, "" when none
};

// Reading order of an album's files: the first ".nfo" (any case) is kept
// aside, the pictures are kept and ordered by the name order applied to
// their whole paths with A-Z folded to lower case; equal names keep their
// raw order.  Other files are dropped.
PageList trier_pages(const QStringList& raw);

} // namespace mxz
