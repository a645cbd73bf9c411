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
    std::vector<QByteArray> keys;
    keys.reserve(size_t(lines.size()));
    for (const QString& l : lines)
        keys.push_back(sort_bytes(l));
    QStringList out;
    out.reserve(lines.size());
    std::vector<qsizetype> left(size_t(lines.size()));
    std::iota(left.begin(), left.end(), 0);
    while (!left.empty()) {
        size_t min = 0;
        for (size_t j = 1; j < left.size(); ++j)
            if (inferieur_utf8(keys[size_t(left[j])], keys[size_t(left[min])]))
                min = j;
        out.append(lines[left[min]]);
        left.erase(left.begin() + qsizetype(min));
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
