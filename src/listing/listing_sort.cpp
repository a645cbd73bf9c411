#include "listing/listing_sort.h"

#include "platform/fs_path.h"
#include "platform/name_order.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace mxz {

namespace {

QByteArray sort_bytes(const QString& line)
{
    return path_to_fs(line.toLower());
}

} // namespace

void trier_lignes_selection(QStringList& lines)
{
    const size_t n = size_t(lines.size());
    std::vector<QByteArray> keys;
    keys.reserve(n);
    for (const QString& l : lines)
        keys.push_back(sort_bytes(l));
    // Each round takes the first remaining line that no later remaining line
    // precedes.  The name order is not transitive ("a.1" < "a+1" < "a,1" <
    // "a.1"), so this is not the smallest line found by a running minimum.
    // witness[i] is the first later line that may still precede line i:
    // lines before it were found not to, and they never will (a line's
    // relation to another does not change), so it only moves forward, and
    // the whole sort costs O(n^2) comparisons.
    std::vector<size_t> witness(n);
    for (size_t i = 0; i < n; ++i)
        witness[i] = i + 1;
    std::vector<bool> taken(n, false);
    std::vector<size_t> next(n + 1); // the remaining lines, as a linked list
    for (size_t i = 0; i <= n; ++i)
        next[i] = i + 1;
    size_t first = 0;
    QStringList out;
    out.reserve(lines.size());
    const auto skip_taken = [&taken, n](size_t j) {
        while (j < n && taken[j])
            ++j;
        return j;
    };
    while (first < n) {
        size_t prev = n + 1; // none
        size_t i = first;
        for (;;) {
            size_t& w = witness[i];
            w = skip_taken(w);
            while (w < n && !inferieur_utf8(keys[w], keys[i]))
                w = skip_taken(w + 1);
            if (w >= n)
                break;
            prev = i;
            i = next[i];
        }
        out.append(lines[qsizetype(i)]);
        taken[i] = true;
        if (prev > n)
            first = next[i];
        else
            next[prev] = next[i];
    }
    lines = std::move(out);
}

void trier_lignes(QStringList& lines)
{
    const qsizetype n = lines.size();
    if (n < 2)
        return;
    // The lower-cased UTF-8 bytes of every line, one after the other (the
    // buffers are kept between calls: a listing sorts thousands of short
    // runs).
    thread_local std::vector<unsigned char> bytes;
    thread_local std::vector<size_t> start;
    thread_local std::vector<quint16> ranked;
    thread_local std::vector<qsizetype> order;
    bytes.clear();
    start.assign(static_cast<size_t>(n) + 1, 0);
    std::array<bool, 256> present{};
    for (qsizetype i = 0; i < n; ++i) {
        start[size_t(i)] = bytes.size();
        const QString& l = lines[i];
        bool ascii = true;
        for (QChar c : l)
            if (c.unicode() >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            for (QChar c : l) {
                unsigned char b = static_cast<unsigned char>(c.unicode());
                if (b >= 'A' && b <= 'Z')
                    b = static_cast<unsigned char>(b + 32);
                bytes.push_back(b);
            }
        } else {
            const QByteArray k = sort_bytes(l);
            bytes.insert(bytes.end(), k.begin(), k.end());
        }
        if (bytes.size() == start[size_t(i)]) {
            // An empty text is equal to every other one.
            trier_lignes_selection(lines);
            return;
        }
    }
    start[size_t(n)] = bytes.size();
    for (unsigned char b : bytes)
        present[b] = true;
    const bool dot = present['.'];
    if ((present['_'] && present['/']) || (dot && present['+'] && present[','])) {
        trier_lignes_selection(lines);
        return;
    }
    // Rank of each byte, doubled to leave room for the dot: signed byte
    // order, "_" as "/", and "." just below "+" (no "," present) or just
    // below "-" (no "+" present), which keeps it above every other byte it
    // was above.
    std::array<quint16, 256> rank{};
    for (int b = 0; b < 256; ++b)
        rank[size_t(b)] = quint16(2 * (int(static_cast<signed char>(b)) + 128));
    rank['_'] = rank['/'];
    if (dot)
        rank['.'] = present['+'] ? quint16(rank['+'] - 1) : quint16(rank['-'] - 1);
    ranked.resize(bytes.size());
    for (size_t k = 0; k < bytes.size(); ++k)
        ranked[k] = rank[bytes[k]];
    order.resize(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const quint16* r = ranked.data();
    const size_t* st = start.data();
    const auto before = [r, st](qsizetype a, qsizetype b) {
        return std::lexicographical_compare(r + st[a], r + st[a + 1], r + st[b], r + st[b + 1]);
    };
    if (n <= 24) {
        // Short runs: a stable insertion sort, without the merge buffer.
        for (size_t i = 1; i < order.size(); ++i) {
            const qsizetype v = order[i];
            size_t j = i;
            for (; j > 0 && before(v, order[j - 1]); --j)
                order[j] = order[j - 1];
            order[j] = v;
        }
    } else {
        std::stable_sort(order.begin(), order.end(), before);
    }
    bool same = true;
    for (qsizetype i = 0; i < n && same; ++i)
        same = order[size_t(i)] == i;
    if (same)
        return;
    QStringList out;
    out.reserve(n);
    for (qsizetype i : order)
        out.append(std::move(lines[i]));
    lines = std::move(out);
}

} // namespace mxz
