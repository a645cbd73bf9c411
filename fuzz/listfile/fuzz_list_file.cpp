// Feeds arbitrary bytes to the cached Series list reader, then writes what it
// read and reads that again: no crash, no read outside the input, and the
// rewritten list holds the same Series.
#include "catalogue/profile_list_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace mxz::profile_list;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LoadResult first = parse(bytes);
    const LoadResult again = parse(build(first.status, first.series));
    // Encoding may triple a field: beyond this size a rewritten field may
    // pass the field limit the original stayed under.
    if (size > size_t(kMaxFieldBytes / 3))
        return 0;
    if (again.series.size() != first.series.size())
        std::abort();
    for (qsizetype i = 0; i < first.series.size(); ++i)
        if (again.series[i].caption != first.series[i].caption)
            std::abort();
    return 0;
}
