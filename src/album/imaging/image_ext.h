#pragma once
#include <QString>

namespace mxz {

// True for the picture extensions the program reads (".jpg", ".jpeg", ".gif",
// ".png", ".bmp", ".tif", ".tiff", ".ppm", ".pgm", ".pbm", ".psd", ".pdd",
// ".psp", ".pcx", ".pcc", ".webp", ".avif", ".jxl", ".heic", ".heif"),
// compared with only A-Z folded.  Takes an extension with its dot.
bool is_ext_img(QStringView extension);

// The extension of a file name, from its last dot ("" when none); a dot that
// starts the last path component counts.
QStringView file_extension(QStringView name);

// is_ext_img of a file name's extension.
inline bool is_image_name(QStringView name)
{
    return is_ext_img(file_extension(name));
}

// True when the folder directly holds a file with a picture extension
// (sub-folders are not looked into).
bool TestJpg(const QString& folder);

} // namespace mxz
