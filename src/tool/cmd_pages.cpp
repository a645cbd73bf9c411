// mxz-tool pages ALBUM: extracts the album (a pack locator ">archive|first
// page" selects one member) into a temporary work folder and prints its
// pages in reading order, then "nfo: " and the NFO file when there is one.
// Paths are relative to the folder the pages lie in.
#include "album/album_access.h"
#include "album/album_opening.h"
#include "platform/name_codec.h"
#include "tool/tool_command.h"

namespace {

mxz::tool::ToolCommand reg("pages", "ALBUM", [](const QStringList& args) -> int {
    if (args.size() != 1) {
        mxz::tool::err(QStringLiteral("usage: mxz-tool pages ALBUM\n"));
        return 2;
    }
    mxz::tool::TempWork work;
    if (!work.isValid()) {
        mxz::tool::err(QStringLiteral("cannot create a work folder\n"));
        return 1;
    }
    mxz::AlbumAccess access(work.path());
    access.set_avertir([](const QString& text, const QString& caption) {
        mxz::tool::err(caption + QStringLiteral(": ") + text + u'\n');
    });
    const mxz::AlbumOuvert album = mxz::ouvrir_album(access, args[0]);
    if (album.mode.isEmpty()) {
        mxz::tool::err(QStringLiteral("not an album: ") + args[0] + u'\n');
        return 1;
    }
    QString base = album.album_visu;
    if (!base.endsWith(u'/'))
        base += u'/';
    auto relative = [&](const QString& p) { return p.startsWith(base) ? p.mid(base.size()) : p; };
    QString lines;
    for (const QString& p : album.pages)
        lines += mxz::encoder_nom(relative(p)) + u'\n';
    if (!album.fichier_nfo.isEmpty())
        lines += QStringLiteral("nfo: ") + mxz::encoder_nom(relative(album.fichier_nfo)) + u'\n';
    mxz::tool::out(lines);
    return album.pages.isEmpty() ? 1 : 0;
});

} // namespace
