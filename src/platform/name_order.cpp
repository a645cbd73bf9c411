/*
 * Implements the byte-wise name order, a folder-name extractor and ASCII-only lowercasing; QString
 * comparisons go through the file-system bytes.
 */
#include "platform/name_order.h"

#include "platform/fs_path.h"

#include <QByteArray>

namespace mxz {

bool inferieur_utf8(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    // When either side is empty the result is false, so an empty text is never less than anything.
    if (n == 0)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        signed char ca = static_cast<signed char>(a[i]);
        signed char cb = static_cast<signed char>(b[i]);
        if (ca == cb)
            continue;
        // For "12.jpg" against "12-13.jpg" the first difference is at index 2, where "." meets
        // "-", so this returns true.
        if (ca == '.' && (cb == '-' || cb == '+'))
            return true;
        if (cb == '.' && (ca == '-' || ca == '+'))
            return false;
        if (ca == '_')
            ca = '/';
        if (cb == '_')
            cb = '/';
        // Decided at the first difference, even when "_" meets "/".
        return ca < cb;
    }
    // When the two are equal over the shorter length, the shorter one, a proper prefix, comes
    // first.
    return a.size() < b.size();
}

bool inferieur(QStringView a, QStringView b)
{
    return inferieur_utf8(path_to_fs(a), path_to_fs(b));
}

QString ExtractLastRep(QStringView t)
{
    if (t == u"/")
        return QStringLiteral("/");
    if (t.isEmpty())
        return QString();
    const qsizetype last = t.size() - 1;
    // The final character, normally "/", is left out before the search.
    const qsizetype slash = t.left(last).lastIndexOf(u'/');
    if (slash < 0)
        return t.left(last).toString();
    return t.mid(slash + 1, last - slash - 1).toString();
}

QString ascii_lower(QStringView text)
{
    QString out = text.toString();
    for (QChar& c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(char16_t(c.unicode() + 32));
    return out;
}

} // namespace mxz
