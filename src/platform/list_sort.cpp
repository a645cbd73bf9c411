// The order of list items, apart from the list model so that programs
// without Qt Gui (the model's items carry icons) can sort lists too.
#include "platform/list_model.h"

#include <algorithm>
#include <vector>

namespace mxz {

QCollator list_collator(const QLocale& locale)
{
    // The C locale (also C.UTF-8) has no word sort: its collator compares
    // code points and its sort keys keep the case.  Names then sort with the
    // neutral collation, as they do under any other locale.
    QCollator c(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                 : locale);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    return c;
}

void sort_list_items(QList<ListItem>& items, const QCollator& collator)
{
    if (items.size() < 2)
        return;
    // Sort keys once per item: comparing through the collator directly costs
    // a full key computation per comparison.
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.emplace_back(collator.sortKey(items[i].caption), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first) < 0;
    });
    QList<ListItem> sorted;
    sorted.reserve(items.size());
    for (const auto& k : keys)
        sorted.append(std::move(items[k.second]));
    items = std::move(sorted);
}

} // namespace mxz
