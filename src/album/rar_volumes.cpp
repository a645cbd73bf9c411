/*
 * Derives rar volume names from the first volume's name and keeps those that exist as files, for
 * both the partN.rar scheme and the old .rar, .r00, .r01 scheme.
 */
#include "album/rar_volumes.h"

#include "platform/fs_path.h"

#include <QRegularExpression>

namespace mxz {

QStringList volumes_rar(const QString& first)
{
    QStringList volumes{first};
    static const QRegularExpression kPart(QStringLiteral("^(.*\\.part)(\\d+)(\\.rar)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kPart.match(first);
    if (m.hasMatch()) {
        const QString digits = m.captured(2);
        // Counting goes on from the first volume's number with its digit width kept: part01 is
        // followed by part02, then part03.
        qint64 n = digits.toLongLong();
        for (;;) {
            const QString next =
                m.captured(1) + QStringLiteral("%1").arg(++n, digits.size(), 10, QLatin1Char('0')) +
                m.captured(3);
            if (!fs_is_file(next))
                break;
            volumes << next;
        }
        return volumes;
    }
    if (!first.endsWith(QLatin1String(".rar"), Qt::CaseInsensitive))
        return volumes;
    // Old-style volumes follow the case of the first one's extension.
    const QString base = first.chopped(3);
    // The extension's r keeps its case: x.RAR is followed by x.R00, x.R01.
    const QChar r = first.at(first.size() - 3);
    // At most 100 old-style volumes, .r00 to .r99, are looked for.
    for (int i = 0; i < 100; ++i) {
        const QString next = base + r + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!fs_is_file(next))
            break;
        volumes << next;
    }
    return volumes;
}

QString volume_suivant(const QString& volume)
{
    static const QRegularExpression kNumbered(
        QStringLiteral("^(.*\\.part)(\\d+)(\\.rar)$|^(.*\\.[rR])(\\d\\d)()$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kNumbered.match(volume);
    if (m.hasMatch()) {
        // Group 1 is filled only when the partN alternative matched; otherwise groups 4 to 6 hold
        // the .rNN form, whose third group is empty.
        const int g = m.capturedLength(1) > 0 ? 1 : 4;
        const QString digits = m.captured(g + 1);
        return m.captured(g) +
               QStringLiteral("%1").arg(digits.toLongLong() + 1, digits.size(), 10,
                                        QLatin1Char('0')) +
               m.captured(g + 2);
    }
    if (volume.endsWith(QLatin1String(".rar"), Qt::CaseInsensitive))
        return volume.chopped(3) + volume.at(volume.size() - 3) + QStringLiteral("00");
    return {};
}

} // namespace mxz
