/*
 * Splits stored lists at each separator and joins them back with it; a trailing separator adds no
 * empty entry.
 */
#include "platform/joined_list.h"

namespace mxz {

QStringList separer_liste(QStringView text, QChar separator)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            out.append(text.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    // Only a non-empty tail after the last separator makes a final entry.
    if (start < text.size())
        out.append(text.mid(start).toString());
    return out;
}

QString joindre_liste(const QStringList& entries, QChar separator)
{
    return entries.join(separator);
}

} // namespace mxz
