// The pictures module's entry: the cover picture and the commands that write
// pictures of covers, for mxz-tool, with Qt Gui, JPEG and WebP.  The AVIF, JPEG XL and HEIF readers, whose libraries cost
// more to load than all the rest, are the extra module's: the album code's
// calls to them go there, loaded only when such a picture comes
// (extra_module.h).
#include "tool/extra_module.h"

#include "album/cover.h"
#include "album/imaging/avif_reader.h"
#include "album/imaging/heif_reader.h"
#include "album/imaging/image_decoder.h"
#include "album/imaging/jxl_reader.h"
#include "album/imaging/resampler.h"
#include "tool/png_file.h"
#include "tool/tool_command.h"

#include <QImage>

namespace {

using namespace mxz;

int write_cover(const QString& file, const QString& out, bool resize, QSize box, bool fast)
{
    QImage img;
    if (resize) {
        if (box.isEmpty() || !decoder_couverture(file, box, img)) {
            tool::err(QStringLiteral("cannot decode %1\n").arg(file));
            return 1;
        }
        QImage sized;
        if (!Resampler(2).resize(img, sized, box.width(), box.height(), !fast))
            return 1;
        img = sized;
    } else if (!convertir_image_bmp(img, file) || img.isNull()) {
        tool::err(QStringLiteral("cannot decode %1\n").arg(file));
        return 1;
    }
    if (!tool::write_png(img.convertToFormat(QImage::Format_RGB32), out)) {
        tool::err(QStringLiteral("cannot write %1\n").arg(out));
        return 1;
    }
    return 0;
}

} // namespace

namespace mxz {

// The readers the extra module carries; a picture it cannot read (or a module
// that cannot be loaded) is not decoded.
QImage read_avif(QByteArrayView data)
{
    const tool::ExtraModule* m = tool::extra_module();
    return m ? m->read_avif(data) : QImage();
}

bool avif_dimensions(QByteArrayView data, int& width, int& height)
{
    const tool::ExtraModule* m = tool::extra_module();
    return m && m->avif_dimensions(data, width, height);
}

QImage read_jxl(QByteArrayView data, int box_w, int box_h)
{
    const tool::ExtraModule* m = tool::extra_module();
    return m ? m->read_jxl(data, box_w, box_h) : QImage();
}

bool jxl_dimensions(QByteArrayView data, int& width, int& height)
{
    const tool::ExtraModule* m = tool::extra_module();
    return m && m->jxl_dimensions(data, width, height);
}

QImage read_heif(QByteArrayView data)
{
    const tool::ExtraModule* m = tool::extra_module();
    return m ? m->read_heif(data) : QImage();
}

bool heif_dimensions(QByteArrayView data, int& width, int& height)
{
    const tool::ExtraModule* m = tool::extra_module();
    return m && m->heif_dimensions(data, width, height);
}

} // namespace mxz

extern "C" __attribute__((visibility("default"))) const mxz::tool::PicturesModule*
mxz_tool_pictures_module()
{
    static const mxz::tool::PicturesModule m{mxz::tool::kModuleVersion, mxz::tool::run_command,
                                             mxz::tool::usage_lines, write_cover};
    return &m;
}
