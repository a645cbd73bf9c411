// Extracts arbitrary bytes as a zip or rar album (the first byte chooses)
// through both engines and the entry writer, with the entry limit a cover
// uses: never a crash, nothing outside the destination, no entry over the
// limit, no temporary file left behind.
#include "album/archive_engines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const auto zip = mxz::creer_moteur(mxz::AlbumKind::Zip);
    static const auto rar = mxz::creer_moteur(mxz::AlbumKind::Rar);
    constexpr std::int64_t kLimit = 1 << 16;
    if (size < 1)
        return 0;
    mxz::ArchiveEngine& engine = (data[0] & 1) ? *rar : *zip;
    const QString archive = dir.filePath(QStringLiteral("in.cbz"));
    const QString out = dir.filePath(QStringLiteral("out"));
    {
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    QDir(out).removeRecursively();
    engine.lister(archive);
    engine.set_limite_entree(kLimit);
    engine.extraire(archive, out, {});
    QDirIterator it(dir.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.nextFileInfo());
        if (fi.fileName() == u"in.cbz" || fi.fileName() == u"out")
            continue;
        if (!fi.filePath().startsWith(out + u'/') || fi.isSymLink() ||
            fi.fileName().startsWith(u".mxz-part-") || (fi.isFile() && fi.size() > kLimit))
            std::abort();
    }
    return 0;
}
