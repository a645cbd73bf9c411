#pragma once
// Shared by the picture fuzzers: reads every pixel of a decoded picture so
// that a half-initialised one shows up under the sanitizers.
#include <QImage>

inline int touch_pixels(const QImage& img)
{
    quint32 sum = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            sum += row[x];
    }
    return sum == 0x12345678u ? 0 : 0;
}
