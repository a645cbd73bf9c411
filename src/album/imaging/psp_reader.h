#pragma once
#include <QByteArrayView>
#include <QImage>

namespace mxz {

// Paint Shop Pro images (.psp, file format 3 and later) as Format_RGB32: the
// raster layers are merged bottom to top over white with their opacity and
// transparency masks (blend modes other than normal are drawn as normal); a
// file without usable layers falls back to its stored full-size composite.
// 1, 4, 8 (palette or grey) and 24 bits; uncompressed, RLE and LZ77 channels.
// JPEG-compressed composites are not read.  Damaged files give what could be
// read; an unreadable header or a refused size gives an empty picture.
QImage read_psp(QByteArrayView data);

} // namespace mxz
