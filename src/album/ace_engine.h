#pragma once
#include "album/archive_engine.h"

namespace mxz {

// ACE archives (1.0 and 2.0, volumes x.c00, x.c01, ... beside the first)
// through our own reader.  Archive folders are kept below the destination;
// selections match paths without regard to case.  The reader never writes
// outside the destination and creates no link.
class AceEngine final : public ArchiveEngine
{
public:
    QStringList lister(const QString& archive) override;
    ResultatExtraction extraire(const QString& archive, const QString& destination,
                                const QStringList& selection) override;
};

} // namespace mxz
