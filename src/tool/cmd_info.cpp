// mxz-tool info ALBUM: what the album's ComicInfo.xml tells, read as the
// main window reads it with the cover.
#include "album/album_access.h"
#include "album/comic_info.h"
#include "album/cover.h"
#include "platform/name_codec.h"
#include "tool/tool_command.h"

namespace {

mxz::tool::ToolCommand reg("info", "ALBUM", [](const QStringList& args) -> int {
    if (args.size() != 1) {
        mxz::tool::err(QStringLiteral("usage: mxz-tool info ALBUM\n"));
        return 2;
    }
    mxz::tool::TempWork work;
    mxz::AlbumAccess access(work.path() + u'/');
    access.set_avertir([](const QString& text, const QString& caption) {
        mxz::tool::err(caption + QStringLiteral(": ") + text + u'\n');
    });
    // ALBUM is a locator as the album list holds it (encoded).
    const QString cover = mxz::Jaquette_fichier(access, args[0]);
    if (cover.isEmpty()) {
        mxz::tool::err(QStringLiteral("not an album: %1\n").arg(args[0]));
        return 1;
    }
    const mxz::ComicInfo info = mxz::comic_info_album(args[0], cover, access.rep_travail());
    QString lines;
    for (const auto& [key, value] : info.champs)
        lines += key + u'\t' + mxz::encoder_nom(value) + u'\n';
    mxz::tool::out(lines);
    return 0;
});

} // namespace
