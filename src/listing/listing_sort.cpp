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
    if (lines.size() < 2)
        return;
    std::vector<QByteArray> keys;
    keys.reserve(size_t(lines.size()));
    std::array<bool, 256> present{};
    for (const QString& l : lines) {
        keys.push_back(sort_bytes(l));
        if (keys.back().isEmpty()) {
            // An empty text is equal to every other one.
            trier_lignes_selection(lines);
            return;
        }
        for (char c : keys.back())
            present[static_cast<unsigned char>(c)] = true;
    }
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
    std::vector<std::vector<quint16>> ranked;
    ranked.reserve(keys.size());
    for (const QByteArray& k : keys) {
        std::vector<quint16> r;
        r.reserve(size_t(k.size()));
        for (char c : k)
            r.push_back(rank[static_cast<unsigned char>(c)]);
        ranked.push_back(std::move(r));
    }
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&ranked](qsizetype a, qsizetype b) {
        return ranked[size_t(a)] < ranked[size_t(b)];
    });
    QStringList out;
    out.reserve(lines.size());
    for (qsizetype i : order)
        out.append(lines[i]);
    lines = std::move(out);
}

} // namespace mxz
