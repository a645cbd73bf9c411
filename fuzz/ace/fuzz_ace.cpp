// Feeds arbitrary bytes to the ACE reader as a single-volume archive: list,
// decode every entry (checking checksums, writing nothing) and read the
// first one into memory.
#include "album/ace/ace_archive.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One reader for all inputs, as its decoder's window is costly to set up.
    static mxz::AceArchive archive;
    // Keep a single input from expanding into gigabytes.
    archive.set_size_limit(std::uint64_t{16} << 20);
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!archive.open_memory(bytes))
        return 0;
    archive.test_all();
    if (!archive.entries().empty()) {
        QByteArray first;
        archive.read_entry(0, first, std::uint64_t{16} << 20);
    }
    return 0;
}
