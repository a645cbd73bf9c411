#include "album/imaging/image_decoder.h"
#include "tool/tool_command.h"

#include <QImage>

namespace {

// Registers mxz-tool decode: reads IMAGE with the program's own decoder, treating a failed or null
// result as undecodable, saves it as PNG and prints its width x height; usage errors exit with 2,
// decode or write failures with 1.
mxz::tool::ToolCommand reg("decode", "IMAGE OUT.png", [](const QStringList& args) -> int {
    if (args.size() != 2) {
        mxz::tool::err(QStringLiteral("usage: mxz-tool decode IMAGE OUT.png\n"));
        return 2;
    }
    QImage img;
    if (!mxz::convertir_image_bmp(img, args[0]) || img.isNull()) {
        mxz::tool::err(QStringLiteral("cannot decode %1\n").arg(args[0]));
        return 1;
    }
    if (!img.save(args[1], "PNG")) {
        mxz::tool::err(QStringLiteral("cannot write %1\n").arg(args[1]));
        return 1;
    }
    mxz::tool::out(QStringLiteral("%1x%2\n").arg(img.width()).arg(img.height()));
    return 0;
});

} // namespace
