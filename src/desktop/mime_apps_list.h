#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace mxz {

// The "[Default Applications]" group of a mimeapps.list file, edited in
// place: every other line (comments, other groups, blank lines, line
// endings, a last line without its line feed) is written back as it was
// read; only the entries that are set or removed change.
class MimeAppsList
{
public:
    MimeAppsList() = default;
    explicit MimeAppsList(const QByteArray& content);

    // The value of a type's entry (desktop ids joined with ";"), or nothing
    // when the type has no entry.
    std::optional<QString> default_for(const QString& mime_type) const;
    // Sets a type's entry: the first entry of that type is rewritten, or a
    // new one goes after the group's last entry (the group is added at the
    // end when missing).
    void set_default(const QString& mime_type, const QString& value);
    // Removes every entry of the type from the group.
    void remove_default(const QString& mime_type);

    QByteArray content() const;

private:
    struct Line
    {
        QByteArray text; // without its line ending
        QByteArray end;  // "\n", "\r\n" or "" for a last line without one
    };
    // Index range [first, last) of the lines of the group, or -1s.
    void group_range(qsizetype& first, qsizetype& last) const;
    static bool is_entry_of(const QByteArray& line, const QByteArray& key);
    QByteArray newline() const;

    QList<Line> lines_;
};

} // namespace mxz
