#pragma once
#include <QImage>

namespace mxz {

// Makes img a w x h Format_RGB32 picture, keeping its pixel buffer when it
// already has that shape and nobody else shares it.  Repeated pages and covers
// are mostly the same size, and on some machines the first touch of freshly
// mapped memory costs more than decoding into it; reuse avoids that.  The
// pixels are left as they were.  Returns false (img emptied) when the size is
// refused or memory runs out.
bool prepare_rgb32(QImage& img, int w, int h);

// Fills rows [from, height) with opaque black: the undecoded tail of a
// damaged file must not show stale pixels from a reused buffer.
void blank_rows(QImage& img, int from);

// Turns rows [0, height) of img, whose 32-bit pixels hold straight
// (not premultiplied) ARGB, into opaque RGB32 shown over white.
void compose_over_white(QImage& img);

// The size to decode a w x h picture at when it will be shown within
// box_w x box_h: reduced by a whole factor while both sides stay at least
// twice the box (the final Lanczos pass then hides the reduction), otherwise
// the full size.  No box (0) means the full size.
int reduction_for_box(int w, int h, int box_w, int box_h);

} // namespace mxz
