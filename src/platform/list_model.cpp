/*
 * Keeps report-list rows sorted by caption under a case-insensitive locale collator and serves
 * them to Qt views. Bulk changes sort the whole list once through sort_list_items and reset the
 * model. A single insertion finds its place by binary search with the same collator and emits
 * row-insertion signals. A caption edit removes the row and inserts it again. Column 0 shows the
 * caption and an icon chosen by image index; later columns show sub-items.
 */
#include "platform/list_model.h"

#include "platform/fs_path.h"

#include <algorithm>

namespace mxz {

SortedListModel::SortedListModel(int columns, QObject* parent)
    : QAbstractTableModel(parent), column_count_(columns)
{
    // The collator must exist before any sort; set_locale can replace it later but does not
    // re-sort the items already held.
    set_locale(QLocale::system());
    // One header slot per column; set_header ignores columns beyond it.
    headers_.resize(columns);
}

void SortedListModel::set_locale(const QLocale& locale)
{
    collator_ = list_collator(locale);
}

int SortedListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

int SortedListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : column_count_;
}

QVariant SortedListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    const ListItem& it = items_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // A name holding bytes that are not UTF-8 shows them as U+FFFD.
        return index.column() == 0 ? display_name(it.caption) : it.sub_item(index.column() - 1);
    case Qt::UserRole:
        // Returns the raw image index, even when no icon matches it.
        return it.image;
    case Qt::DecorationRole:
        // Out-of-range indexes, such as -1, show no icon.
        if (index.column() == 0 && it.image >= 0 && it.image < icons_.size())
            return icons_[it.image];
        return {};
    case Qt::TextAlignmentRole:
        if (right_aligned_.contains(index.column()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant SortedListModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < headers_.size())
        return headers_[section];
    return {};
}

void SortedListModel::set_header(int column, const QString& text)
{
    if (column < headers_.size()) {
        headers_[column] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
}

void SortedListModel::sort_items(QList<ListItem>& items) const
{
    sort_list_items(items, collator_);
}

void SortedListModel::clear()
{
    beginResetModel();
    items_.clear();
    endResetModel();
}

void SortedListModel::set_items(QList<ListItem> items)
{
    // The copy is sorted before beginResetModel, so the model's own rows stay as they were until
    // the reset.
    sort_items(items);
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void SortedListModel::append_items(const QList<ListItem>& items)
{
    // Each call re-sorts everything and resets the model; because the sort is stable, appended
    // items land after existing rows with equal captions.
    QList<ListItem> all = items_;
    all.append(items);
    set_items(std::move(all));
}

int SortedListModel::add_item(const ListItem& item)
{
    // After every equal caption, so equal captions keep insertion order.
    auto it = std::upper_bound(items_.begin(), items_.end(), item,
                               [this](const ListItem& a, const ListItem& b) {
                                   // Compares captions directly rather than by sort key; this must
                                   // agree with the key order of sort_list_items, or the list
                                   // stops being sorted.
                                   return collator_.compare(a.caption, b.caption) < 0;
                               });
    // With rows "a", "b", "b", "c" and a new "b", upper_bound points past the second "b", giving
    // row 3.
    const int row = int(it - items_.begin());
    beginInsertRows({}, row, row);
    items_.insert(row, item);
    endInsertRows();
    return row;
}

void SortedListModel::remove_row(int row)
{
    if (row < 0 || row >= items_.size())
        return;
    beginRemoveRows({}, row, row);
    items_.removeAt(row);
    endRemoveRows();
}

int SortedListModel::set_caption(int row, const QString& caption)
{
    // An out-of-range row is returned unchanged and nothing moves.
    if (row < 0 || row >= items_.size())
        return row;
    // Copied, because remove_row erases the stored item.
    ListItem it = items_[row];
    it.caption = caption;
    remove_row(row);
    return add_item(it);
}

void SortedListModel::set_sub_item(int row, int sub, const QString& text)
{
    if (row < 0 || row >= items_.size())
        return;
    items_[row].set_sub_item(sub, text);
    // The whole row is reported as changed.
    emit dataChanged(index(row, 0), index(row, column_count_ - 1));
}

void SortedListModel::set_image(int row, int image)
{
    if (row < 0 || row >= items_.size())
        return;
    items_[row].image = image;
    // Only column 0 shows the image, so only it is reported.
    emit dataChanged(index(row, 0), index(row, 0));
}

void SortedListModel::reformater_tailles(int sub, const std::function<QString(qint64)>& texte)
{
    bool changed = false;
    for (ListItem& it : items_) {
        // Items with octets -1 show no size and keep their text.
        if (it.octets < 0)
            continue;
        it.set_sub_item(sub, texte(it.octets));
        changed = true;
    }
    // One signal covers the whole table rather than one per row.
    if (changed && !items_.isEmpty())
        emit dataChanged(index(0, 0), index(int(items_.size()) - 1, column_count_ - 1));
}

} // namespace mxz

// Its meta-object here rather than among the library's others, so that a
// program using the library without Qt Gui (mxz-tool) links without it.
#include "moc_list_model.cpp"
