#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace mxz {

class ArchiveFolder;

// Replacing a recorded CD (its catalogue and its image folder) by a new
// recording, as one step that a crash cannot leave half done.
//
// The new covers wait in a folder of their own ("sauv/.scan-XXXXXX/") with
// the new catalogue beside them.  A journal "sauv/.swap-XXXXXX" names the CD,
// that folder and the folder the old covers are moved to
// ("sauv/.old-XXXXXX/"); the journal is locked while its run is alive.  Then:
// the old image folder is moved aside, the new catalogue is renamed over the
// old one (from that moment the new recording holds), the new folder takes
// the image folder's name, and the journal and the old covers go.
//
// reprendre_remplacements_cd, run at start, finishes what a dead run left:
// before the catalogue was renamed, the old image folder comes back; after
// it, the new folder is put in place.  Journals whose run is alive are left
// alone.

enum class Remplacement
{
    Fait,
    Echec, // nothing changed: the previous recording is whole
};

// Steps reported to `etape` while the replacement runs (a test can stop the
// process there): 1 journal written, 2 old images moved aside, 3 catalogue
// in place, 4 new images in place, 5 journal removed.
//
// `nouveau` is the folder holding the new covers (it is moved, or removed on
// failure by its owner); `catalogue` the bytes of the new catalogue.
Remplacement remplacer_cd(const ArchiveFolder& archive, const QString& cd, const QString& nouveau,
                          const QByteArray& catalogue, const std::function<void(int)>& etape = {});

void reprendre_remplacements_cd(const ArchiveFolder& archive);

} // namespace mxz
