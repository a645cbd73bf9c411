#pragma once
#include "catalogue/album_scan.h"

#include <QString>

#include <functional>

namespace mxz {

class AlbumAccess;
class ArchiveFolder;
class Catalogue;

// What the window shows while a CD is recorded.  Unset hooks do nothing.
struct CdScanHooks
{
    std::function<void(int percent)> progression;
    // The Series at this row of the Series list is being recorded (its
    // albums now fill the album list).
    std::function<void(int row)> serie;
    // The album at this row of the album list got its cover copy (the file,
    // or a name that does not exist when the album has no cover).
    std::function<void(int row, const QString& copie)> album;
    // A step of putting the new recording in place of the old one (see
    // remplacer_cd).
    std::function<void(int etape)> remplacement;
};

enum class CdScanResult
{
    Termine,
    DisqueImpossible,   // the archive folder cannot be written
    EcritureImpossible, // the catalogue could not be written
    Echec,              // the CD went away during the scan
};

// Records the folder `drive` as the CD `cd`: scans it as a library folder
// into the catalogue's lists (they then show the CD's Series), lists every
// Series' albums in turn, copies each album's cover into the CD's image
// folder as NNNNNNN.ext, and writes the CD's catalogue.
//
// The new covers are gathered in a folder of their own: the previous
// catalogue of that name and its covers stay as they were until the new ones
// are complete, and stay for good when the scan fails.  The new recording
// then replaces the old one as one step (remplacer_cd) that a crash cannot
// leave half done.
CdScanResult Scan_cd_bdlst(Catalogue& catalogue, AlbumAccess& access, const ArchiveFolder& archive,
                           const QString& cd, const QString& drive,
                           const AlbumScanOptions& options = {}, const CdScanHooks& hooks = {});

} // namespace mxz
