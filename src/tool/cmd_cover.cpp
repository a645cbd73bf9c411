#include "album/album_access.h"
#include "album/cover.h"
#include "album/imaging/image_decoder.h"
#include "album/imaging/resampler.h"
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
    QImage img;
    if (pos.size() == 4) {
        const QSize box(pos[2].toInt(), pos[3].toInt());
        if (box.isEmpty() || !decoder_couverture(file, box, img)) {
            tool::err(QStringLiteral("cannot decode %1\n").arg(file));
            return 1;
        }
        QImage out;
        if (!Resampler(2).resize(img, out, box.width(), box.height(), !fast))
            return 1;
        img = out;
    } else if (!convertir_image_bmp(img, file) || img.isNull()) {
        tool::err(QStringLiteral("cannot decode %1\n").arg(file));
        return 1;
    }
    // Light compression: the picture is for looking at, not for keeping.
    return img.save(pos[1], "PNG", 90) ? 0 : 1;
}

tool::ToolCommand reg("cover", "ALBUM OUT.png [W H] [--fast]", cover);

} // namespace
