/*
 * Measures free space with statvfs and keeps a reserve out of it, so that a write is allowed only
 * when it leaves that reserve untouched.
 */
#include "platform/disk_space.h"

#include "platform/fs_path.h"

#include <sys/statvfs.h>

#include <algorithm>

namespace mxz {

qint64 reserve_disque(qint64 total)
{
    constexpr qint64 kGiB = qint64(1) << 30;
    // Example: 100 GiB gives min(5 GiB, 1 GiB) = 1 GiB, and 10 GiB gives 512 MiB.
    return std::min(total / 20, kGiB);
}

bool place_suffisante(const QString& folder, qint64 bytes)
{
    if (bytes < 0)
        return false;
    struct statvfs st{};
    if (::statvfs(path_to_fs(folder).constData(), &st) != 0)
        return true;
    // The fragment size is the unit for the block counts; the block size is used when it is zero.
    const auto unit = static_cast<qint64>(st.f_frsize ? st.f_frsize : st.f_bsize);
    const qint64 total = static_cast<qint64>(st.f_blocks) * unit;
    const qint64 libre = static_cast<qint64>(st.f_bavail) * unit;
    return bytes <= libre - reserve_disque(total);
}

} // namespace mxz
