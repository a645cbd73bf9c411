// mxz-tool entries ALBUM: the album's entry list as the pack scan sees it.
#include "album/album_access.h"
#include "album/album_locator.h"
#include "platform/name_codec.h"
#include "tool/tool_command.h"

namespace {

mxz::tool::ToolCommand reg("entries", "ALBUM", [](const QStringList& args) -> int {
    if (args.size() != 1) {
        mxz::tool::err(QStringLiteral("usage: mxz-tool entries ALBUM\n"));
        return 2;
    }
    mxz::tool::TempWork work;
    mxz::AlbumAccess access(work.path());
    // Warnings go to stderr, so stdout carries only the entry list.
    access.set_avertir([](const QString& text, const QString& caption) {
        mxz::tool::err(caption + QStringLiteral(": ") + text + u'\n');
    });
    // The locator is decoded and only its file part is kept before listing.
    const QString album = mxz::decoder_locator(args[0]).fichier;
    QString lines;
    // Each entry name is encoded, so a TAB or a line break in it cannot split the one-per-line
    // output.
    for (const QString& e : access.lister_album(album, QString()))
        lines += mxz::encoder_nom(e) + u'\n';
    mxz::tool::out(lines);
    // An empty list still exits with 0.
    return 0;
});

} // namespace
