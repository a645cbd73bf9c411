/*
 * Registers mxz-tool resize: decodes IN with the program's decoder, resamples it to W x H by
 * interpolation (the quality path unless --fast), saves PNG and prints the resulting size.
 */
#include "album/imaging/image_decoder.h"
#include "album/imaging/resampler.h"
#include "tool/tool_command.h"

#include <QImage>

namespace {

mxz::tool::ToolCommand reg("resize", "IN OUT.png W H [--fast]", [](const QStringList& in) -> int {
    QStringList args = in;
    // --fast may stand anywhere: removing every copy first leaves four positional arguments, so
    // "a.jpg --fast b.png 10 20" still parses.
    const bool fast = args.removeAll(QStringLiteral("--fast")) > 0;
    bool ok_w = false, ok_h = false;
    // With a wrong count neither ok flag is set, so the check below rejects it as usage.
    const int w = args.size() == 4 ? args[2].toInt(&ok_w) : 0;
    const int h = args.size() == 4 ? args[3].toInt(&ok_h) : 0;
    if (!ok_w || !ok_h || w <= 0 || h <= 0) {
        mxz::tool::err(QStringLiteral("usage: mxz-tool resize IN OUT.png W H [--fast]\n"));
        return 2;
    }
    QImage img;
    if (!mxz::convertir_image_bmp(img, args[0]) || img.isNull()) {
        mxz::tool::err(QStringLiteral("cannot decode %1\n").arg(args[0]));
        return 1;
    }
    if (!mxz::REDIMENSIONNEMENT_PAR_INTERPOLATION(img, w, h, !fast)) {
        mxz::tool::err(QStringLiteral("cannot resize to %1x%2\n").arg(w).arg(h));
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
