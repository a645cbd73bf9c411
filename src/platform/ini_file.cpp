#include "platform/ini_file.h"

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/text_codec.h"
#include "platform/vcl_colour.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

namespace mxz {

namespace {

char16_t ascii_fold(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
}

bool same_ascii_nocase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (ascii_fold(a[i]) != ascii_fold(b[i]))
            return false;
    return true;
}

// One line of the file as text: UTF-8, else Windows-1252.  A byte-order mark
// that starts a line inside the file is kept as a character of that line; the
// decoder would drop it, and a line such as "<BOM><BOM>[config]" would read
// as another section once saved.
QString decode_line(const QByteArray& line)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                 QStringDecoder::Flag::ConvertInitialBom);
    QString s = dec.decode(line);
    return dec.hasError() ? decode_windows1252(line) : s;
}

// "[name]" -> name, else null.
std::optional<QStringView> section_header(QStringView line)
{
    QStringView t = line.trimmed();
    if (t.size() >= 2 && t.front() == u'[') {
        const qsizetype close = t.indexOf(u']');
        if (close > 0)
            return t.mid(1, close - 1).trimmed();
    }
    return std::nullopt;
}

// "key=value" -> key, else null (comments and blank lines have no key).
std::optional<QStringView> line_key(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0)
        return std::nullopt;
    QStringView k = line.left(eq).trimmed();
    if (k.isEmpty() || k.front() == u';')
        return std::nullopt;
    return k;
}

// A line break in a value would end its line and let the rest pass for
// keys and sections of their own.  CR and LF are written "%0d" and "%0a";
// a run of "%" that stands before a line break is doubled and given one
// more, and a run that stands before the text "0d" or "0a" is doubled, so
// that every value reads back as it was.  Values that hold neither line
// breaks nor such runs (every value earlier files can hold, among them the
// paths whose reserved bytes are written with upper-case digits) are
// written and read unchanged.
bool line_break_code(QStringView t, qsizetype i)
{
    return i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'a' || t[i + 1] == u'd');
}

QString encode_value(QStringView v)
{
    QString out;
    out.reserve(v.size());
    qsizetype i = 0;
    while (i < v.size()) {
        qsizetype run = 0;
        while (i + run < v.size() && v[i + run] == u'%')
            ++run;
        const qsizetype next = i + run;
        if (next < v.size() && (v[next] == u'\r' || v[next] == u'\n')) {
            out += QString(2 * run + 1, u'%');
            out += v[next] == u'\r' ? u"0d" : u"0a";
            i = next + 1;
        } else if (run > 0) {
            out += QString(line_break_code(v, next) ? 2 * run : run, u'%');
            i = next;
        } else {
            out += v[i++];
        }
    }
    return out;
}

QString decode_value(QStringView v)
{
    if (!v.contains(u'%'))
        return v.toString();
    QString out;
    out.reserve(v.size());
    qsizetype i = 0;
    while (i < v.size()) {
        if (v[i] != u'%') {
            out += v[i++];
            continue;
        }
        qsizetype run = 0;
        while (i + run < v.size() && v[i + run] == u'%')
            ++run;
        const qsizetype next = i + run;
        if (!line_break_code(v, next)) {
            out += QString(run, u'%');
        } else {
            out += QString(run / 2, u'%');
            if (run % 2) {
                out += v[next + 1] == u'd' ? u'\r' : u'\n';
                i = next + 2;
                continue;
            }
        }
        i = next;
    }
    return out;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path))
{
    QFile f(path_);
    if (!open_regular_file(f)) {
        note_special_file(path_);
        return;
    }
    existed_ = true;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Each line is decoded on its own: a file whose values were written by
    // different programs may mix UTF-8 and single-byte lines, and one
    // Latin-1 value must not turn the UTF-8 ones into mojibake.  Lines end
    // with LF, CR LF or a lone CR (files saved by old Mac editors).
    int current = -1;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArray line = bytes.mid(start, end - start);
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
        const QString decoded = decode_line(line);
        const QStringView raw(decoded);
        if (auto name = section_header(raw)) {
            current = find_section(*name);
            if (current < 0) {
                sections_.append(name->toString());
                current = int(sections_.size()) - 1;
            }
        }
        lines_.append(Line{raw.toString(), current});
    }
    // A final newline leaves one empty line that is not part of the content.
    if (!lines_.isEmpty() && lines_.back().text.isEmpty())
        lines_.removeLast();
}

int IniFile::find_section(QStringView name) const
{
    for (int i = 0; i < sections_.size(); ++i)
        if (same_ascii_nocase(sections_[i], name))
            return i;
    return -1;
}

