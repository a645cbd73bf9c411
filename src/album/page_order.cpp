#include "album/page_order.h"

#include "album/imaging/image_ext.h"
#include "platform/fs_path.h"
#include "platform/name_order.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

namespace mxz {

namespace {

QByteArray sort_key(const QString& path)
{
    QByteArray b = path_to_fs(path);
    for (char& c : b)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return b;
}

// The reading order is defined as a selection sort: each round takes the
// first remaining name, lets every later name that sorts before the
// current choice replace it, and outputs the choice.  The name order is not
// transitive ("." jumps ahead of "-" and "+", but not of ",", which lies
// between them; "_" and "/" cannot be told apart at a first difference), so
// a library sort cannot stand in for it as it is.  This sorter gives the
// same result in O(n log n) for all but one rare shape of names.
//
// Names are compared at their first differing byte, so they form a tree of
// common prefixes.  At one node, the names that end there come first (a
// proper prefix sorts first; equal names keep their order), then the
// children, grouped into blocks by their next byte.  Bytes from different
// blocks compare the same way whatever follows them, and the blocks are
// totally ordered, so a selection sort round always ends in the lowest
// block that has names left, entering it at its first remaining name: the
// blocks come out one after the other, each sorted on its own.  A block is:
//   - one byte: its names are sorted one level deeper;
//   - "/" and "_", which never decide between each other: a round keeps to
//     the child of the block's first remaining name, so the block's output
//     interleaves the two children's own orders, taking each time from the
//     child that holds the earliest remaining name;
//   - ",", "." and "+" when all three are present, which beat each other
//     in a circle: the selection sort itself is run on that block alone
//     (quadratic in its size; such names are rare).
class PageSorter
{
public:
    explicit PageSorter(const std::vector<QByteArray>& keys) : keys_(keys), gone_(keys.size(), 0) {}

    // `ids` index `keys` in list order (ascending); appends them in order.
    void sort(std::vector<int> ids, qsizetype depth, std::vector<int>& out);

private:
    void selection_sort(const std::vector<int>& ids, std::vector<int>& out) const;
    void interleave(std::vector<std::vector<int>> children, qsizetype depth, std::vector<int>& out);

