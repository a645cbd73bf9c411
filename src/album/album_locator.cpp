#include "album/album_locator.h"

#include "platform/name_codec.h"

namespace mxz {

namespace {

constexpr qsizetype kCdPrefix = 12; // "*" and the usual 11-character cover copy name

// Where the path on the disc starts: after the cover copy name, which is
// eleven characters long unless the album had no cover (no extension) or
// the counter went past seven digits.  The name holds neither "/" nor ">",
// and the path on the disc starts with one of them.
qsizetype cd_path_start(QStringView locator)
{
    for (qsizetype i = 1; i < locator.size(); ++i)
        if (locator[i] == u'/' || locator[i] == u'>')
            return i;
    return qMin(kCdPrefix, locator.size());
}

void decode_plain_or_pack(QStringView text, AlbumLocator& loc)
{
    // ">" and "|" are encoded inside names, so the raw ones are separators.
    if (text.startsWith(u'>')) {
        const qsizetype bar = text.indexOf(u'|');
        loc.pack = true;
        if (bar < 0) {
            loc.fichier = decoder_nom(text.mid(1));
            return;
        }
        loc.fichier = decoder_nom(text.mid(1, bar - 1));
        loc.entree_pack = decoder_nom(text.mid(bar + 1));
        loc.dossier_pack = partie_dossier(loc.entree_pack);
        return;
    }
    loc.fichier = decoder_nom(text);
}

} // namespace

QString partie_dossier(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

AlbumLocator decoder_locator(const QString& locator)
{
    AlbumLocator loc;
    if (locator.startsWith(u'*')) {
        loc.sur_cd = true;
        const qsizetype start = cd_path_start(locator);
        loc.copie_couverture = locator.mid(1, start - 1);
        decode_plain_or_pack(QStringView(locator).mid(start), loc);
        return loc;
    }
    decode_plain_or_pack(locator, loc);
    return loc;
}

QString locator_pack(const QString& archive, const QString& inner_path)
{
    return u'>' + encoder_nom(archive) + u'|' + encoder_nom(inner_path);
}

} // namespace mxz