int IniFile::find_key_line(int section, QStringView key) const
{
    if (section < 0)
        return -1;
    for (int i = 0; i < lines_.size(); ++i) {
        if (lines_[i].section != section || section_header(lines_[i].text))
            continue;
        if (auto k = line_key(lines_[i].text); k && same_ascii_nocase(*k, key))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    const int line = find_key_line(find_section(section), key);
    if (line < 0)
        return std::nullopt;
    const QString& t = lines_[line].text;
    return decode_value(QStringView(t).mid(t.indexOf(u'=') + 1).trimmed());
}

std::optional<QString> IniFile::value_keeping_trailing(QStringView section, QStringView key) const
{
    const int line = find_key_line(find_section(section), key);
    if (line < 0)
        return std::nullopt;
    const QString& t = lines_[line].text;
    qsizetype from = t.indexOf(u'=') + 1;
    while (from < t.size() && t[from].isSpace())
        ++from;
    return decode_value(QStringView(t).mid(from));
}

QString IniFile::read_string(QStringView section, QStringView key, const QString& def) const
{
    return value(section, key).value_or(def);
}

std::optional<int> IniFile::parse_int(QStringView t)
{
    t = t.trimmed();
    bool ok = false;
    int v = 0;
    if (t.startsWith(u'$'))
        v = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(u"0x", Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> IniFile::parse_float(QStringView t)
{
    t = t.trimmed();
    bool ok = false;
    double v = QLocale::system().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString IniFile::format_float(double value)
{
    QLocale loc = QLocale::system();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(value, 'g', 15);
}

int IniFile::read_int(QStringView section, QStringView key, int def) const
{
    if (auto v = value(section, key))
        return parse_int(*v).value_or(def);
    return def;
}

bool IniFile::read_bool(QStringView section, QStringView key, bool def) const
{
    return read_int(section, key, def ? 1 : 0) != 0;
}

double IniFile::read_float(QStringView section, QStringView key, double def) const
{
    if (auto v = value(section, key))
        return parse_float(*v).value_or(def);
    return def;
}

QColor IniFile::read_colour(QStringView section, QStringView key, const QColor& def) const
{
    if (auto v = value(section, key))
        return colour_from_text(*v).value_or(def);
    return def;
}

void IniFile::write_string(QStringView section, QStringView key, const QString& plain)
{
    const QString value = encode_value(plain);
    int s = find_section(section);
    const QString line = key.toString() + u'=' + value;
    if (s < 0) {
        if (!lines_.isEmpty() && !lines_.back().text.trimmed().isEmpty())
            lines_.append(Line{QString(), lines_.back().section});
        sections_.append(section.toString());
        s = int(sections_.size()) - 1;
        lines_.append(Line{u'[' + section.toString() + u']', s});
        lines_.append(Line{line, s});
        dirty_ = true;
        return;
    }
    const int k = find_key_line(s, key);
    if (k >= 0) {
        // The key keeps the spelling the file gave it.
        const QString& old = lines_[k].text;
        const QString kept = old.left(old.indexOf(u'=')).trimmed() + u'=' + value;
        if (old != kept) {
            lines_[k].text = kept;
            dirty_ = true;
        }
        return;
    }
    // After the last non-blank line of the section.
    int insert_at = -1;
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].section == s && !lines_[i].text.trimmed().isEmpty())
            insert_at = i + 1;
    lines_.insert(insert_at, Line{line, s});
    dirty_ = true;
}

void IniFile::write_int(QStringView section, QStringView key, int value)
{
    write_string(section, key, QString::number(value));
}

void IniFile::write_bool(QStringView section, QStringView key, bool value)
{
    write_string(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::write_float(QStringView section, QStringView key, double value)
{
    write_string(section, key, format_float(value));
}

void IniFile::write_colour(QStringView section, QStringView key, const QColor& value)
{
    write_string(section, key, colour_to_text(value));
}

QStringList IniFile::section_keys(QStringView section) const
{
    QStringList keys;
    const int s = find_section(section);
    if (s < 0)
        return keys;
    for (const Line& l : lines_)
        if (l.section == s && !section_header(l.text))
            if (auto k = line_key(l.text))
                keys.append(k->toString());
    return keys;
}

bool IniFile::save(bool force)
{
    if (!dirty_ && !force)
        return true;
    QByteArray out;
    // The reader drops one byte-order mark at the very start of the file; a
    // first line that itself begins with one keeps it behind a mark of the
    // file's own, so that "<BOM>[config]" does not turn into a section.
    if (!lines_.isEmpty() && lines_.front().text.startsWith(QChar(0xFEFF)))
        out += "\xEF\xBB\xBF";
    for (const Line& l : lines_) {
        out += l.text.toUtf8();
        out += '\n';
    }
    if (!write_file_atomically(path_, out))
        return false;
    dirty_ = false;
    existed_ = true;
    return true;
}

} // namespace mxz
