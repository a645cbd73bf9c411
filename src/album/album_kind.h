#pragma once
#include <QString>
#include <QStringView>

namespace mxz {

// How an album is read: the engine family follows from the extension, a
// folder of pictures needs none.
enum class AlbumKind
{
    Inconnu,
    Zip,
    Rar,
    Ace,
    Pdf,
    SevenZip, // ".7z", ".cb7"
    Tar,      // ".tar", ".cbt", plain or compressed
    Dossier
};

// Kind of an album file from its extension, ASCII case folded (".CBZ" is a
// zip album).  Never Dossier: that needs the file system, see album_kind.
AlbumKind kind_from_name(QStringView path);

// Same, but the extension must be written in lower case to count; the
// single-entry extraction of pack covers has always matched it that way.
AlbumKind kind_from_name_exact(QStringView path);

// Kind of an album path: by extension, else Dossier when the path is an
// existing folder, else Inconnu.
AlbumKind album_kind(const QString& path);

} // namespace mxz
