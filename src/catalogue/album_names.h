#pragma once
#include <QString>
#include <QStringView>

namespace mxz {

// What a directory entry's name says about it as an album file.
struct AlbumFileName
{
    bool is_album = false;      // counts as an album by its extension
    bool is_rar = false;        // ".rar", in any case
    bool multipart_rar = false; // the first volume of a "x.part1.rar" set
};

// Album files are recognised by extension (".zip", ".rar", ".ace", ".pdf",
// ".cba", ".cbz", ".cbr", ".cbp", ".mxa", ".mxz", ".mxr", ".mxp", ".7z",
// ".cb7", ".tar", ".cbt", without ASCII case).  Of a RAR volume set named "x.partN.rar" only "x.part1.rar" is
// an album; the inner ".part" is compared with case, so "x.Part2.rar" is an
// album of its own, and "x.part01.rar" is not an album.
AlbumFileName reconnaitre_album(QStringView file_name);

// The caption of an album file: its name without the extension, and without
// ".part1" too for the first volume of a set.
QString album_caption(QStringView file_name);

} // namespace mxz
