#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

struct ResultatExport
{
    int fichiers = 0;     // files written
    bool complet = false; // every wanted entry could be read and written
    QString erreur;       // why nothing could be read, "" otherwise
    QStringList details;  // what is known of the entries that are missing
};

// Writes the files of an archive or folder album into a folder of the
// user's (created when missing, never emptied): entries laid out as the
// album's engine lays them, only the member's folder for a pack locator,
// a folder album's files copied; with `premiere_page`, only the page that
// comes first in reading order.  PDF albums are not handled here.
ResultatExport exporter_archive(const QString& locator, const QString& destination,
                                bool premiere_page);

} // namespace mxz
