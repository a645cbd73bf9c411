// Decoder throughput harness.
//   ace_bench decode N archive...   decodes every entry of each archive N
//                                   times (checksums checked, output
//                                   discarded) and prints bytes and MB/s
//   ace_bench extract DEST archive...  extracts each archive under DEST
#include "album/ace/ace_archive.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: ace_bench decode N archive... | extract DEST archive...\n");
        return 2;
    }
    if (std::strcmp(argv[1], "extract") == 0) {
        for (int i = 3; i < argc; ++i) {
            mxz::AceArchive a;
            if (!a.open(QString::fromLocal8Bit(argv[i])) ||
                !a.extract_all(QString::fromLocal8Bit(argv[2]))) {
                std::fprintf(stderr, "%s: %s\n", argv[i], qPrintable(a.error_string()));
                return 1;
            }
        }
        return 0;
    }
    const int rounds = std::atoi(argv[2]);
    std::uint64_t bytes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    mxz::AceArchive a;
    for (int r = 0; r < rounds; ++r)
        for (int i = 3; i < argc; ++i) {
            if (!a.open(QString::fromLocal8Bit(argv[i])) || !a.test_all()) {
                std::fprintf(stderr, "%s: decoding failed\n", argv[i]);
                return 1;
            }
            for (const auto& e : a.entries())
                bytes += e.size;
        }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%llu bytes in %.3f s: %.1f MB/s\n", static_cast<unsigned long long>(bytes), s,
                bytes / s / 1e6);
    return 0;
}
