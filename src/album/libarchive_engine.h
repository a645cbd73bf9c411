#pragma once
#include "album/archive_engine.h"

namespace mxz {

// Zip, rar, 7-Zip and tar archives through libarchive.  The zip and rar
// families both read zip, RAR 4 and RAR 5 (comic archives are often
// mislabelled), and differ in what the album code expects of them:
//   Zip: entries land directly in the destination under their file name
//        (folder parts dropped); a selection matches paths exactly.
//   Rar: archive folders are kept below the destination; a selection
//        matches paths without regard to case; volumes lying beside the
//        first one are read with it.
//   SevenZip, Tar: 7-Zip archives, and tar archives plain or compressed
//        (gzip, bzip2, xz, zstd, ...); archive folders are kept as for rar,
//        a selection matches paths exactly, and a selection of single
//        entries stops reading once they are all found (in a solid 7-Zip
//        archive, the entries after them are never decoded).
// Nothing is ever written outside the destination: absolute paths and ".."
// are neutralised, links and special files are not created, and an
// existing link in the way is not followed.
class LibarchiveEngine final : public ArchiveEngine
{
public:
    enum class Famille
    {
        Zip,
        Rar,
        SevenZip,
        Tar
    };
    explicit LibarchiveEngine(Famille famille) : famille_(famille) {}

    QStringList lister(const QString& archive) override;

    struct Liste
    {
        QStringList noms;
        bool complete = true; // false when a header could not be read
    };
    Liste lister_detail(const QString& archive);
    ResultatExtraction extraire(const QString& archive, const QString& destination,
                                const QStringList& selection) override;

private:
    Famille famille_;
};

} // namespace mxz
