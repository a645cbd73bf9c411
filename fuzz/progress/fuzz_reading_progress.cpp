// Feeds arbitrary bytes to the reading progress reader, then writes what it
// kept and reads that again: no crash, no read outside the input, and the
// rewritten file is sound and holds the same albums, pages and marks in the
// same order.
#include "catalogue/reading_progress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace mxz;
    ProgressionLecture first;
    first.lire(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    ProgressionLecture again;
    if (!again.lire(first.ecrire()))
        std::abort();
    const QStringList locators = first.locators();
    if (again.locators() != locators)
        std::abort();
    for (const QString& l : locators) {
        const PageRetenue a = *first.entree(l), b = *again.entree(l);
        if (a.page != b.page || a.pages != b.pages || a.lu != b.lu)
            std::abort();
    }
    return 0;
}
