#pragma once
#include <QByteArrayView>
#include <QImage>

namespace mxz {

// ZSoft PCX pictures (.pcx, .pcc) as Format_RGB32: 1 bit (two colours, or up to
// four planes for 16 colours), 2 and 4 bits with the header palette, 8 bits
// with the palette at the end of the file (grey when it is missing), and 24
// bits in three planes (a fourth plane is ignored).  RLE or raw.  A truncated
// file gives the rows decoded, the rest black; a bad header gives an empty
// picture.
QImage read_pcx(QByteArrayView data);

} // namespace mxz
