/*
 * Parses the mount table into device, mount point and file-system type, and picks from it the
 * mount points a CD can be recorded from. parse_mounts keeps the first three non-empty
 * blank-separated fields of each line, drops shorter lines and undoes octal escapes. lecteurs_cd
 * then makes two passes over the entries: optical mounts first, then mounts below the
 * removable-media roots.
 */
#include "cdarchive/cd_drives.h"

#include "platform/fs_path.h"

namespace mxz {

namespace {

QString unescape(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // The first digit is limited to 0-3, so the value fits one byte: "\040" gives 32, a space,
        // and "\377" gives 255.
        if (c == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' &&
            field[i + 3] <= '7') {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += c;
        }
    }
    return path_from_fs(out);
}

bool under(const QString& path, QStringView root)
{
    // Only strictly below the root counts: "/media/" itself is left out, while "/media/usb" is
    // kept.
    return path.startsWith(root) && path.size() > root.size();
}

} // namespace

QList<MountEntry> parse_mounts(const QByteArray& table)
{
    QList<MountEntry> out;
    // A trailing newline yields an empty last line, which has no fields and is skipped.
    for (const QByteArray& line : table.split('\n')) {
        QList<QByteArray> fields;
        for (const QByteArray& f : line.split(' ')) {
            if (f.isEmpty())
                continue;
            fields.append(f);
            if (fields.size() == 3)
                break;
        }
        if (fields.size() < 3)
            continue;
        out.append(MountEntry{unescape(fields[0]), unescape(fields[1]), unescape(fields[2])});
    }
    return out;
}

QStringList lecteurs_cd(const QList<MountEntry>& mounts)
{
    QStringList out;
    for (const MountEntry& m : mounts)
        if ((m.fs_type == u"iso9660" || m.fs_type == u"udf" || m.device.startsWith(u"/dev/sr")) &&
            !out.contains(m.mount_point))
            out.append(m.mount_point);
    // The second pass skips mount points the first already listed, so each appears once.
    for (const MountEntry& m : mounts)
        if ((under(m.mount_point, u"/media/") || under(m.mount_point, u"/run/media/") ||
             under(m.mount_point, u"/mnt/")) &&
            !out.contains(m.mount_point))
            out.append(m.mount_point);
    return out;
}

} // namespace mxz
