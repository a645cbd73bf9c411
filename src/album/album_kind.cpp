/*
 * Maps an album path to its AlbumKind by looking its extension up in a fixed table, with or
 * without ASCII case folding. Only album_kind falls back to the file system to recognise a folder.
 */
#include "album/album_kind.h"

#include "album/imaging/image_ext.h"
#include "platform/fs_path.h"
#include "platform/name_order.h"

namespace mxz {

namespace {

AlbumKind from_lower_extension(QStringView ext)
{
    struct Row
    {
        const char16_t* ext;
        AlbumKind kind;
    };
    // Several extensions share a kind. Any extension absent from the table, an empty one included,
    // gives Inconnu. The comparison is exact, so callers fold case beforehand when they want to.
    static constexpr Row kRows[] = {
        {u".zip", AlbumKind::Zip},     {u".cbz", AlbumKind::Zip},      {u".mxz", AlbumKind::Zip},
        {u".rar", AlbumKind::Rar},     {u".cbr", AlbumKind::Rar},      {u".mxr", AlbumKind::Rar},
        {u".ace", AlbumKind::Ace},     {u".cba", AlbumKind::Ace},      {u".mxa", AlbumKind::Ace},
        {u".pdf", AlbumKind::Pdf},     {u".cbp", AlbumKind::Pdf},      {u".mxp", AlbumKind::Pdf},
        {u".7z", AlbumKind::SevenZip}, {u".cb7", AlbumKind::SevenZip}, {u".tar", AlbumKind::Tar},
        {u".cbt", AlbumKind::Tar},
    };
    for (const Row& r : kRows)
        if (ext == QStringView(r.ext))
            return r.kind;
    return AlbumKind::Inconnu;
}

} // namespace

AlbumKind kind_from_name(QStringView path)
{
    return from_lower_extension(ascii_lower(file_extension(path)));
}

AlbumKind kind_from_name_exact(QStringView path)
{
    return from_lower_extension(file_extension(path));
}

AlbumKind album_kind(const QString& path)
{
    const AlbumKind k = kind_from_name(path);
    if (k != AlbumKind::Inconnu)
        return k;
    return fs_is_dir(path) ? AlbumKind::Dossier : AlbumKind::Inconnu;
}

} // namespace mxz
