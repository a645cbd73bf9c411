/*
 * Recognises macOS metadata among archive entries and files: any path with a __MACOSX folder, and
 * "._" names whose first four bytes equal kAppleDouble. metadonnee_mac takes the head its caller
 * read, while fichier_metadonnee_mac reads it from disk for names that already qualify.
 */
#include "album/mac_metadata.h"

#include "platform/fs_path.h"

#include <QFile>

namespace mxz {

namespace {

constexpr char kAppleDouble[4] = {0x00, 0x05, 0x16, 0x07};

QStringView last_component(QStringView path)
{
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

bool sous_macosx(QStringView path)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype slash = path.indexOf(u'/', start);
        if (slash < 0)
            return false;
        // Only components followed by a slash are tested, so "a/__MACOSX/b" matches but a final
        // file named "__MACOSX" does not.
        if (path.mid(start, slash - start) == u"__MACOSX")
            return true;
        start = slash + 1;
    }
}

bool nom_appledouble(QStringView path)
{
    return last_component(path).startsWith(u"._");
}

bool magie_appledouble(const QByteArray& head)
{
    return head.size() >= 4 && memcmp(head.constData(), kAppleDouble, 4) == 0;
}

bool metadonnee_mac(QStringView path, const QByteArray& head)
{
    return sous_macosx(path) || (nom_appledouble(path) && magie_appledouble(head));
}

bool fichier_metadonnee_mac(const QString& path)
{
    if (!nom_appledouble(path))
        return false;
    QFile f;
    return fs_open_read(f, path) && magie_appledouble(f.read(4));
}

} // namespace mxz