    const std::vector<QByteArray>& keys_;
    std::vector<int> gone_; // stamp of the interleaving that took a name out
    int stamps_ = 0;
};

void PageSorter::selection_sort(const std::vector<int>& ids, std::vector<int>& out) const
{
    std::vector<int> left = ids;
    while (!left.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < left.size(); ++i)
            if (inferieur_utf8(keys_[size_t(left[i])], keys_[size_t(left[best])]))
                best = i;
        out.push_back(left[best]);
        left.erase(left.begin() + qsizetype(best));
    }
}

void PageSorter::interleave(std::vector<std::vector<int>> children, qsizetype depth,
                            std::vector<int>& out)
{
    const size_t n = children.size();
    std::vector<std::vector<int>> sorted(n);
    using MinHeap = std::priority_queue<int, std::vector<int>, std::greater<int>>;
    std::vector<MinHeap> remaining(n);
    for (size_t c = 0; c < n; ++c) {
        remaining[c] = MinHeap(std::greater<int>(), children[c]);
        sort(std::move(children[c]), depth, sorted[c]);
    }
    // Names leave a child in its own order, not in list order: the heaps
    // drop them lazily, knowing them by this call's stamp (a call nested in
    // the sorting of a child stamps with its own).
    const int stamp = ++stamps_;
    std::vector<size_t> next(n, 0);
    for (;;) {
        size_t pick = n;
        for (size_t c = 0; c < n; ++c) {
            if (remaining[c].empty())
                continue;
            if (pick == n || remaining[c].top() < remaining[pick].top())
                pick = c;
        }
        if (pick == n)
            break;
        const int id = sorted[pick][next[pick]++];
        gone_[size_t(id)] = stamp;
        out.push_back(id);
        for (MinHeap& h : remaining)
            while (!h.empty() && gone_[size_t(h.top())] == stamp)
                h.pop();
    }
}

// Where a byte's block sorts: signed byte values with "_" as "/", and "."
// placed where it beats "-" and "+" (and loses to ",") among the bytes
// present.  Equal ranks share a block.
int block_rank(unsigned char b, bool has_plus, bool has_comma)
{
    if (b == '.')
        return has_comma && !has_plus ? 2 * ',' + 1 : 2 * '+' - 1;
    return 2 * int(static_cast<signed char>(b == '_' ? '/' : b));
}

void PageSorter::sort(std::vector<int> ids, qsizetype depth, std::vector<int>& out)
{
    if (depth == 0) {
        for (int id : ids) {
            if (keys_[size_t(id)].isEmpty()) {
                // An empty name sorts neither before nor after anything.
                selection_sort(ids, out);
                return;
            }
        }
    }
    // The last block of a node is sorted by going round this loop again
    // rather than by a deeper call, so that long names cannot exhaust the
    // stack.
    for (;;) {
        if (ids.size() <= 1) {
            out.insert(out.end(), ids.begin(), ids.end());
            return;
        }
        // Skip the bytes every name shares.
        for (;;) {
            const QByteArray& first = keys_[size_t(ids[0])];
            bool same = first.size() > depth;
            for (size_t i = 1; same && i < ids.size(); ++i) {
                const QByteArray& k = keys_[size_t(ids[i])];
                same = k.size() > depth && k[depth] == first[depth];
            }
            if (!same)
                break;
            ++depth;
        }

        // Names ending here come first, in list order; the others are
        // spread by their next byte, list order kept within each byte.
        std::vector<int> start(257, 0);
        for (int id : ids) {
            const QByteArray& k = keys_[size_t(id)];
            if (k.size() == depth)
                out.push_back(id);
            else
                ++start[size_t(static_cast<unsigned char>(k[depth])) + 1];
        }
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        std::vector<int> spread(static_cast<size_t>(start[256]));
        {
            std::vector<int> at(start.begin(), start.end() - 1);
            for (int id : ids) {
                const QByteArray& k = keys_[size_t(id)];
                if (k.size() > depth)
                    spread[size_t(at[static_cast<unsigned char>(k[depth])]++)] = id;
            }
        }
        auto child = [&](int b) {
            return std::vector<int>(spread.begin() + start[size_t(b)],
                                    spread.begin() + start[size_t(b) + 1]);
        };
        auto present = [&](int b) { return start[size_t(b)] != start[size_t(b) + 1]; };
        const bool has_plus = present('+');
        const bool has_comma = present(',');
        const bool circle = has_plus && has_comma && present('.');

        std::vector<std::pair<int, int>> ranked; // (rank, byte)
        for (int b = 0; b < 256; ++b) {
            if (!present(b))
                continue;
            int rank = block_rank(static_cast<unsigned char>(b), has_plus, has_comma);
            if (circle && (b == '+' || b == ',' || b == '.'))
                rank = 2 * '+';
            ranked.emplace_back(rank, b);
        }
        std::sort(ranked.begin(), ranked.end());

        ++depth;
        std::vector<int> last;
        for (size_t i = 0; i < ranked.size();) {
            size_t j = i + 1;
            while (j < ranked.size() && ranked[j].first == ranked[i].first)
                ++j;
            if (j - i == 1) {
                if (j == ranked.size())
                    last = child(ranked[i].second);
                else
                    sort(child(ranked[i].second), depth, out);
            } else if (circle && ranked[i].first == 2 * '+') {
                std::vector<int> members;
                for (size_t k = i; k < j; ++k) {
                    const std::vector<int> c = child(ranked[k].second);
                    members.insert(members.end(), c.begin(), c.end());
                }
                std::sort(members.begin(), members.end());
                selection_sort(members, out);
            } else {
                std::vector<std::vector<int>> parts;
                for (size_t k = i; k < j; ++k)
                    parts.push_back(child(ranked[k].second));
                interleave(std::move(parts), depth, out);
            }
            i = j;
        }
        ids = std::move(last);
    }
}

} // namespace

PageList trier_pages(const QStringList& raw)
{
    PageList result;
    std::vector<QByteArray> keys;
    std::vector<const QString*> paths;
    for (const QString& f : raw) {
        const QStringView ext = file_extension(f);
        if (result.fichier_nfo.isEmpty() && ext.compare(u".nfo", Qt::CaseInsensitive) == 0)
            result.fichier_nfo = f;
        if (is_ext_img(ext)) {
            keys.push_back(sort_key(f));
            paths.push_back(&f);
        }
    }
    std::vector<int> ids(keys.size());
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = int(i);
    std::vector<int> order;
    order.reserve(ids.size());
    PageSorter sorter(keys);
    sorter.sort(std::move(ids), 0, order);
    result.pages.reserve(qsizetype(order.size()));
    for (int id : order)
        result.pages << *paths[size_t(id)];
    return result;
}

} // namespace mxz
