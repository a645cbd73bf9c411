#include "desktop/mime_apps_list.h"

namespace mxz {

namespace {

const QByteArray kGroup = "[Default Applications]";

bool is_group_header(const QByteArray& line)
{
    const QByteArray t = line.trimmed();
    return t.startsWith('[') && t.endsWith(']');
}

} // namespace

MimeAppsList::MimeAppsList(const QByteArray& content)
{
    qsizetype start = 0;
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

bool MimeAppsList::is_entry_of(const QByteArray& line, const QByteArray& key)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    const QByteArray k = line.left(eq).trimmed();
    // MIME types compare without regard to case.
    return k.compare(key, Qt::CaseInsensitive) == 0;
}

std::optional<QString> MimeAppsList::default_for(const QString& mime_type) const
{
    qsizetype first, last;
    group_range(first, last);
    const QByteArray key = mime_type.toUtf8();
    for (qsizetype i = first; i >= 0 && i < last; ++i)
        if (is_entry_of(lines_[i].text, key)) {
            const QByteArray& t = lines_[i].text;
            return QString::fromUtf8(t.mid(t.indexOf('=') + 1).trimmed());
        }
    return std::nullopt;
}

QByteArray MimeAppsList::newline() const
{
    for (const Line& l : lines_)
        if (!l.end.isEmpty())
            return l.end;
    return "\n";
}

void MimeAppsList::set_default(const QString& mime_type, const QString& value)
{
    const QByteArray key = mime_type.toUtf8();
    const QByteArray text = key + '=' + value.toUtf8();
    qsizetype first, last;
    group_range(first, last);
    if (first >= 0) {
        qsizetype last_entry = first - 1;
        for (qsizetype i = first; i < last; ++i) {
            if (is_entry_of(lines_[i].text, key)) {
                lines_[i].text = text;
                return;
            }
            const QByteArray t = lines_[i].text.trimmed();
            if (!t.isEmpty() && !t.startsWith('#'))
                last_entry = i;
        }
        const qsizetype at = last_entry + 1;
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
    qsizetype first, last;
    group_range(first, last);
    const QByteArray key = mime_type.toUtf8();
    for (qsizetype i = last - 1; first >= 0 && i >= first; --i)
        if (is_entry_of(lines_[i].text, key)) {
            // A last line without its line feed stays so.
            if (lines_[i].end.isEmpty() && i > 0)
                lines_[i - 1].end.clear();
            lines_.removeAt(i);
        }
}

QByteArray MimeAppsList::content() const
{
    QByteArray out;
    for (const Line& l : lines_)
        out += l.text + l.end;
    return out;
}

} // namespace mxz
