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
    const QChar r = first.at(first.size() - 3);
    for (int i = 0; i < 100; ++i) {
        const QString next = base + r + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        if (!fs_is_file(next))
            break;
        volumes << next;
    }
    return volumes;
}

} // namespace mxz
