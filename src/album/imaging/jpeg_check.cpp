#include "album/imaging/image_limits.h"
#include "album/imaging/jpeg_decoder.h"
#include "album/imaging/jpeg_session.h"

namespace mxz {

namespace jpeg_detail {

// Whether `bytes` of input can hold the coded data of the first scan.  With
// Huffman coding every 8x8 block costs at least one code for its DC value
// and, in a sequential scan, one more for its first AC code or the end of
// block, each at least a bit long: a flat page written with optimal tables
// costs exactly that.  A progressive file must open with a DC scan (an AC
// scan first has no picture to refine and can cover any number of blocks
// with a few bits).  Arithmetic coding can spend far less than a bit on a
// block, so it has no such bound.
bool jpeg_data_can_hold_scan(const jpeg_decompress_struct& c, qint64 bytes)
{
    if (c.arith_code)
        return true;
    int bits_per_block = 2;
    if (c.progressive_mode) {
        if (c.Ss != 0)
            return false;
        bits_per_block = 1;
    }
    qint64 blocks = 0;
    for (int i = 0; i < c.comps_in_scan && i < MAX_COMPS_IN_SCAN; ++i) {
        const jpeg_component_info* comp = c.cur_comp_info[i];
        if (comp)
            blocks += qint64(comp->width_in_blocks) * comp->height_in_blocks;
    }
    return blocks * bits_per_block <= bytes * 8;
}

} // namespace jpeg_detail

bool jpeg_decodable(QByteArrayView data)
{
    using namespace jpeg_detail;
    Decompressor d;
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = on_error;
    d.err.pub.emit_message = on_message;
    d.err.pub.output_message = on_output;
    if (setjmp(d.err.jump))
        return false;
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    jpeg_mem_src(&d.cinfo, reinterpret_cast<const unsigned char*>(data.data()),
                 static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&d.cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    return image_size_ok(d.cinfo.image_width, d.cinfo.image_height) &&
           jpeg_data_can_hold_scan(d.cinfo, data.size());
}

} // namespace mxz
