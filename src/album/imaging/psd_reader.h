#pragma once
#include <QByteArrayView>
#include <QImage>

namespace mxz {

// Photoshop documents (.psd, .pdd; the large-document variant too): the merged
// picture stored after the layers, as Format_RGB32.  Bitmap, greyscale,
// duotone, indexed, RGB and CMYK modes at 1, 8 and 16 bits per channel, raw or
// RLE.  Lab and multichannel documents show their first channel as grey;
// alpha channels are ignored.  A truncated file gives what was decoded; an
// unreadable header, an unsupported mode or a refused size gives an empty
// picture.
QImage read_psd(QByteArrayView data);

} // namespace mxz
