// Feeds arbitrary bytes to the Profile list parser, then writes what it read
// and parses that again: the Series must come back as they were read.
#include "catalogue/profile_list_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace mxz::profile_list;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LoadResult first = parse(bytes);
    if (first.invalid || !first.status_read)
        return 0;
    const QByteArray rebuilt = build(first.status, first.series);
    // Encoding may lengthen a field past the limit; such a list is refused
    // on reading by design.
    if (rebuilt.size() >= kMaxFileBytes)
        return 0;
    const LoadResult again = parse(rebuilt);
    if (again.invalid)
        return 0;
    if (again.series.size() != first.series.size())
        std::abort();
    for (qsizetype i = 0; i < first.series.size(); ++i) {
        const mxz::ListItem& a = first.series[i];
        const mxz::ListItem& b = again.series[i];
        if (a.caption != b.caption)
            std::abort();
        for (int s = 0; s < 3; ++s)
            if (a.sub_item(s) != b.sub_item(s))
                std::abort();
    }
    return 0;
}
