/*
 * Reads the MIME database's alias files into a lower-case map from alias to type, and holds a
 * mimeapps.list as a list of lines that each keep their own ending, so content() gives back the
 * bytes read until an entry is set or removed. Each lookup first finds the line range of the
 * [Default Applications] group, then compares every entry's key with the asked type through the
 * aliases. An entry under an alias, or in other case, is therefore the type's entry. New lines
 * take the ending the file already uses.
 */
#include "desktop/mime_apps_list.h"

#include "platform/regular_file.h"

#include <QFile>

namespace mxz {

namespace {

const QByteArray kGroup = "[Default Applications]";
// The system's aliases file holds a few hundred lines.
constexpr qint64 kMaxAliasesBytes = 1024 * 1024;

bool is_group_header(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.startsWith('[') && t.endsWith(']');
}

} // namespace

MimeAliases MimeAliases::from_data_folders(const QStringList& folders)
{
    MimeAliases a;
    for (const QString& folder : folders) {
        QFile f(folder + QStringLiteral("/mime/aliases"));
        QByteArray content;
        if (read_bounded_file(f, kMaxAliasesBytes, content) == BoundedRead::Read)
            a.add_file(content);
    }
    return a;
}

void MimeAliases::add_file(const QByteArray& content)
{
    for (const QByteArray& line : content.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 2 || words[0].startsWith('#'))
            continue;
        const QString alias = QString::fromUtf8(words[0]).toLower();
        // The first file to name an alias keeps it, which is why from_data_folders must get the
        // data home before the system folders.
        if (!types_.contains(alias))
            types_.insert(alias, QString::fromUtf8(words[1]).toLower());
    }
}

QString MimeAliases::canonical(const QString& mime_type) const
{
    const QString t = mime_type.trimmed().toLower();
    // Example: once "application/x-cbr application/vnd.comicbook-rar" is read, " Application/X-CBR
    // " gives "application/vnd.comicbook-rar"; an unknown name comes back trimmed and lowered.
    return types_.value(t, t);
}

MimeAppsList::MimeAppsList(const QByteArray& content, MimeAliases aliases)
    : aliases_(std::move(aliases))
{
    qsizetype start = 0;
    // Content that ends in a line feed yields no empty last line, and empty content yields no
    // lines at all, so content() rebuilds the input byte for byte.
    while (start < content.size()) {
        const qsizetype lf = content.indexOf('\n', start);
        Line l;
        if (lf < 0) {
            l.text = content.mid(start);
            start = content.size();
        } else {
            l.text = content.mid(start, lf - start);
            l.end = "\n";
            start = lf + 1;
        }
        if (l.text.endsWith('\r')) {
            l.text.chop(1);
            l.end = "\r" + l.end;
        }
        lines_.append(l);
    }
}

void MimeAppsList::group_range(qsizetype& first, qsizetype& last) const
{
    first = last = -1;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (first < 0) {
            if (lines_[i].text.trimmed() == kGroup)
                first = i + 1;
            continue;
        }
        if (is_group_header(lines_[i].text)) {
            last = i;
            return;
        }
    }
    if (first >= 0)
        last = lines_.size();
}

qsizetype MimeAppsList::entry_line(const QString& mime_type) const
{
    qsizetype first, last;
    group_range(first, last);
    // MIME types compare without regard to case, under any of their names.
    const QString type = aliases_.canonical(mime_type);
    for (qsizetype i = first; i >= 0 && i < last; ++i) {
        const QByteArray& t = lines_[i].text;
        const qsizetype eq = t.indexOf('=');
        // eq > 0 rejects lines that begin with '='; canonical trims the key, so "application/pdf
        // =x" still matches.
        if (eq > 0 && !t.trimmed().startsWith('#') &&
            aliases_.canonical(QString::fromUtf8(t.left(eq))) == type)
            return i;
    }
    return -1;
}

std::optional<QString> MimeAppsList::default_for(const QString& mime_type) const
{
    const qsizetype i = entry_line(mime_type);
    if (i < 0)
        return std::nullopt;
    const QByteArray& t = lines_[i].text;
    return QString::fromUtf8(t.mid(t.indexOf('=') + 1).trimmed());
}

QByteArray MimeAppsList::newline() const
{
    // The first ending in the file, so a CRLF file gets CRLF lines; a file with no line ending at
    // all gets "\n".
    for (const Line& l : lines_)
        if (!l.end.isEmpty())
            return l.end;
    return "\n";
}

void MimeAppsList::set_default(const QString& mime_type, const QString& value)
{
    const QByteArray text = mime_type.toUtf8() + '=' + value.toUtf8();
    const qsizetype entry = entry_line(mime_type);
    if (entry >= 0) {
        lines_[entry].text = text;
        return;
    }
    qsizetype first, last;
    group_range(first, last);
    if (first >= 0) {
        // The search starts at the header itself, so an empty group takes the new entry right
        // after it; comments and blank lines below the group's last entry stay below the new one.
        qsizetype last_entry = first - 1;
        for (qsizetype i = first; i < last; ++i) {
            const QByteArray t = lines_[i].text.trimmed();
            if (!t.isEmpty() && !t.startsWith('#'))
                last_entry = i;
        }
        const qsizetype at = last_entry + 1;
        // The line before may be an unterminated last line, such as a bare header; it gets the
        // file's ending so the new entry does not join it.
        if (at > 0 && lines_[at - 1].end.isEmpty())
            lines_[at - 1].end = newline();
        lines_.insert(at, Line{text, newline()});
        return;
    }
    const QByteArray nl = newline();
    if (!lines_.isEmpty() && lines_.back().end.isEmpty())
        lines_.back().end = nl;
    lines_.append(Line{kGroup, nl});
    lines_.append(Line{text, nl});
}

void MimeAppsList::remove_default(const QString& mime_type)
{
    const qsizetype i = entry_line(mime_type);
    if (i < 0)
        return;
    // A last line without its line feed stays so.
    if (lines_[i].end.isEmpty() && i > 0)
        lines_[i - 1].end.clear();
    lines_.removeAt(i);
}

QByteArray MimeAppsList::content() const
{
    QByteArray out;
    for (const Line& l : lines_)
        out += l.text + l.end;
    return out;
}

} // namespace mxz
