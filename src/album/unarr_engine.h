#pragma once
#include "album/archive_engine.h"

namespace mxz {

// Zip and rar archives through libunarr, for what libarchive cannot read:
// solid RAR 1.5 to 4 archives, some RAR 3 block sequences, and zip entries
// packed with Deflate64.  The archive's own signature picks the reader (RAR
// 1.5-4 or zip); RAR 5 is not read.  The family sets the layout on disk
// exactly as the libarchive engine does it, so both give the same files:
//   Zip: entries land directly in the destination under their file name;
//        a selection matches paths exactly.
//   Rar: archive folders are kept; a selection matches without regard to
//        case.  The volumes of a set are read one after the other; a volume
//        that cannot be read alone (a file or solid data split across its
//        start) is named in the result.
// Folder entries are not listed.  Nothing is written outside the
// destination and no link is created (nor a file in a rar link's place); a page appears under its
// name only once its data was read whole and checked.
class UnarrEngine final : public ArchiveEngine
{
public:
    enum class Famille
    {
        Zip,
        Rar
    };
    explicit UnarrEngine(Famille famille) : famille_(famille) {}

    // True when the file starts like an archive this engine reads.
    static bool sait_lire(const QString& archive);

    QStringList lister(const QString& archive) override;
    ResultatExtraction extraire(const QString& archive, const QString& destination,
                                const QStringList& selection) override;

private:
    Famille famille_;
};

} // namespace mxz
