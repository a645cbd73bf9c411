#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mxz {

// The aliases of the shared MIME database: other names of a type
// ("application/x-cbr" for "application/vnd.comicbook-rar").  The desktop
// reads a mimeapps.list entry under an alias as the entry of the type itself.
class MimeAliases
{
public:
    MimeAliases() = default;
    // The "mime/aliases" files of these data folders, in order of
    // precedence (the data home first): an alias keeps the type of the
    // first folder that names it.  Missing or odd files are skipped.
    static MimeAliases from_data_folders(const QStringList& folders);
    // Reads one aliases file's text: "alias type" per line.
    void add_file(const QByteArray& content);
    // The type a name stands for, in lower case (itself when no alias).
    QString canonical(const QString& mime_type) const;

private:
    QHash<QString, QString> types_;
};

// The "[Default Applications]" group of a mimeapps.list file, edited in
// place: every other line (comments, other groups, blank lines, line
// endings, a last line without its line feed) is written back as it was
// read; only the entries that are set or removed change.
class MimeAppsList
{
public:
    MimeAppsList() = default;
    // Entries are matched through `aliases`: an entry under any name of a
    // type is an entry of that type, and the first one in the group is the
    // one the desktop follows.
    explicit MimeAppsList(const QByteArray& content, MimeAliases aliases = {});

    // The value of a type's first entry (desktop ids joined with ";"), or
    // nothing when the type has no entry.
    std::optional<QString> default_for(const QString& mime_type) const;
    // Sets a type's entry: the first entry of that type is rewritten, under
    // the name given here, or a new one goes after the group's last entry
    // (the group is added at the end when missing).
    void set_default(const QString& mime_type, const QString& value);
    // Removes the type's first entry, the one default_for reads.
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
    // The line of the type's first entry in the group, or -1.
    qsizetype entry_line(const QString& mime_type) const;
    QByteArray newline() const;

    QList<Line> lines_;
    MimeAliases aliases_;
};

} // namespace mxz
