#pragma once
#include <QAbstractTableModel>
#include <QCollator>
#include <QIcon>
#include <QList>
#include <QStringList>

#include <functional>

namespace mxz {

// One row of a report-style list: a caption, its sub-items and an image
// index, as the catalogue stores them.
struct ListItem
{
    QString caption;
    QStringList sub;
    int image = 0;
    // The byte count behind a size sub-item (the Series size), or -1 when
    // the item shows none: the size text is made from it each time the
    // language or the number format changes.
    qint64 octets = -1;

    QString sub_item(int i) const { return i < sub.size() ? sub[i] : QString(); }
    void set_sub_item(int i, const QString& text)
    {
        while (sub.size() <= i)
            sub.append(QString());
        sub[i] = text;
    }
};

} // namespace mxz

Q_DECLARE_TYPEINFO(mxz::ListItem, Q_RELOCATABLE_TYPE);

namespace mxz {

// Sorts items by caption with the collation of the locale (the order the
// desktop uses for names), ignoring case; equal captions keep their order.
void sort_list_items(QList<ListItem>& items, const QCollator& collator);
QCollator list_collator(const QLocale& locale);

// A list kept sorted by caption in the user's locale collation (the order
// the desktop uses for names).  Bulk loads sort once; single insertions go
// to their sorted place.  Equal captions keep their insertion order.
class SortedListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SortedListModel(int columns, QObject* parent = nullptr);

    // Columns whose text is right-aligned (sizes).
    void set_right_aligned_columns(QList<int> columns) { right_aligned_ = std::move(columns); }
    void set_locale(const QLocale& locale);
    // Pictures shown before the caption, by image index.
    void set_icons(QList<QIcon> icons) { icons_ = std::move(icons); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    void set_header(int column, const QString& text);

    const QList<ListItem>& items() const { return items_; }
    const ListItem& item(int row) const { return items_[row]; }
    int count() const { return int(items_.size()); }

    void clear();
    // Replaces the content; sorts once.
    void set_items(QList<ListItem> items);
    // Appends several items, then sorts once.
    void append_items(const QList<ListItem>& items);
    // Inserts at its sorted place and returns the row.
    int add_item(const ListItem& item);
    void remove_row(int row);
    // Changing a caption moves the row to its sorted place; returns the new row.
    int set_caption(int row, const QString& caption);
    void set_sub_item(int row, int sub, const QString& text);
    void set_image(int row, int image);
    // Rewrites sub-item `sub` of every item that holds a byte count with
    // texte(octets), and tells the views.
    void reformater_tailles(int sub, const std::function<QString(qint64)>& texte);

    // Sorts items in place with the collation this model uses.
    void sort_items(QList<ListItem>& items) const;

private:
    int column_count_;
    QCollator collator_;
    QList<ListItem> items_;
    QList<int> right_aligned_;
    QStringList headers_;
    QList<QIcon> icons_;
};

} // namespace mxz
