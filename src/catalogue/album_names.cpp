/*
 * Decides from a file name alone whether a directory entry is an album file and what caption it
 * gets. Extensions are matched against a fixed list with ASCII-only case folding. A RAR name gets
 * a second look at its inner extension, so that only the first volume of a set counts, and
 * album_caption drops that inner ".part1" too.
 */
#include "catalogue/album_names.h"

#include "album/imaging/image_ext.h"

namespace mxz {

namespace {

// The wanted extension must be given in lower case; sizes must match first, so ".cbz" never
// matches ".cbzx".
bool ext_is(QStringView ext, const char16_t* lower)
{
    const QStringView want(lower);
    if (ext.size() != want.size())
        return false;
    for (qsizetype i = 0; i < ext.size(); ++i) {
        char16_t c = ext[i].unicode();
        // Only ASCII A-Z is folded, so ".CBZ" matches but a non-ASCII upper-case letter never
        // does.
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c + 32);
        if (c != want[i].unicode())
            return false;
    }
    return true;
}

QStringView strip_extension(QStringView name)
{
    const QStringView ext = file_extension(name);
    return name.left(name.size() - ext.size());
}

} // namespace

AlbumFileName reconnaitre_album(QStringView name)
{
    AlbumFileName r;
    const QStringView ext = file_extension(name);
    if (ext.isEmpty())
        return r;
    static constexpr const char16_t* kAlways[] = {u".pdf", u".zip", u".ace", u".cba", u".cbz",
                                                  u".cbr", u".cbp", u".mxa", u".mxz", u".mxr",
                                                  u".mxp", u".7z",  u".cb7", u".tar", u".cbt"};
    for (const char16_t* e : kAlways)
        if (ext_is(ext, e)) {
            r.is_album = true;
            return r;
        }
    if (!ext_is(ext, u".rar"))
        return r;
    r.is_rar = true;
    const QStringView inner = file_extension(strip_extension(name));
    // Compared with case: for "x.part1.rar" the inner extension is ".part1", a set's first volume;
    // "x.rar" has none, fails the ".part" test below and is an album alone.
    if (inner == u".part1") {
        r.is_album = r.multipart_rar = true;
    } else {
        r.is_album = !inner.startsWith(u".part");
    }
    return r;
}

QString album_caption(QStringView name)
{
    QStringView base = strip_extension(name);
    if (reconnaitre_album(name).multipart_rar)
        base = strip_extension(base);
    return base.toString();
}

} // namespace mxz
