#include "album/album_access.h"
#include "album/cover.h"
#include "tool/extra_module.h"
#include "tool/tool_command.h"

namespace {

using namespace mxz;

// Writes the cover the program shows for an album, resized to W x H when
// given (Lanczos unless --fast).
int cover(const QStringList& args)
{
    bool fast = false;
    QStringList pos;
    for (const QString& a : args) {
        if (a == u"--fast")
            fast = true;
        else
            pos.append(a);
    }
    if (pos.size() != 2 && pos.size() != 4) {
        tool::err(QStringLiteral("usage: mxz-tool cover ALBUM OUT.png [W H] [--fast]\n"));
        return 2;
    }
    mxz::tool::TempWork work;
    AlbumAccess access(work.path() + u'/');
    access.set_avertir([](const QString& text, const QString& title) {
        tool::err(title + QStringLiteral(": ") + text + u'\n');
    });
    // ALBUM is a locator as the album list holds it (encoded).
    const QString file = Jaquette_fichier(access, pos[0]);
    if (file.isEmpty() || file == u"0") {
        tool::err(QStringLiteral("no cover in %1\n").arg(pos[0]));
        return 1;
    }
    // The picture libraries are a module's.
    const tool::PicturesModule* pictures = tool::pictures_module();
    if (!pictures)
        return 1;
    const bool resize = pos.size() == 4;
    const QSize box = resize ? QSize(pos[2].toInt(), pos[3].toInt()) : QSize();
    return pictures->write_cover(file, pos[1], resize, box, fast);
}

tool::ToolCommand reg("cover", "ALBUM OUT.png [W H] [--fast]", cover);

} // namespace
