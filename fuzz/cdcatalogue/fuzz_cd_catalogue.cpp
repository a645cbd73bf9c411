// Feeds arbitrary bytes to the CD catalogue reader and its record splitter,
// then writes what it read and reads that again: no crash, no read outside
// the input, and the rewritten catalogue holds the same Series names and
// records, character for character.
#include "cdarchive/cd_catalogue_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace mxz::cd_catalogue;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LoadResult first = parse(bytes);
    qsizetype records_first = 0;
    for (const Series& s : first.series)
        records_first += records(s.records).size();
    // Encoding may triple a field: beyond this size a rewritten field may
    // pass the token limit the original stayed under.
    if (size > size_t(kMaxTokenBytes / 3))
        return 0;
    const LoadResult again = parse(build(first.series));
    if (again.series.size() != first.series.size())
        std::abort();
    qsizetype records_again = 0;
    for (qsizetype i = 0; i < first.series.size(); ++i) {
        if (again.series[i].name != first.series[i].name ||
            again.series[i].records != first.series[i].records)
            std::abort();
        records_again += records(again.series[i].records).size();
    }
    if (records_again != records_first)
        std::abort();
    return 0;
}
