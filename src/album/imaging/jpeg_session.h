#pragma once
// What the JPEG decoder and the JPEG check share: libjpeg's decompressor
// with errors turned into a jump back to the caller (libjpeg would exit the
// process otherwise), and the data bound that refuses forged sizes.  Kept
// apart from the decoder so that a check needs neither QImage nor Qt Gui.
#include <QtGlobal>

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace mxz::jpeg_detail {

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] inline void on_error(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Progressive files may carry any number of scans, each a pass over the whole
// picture: a few kilobytes could keep us busy for minutes.  Real encoders
// write about ten.
inline void on_progress(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > 500)
        on_error(cinfo);
}

inline void on_message(j_common_ptr, int) {}
inline void on_output(j_common_ptr) {}

// Owns the decompressor; declared before setjmp so a longjmp never skips its
// destructor.
struct Decompressor
{
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    jpeg_progress_mgr progress{};
    bool created = false;
    ~Decompressor()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

// Whether `bytes` of input can hold the coded data of the first scan.
bool jpeg_data_can_hold_scan(const jpeg_decompress_struct& c, qint64 bytes);

} // namespace mxz::jpeg_detail
