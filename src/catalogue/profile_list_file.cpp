#include "catalogue/profile_list_file.h"

#include "platform/number_format.h"
#include "platform/atomic_file.h"
#include "platform/fs_path.h"
#include "platform/joined_list.h"
#include "platform/name_codec.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QStringDecoder>

namespace mxz::profile_list {

namespace {

// Fields are written encoded, so a name holding TAB or "*" cannot break the
// record structure.
void append_field(QByteArray& out, const QString& text)
{
    out += encoder_nom(text).toUtf8();
}

// The source list is kept encoded in memory, its pieces joined by "?": it is
// written as it is.  Should it hold a raw separator of the file anyway, that
// character is written "%XX", which reads back to the same paths.
void append_source_list(QByteArray& out, const QString& list)
{
    QString safe;
    safe.reserve(list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list[i];
        const int escaped = fs_escaped_byte(list, i);
        const unsigned v = escaped >= 0 ? unsigned(escaped) : c.unicode();
        if (escaped >= 0 || c == u'\t' || c == u'*' || c == u'\r' || c == u'\n')
            safe += QStringLiteral("%%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
        else
            safe += c;
    }
    out += safe.toUtf8();
}

// Fields are UTF-8; a list written by an older single-byte program reads as
// Latin-1 rather than turning into replacement characters.
QString field_text(const char* data, qsizetype n)
{
    // Validity decides, not the content: a name may hold U+FFFD itself.
    const QByteArrayView bytes(data, n);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : s;
}

bool landed_escape(QStringView t, qsizetype i)
{
    static const char* const kCodes[] = {"25", "3F", "2A", "3C", "3E",
                                         "7C", "5C", "09", "0D", "0A"};
    if (i + 2 >= t.size())
        return false;
    for (const char* code : kCodes)
        if (t[i + 1] == QLatin1Char(code[0]) && t[i + 2] == QLatin1Char(code[1]))
            return true;
    return false;
}

// Lists written by earlier versions encoded the joined source list a second
// time: the "?" joiners became "%3F" and the "%" of every escape "%25".  The
// two forms are told apart on the whole file, as one program wrote it: the
// earlier form holds no "?" at all, only "%25" and "%3F" escapes in its source
// lists, and once decoded each list splits into absolute paths whose escapes
// are all of the characters that version escaped.  Anything else is the
// current form, in which the list is stored as the program holds it.
bool double_encoded_sources(const QList<ListItem>& series)
{
    bool escapes = false;
    for (const ListItem& it : series) {
        const QString& raw = it.sub_item(2);
        if (raw.contains(u'?'))
            return false;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != u'%')
                continue;
            if (!(raw.mid(i + 1, 2) == u"25" || raw.mid(i + 1, 2) == u"3F"))
                return false;
            escapes = true;
        }
        const QString once = decoder_nom(raw);
        for (qsizetype i = 0; i < once.size(); ++i)
            if (once[i] == u'%' && !landed_escape(once, i))
                return false;
        for (const QString& piece : separer_liste(once))
            if (!piece.startsWith(u'/'))
                return false;
    }
    return escapes;
}

} // namespace

QByteArray build(const StatusTexts& status, const QList<ListItem>& series)
{
    QByteArray out;
    out.reserve(64 + series.size() * 96);
    append_field(out, status.panel0);
    out += '\t';
    append_field(out, status.panel1);
    out += '\t';
    append_field(out, status.panel2);
    out += '*';
    for (const ListItem& it : series) {
        out += record(it);
        out += '*';
    }
    return out;
}

QByteArray record(const ListItem& series)
{
    QByteArray out;
    append_field(out, series.caption);
    for (int i = 0; i < 2; ++i) {
        out += '\t';
        append_field(out, series.sub_item(i));
    }
    out += '\t';
    append_source_list(out, series.sub_item(2));
    return out;
}

LoadResult parse(const QByteArray& bytes)
{
    LoadResult r;
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0; // first byte of the current field
    int field = 0;
    bool in_status = true;
    ListItem* current = nullptr;
    r.series.reserve(bytes.count('*'));
    for (qsizetype i = 0; i < n; ++i) {
        if (i - start >= kMaxFieldBytes) {
            r.invalid = true;
            break;
        }
        const char c = p[i];
        if (c != '\t' && c != '*')
            continue;
        QString text = field_text(p + start, i - start);
        start = i + 1;
        if (in_status) {
            if (c == '\t') {
                (field == 0 ? r.status.panel0 : r.status.panel1) = decoder_nom(text);
                ++field;
            } else {
                r.status.panel2 = decoder_nom(text);
                r.status_read = true;
                in_status = false;
                field = 0;
            }
            continue;
        }
        // A TAB after the first field of a record starts a Series; every
        // other field is a sub-item of the last Series started.
        if (field == 0 && c == '\t') {
            r.series.append(ListItem{decoder_nom(text), {}, 0});
            current = &r.series.back();
            current->sub.reserve(3);
        } else if (current) {
            // The source list stays encoded, as the list holds it.
            current->sub.append(current->sub.size() == 2 ? std::move(text) : decoder_nom(text));
        }
        field = c == '\t' ? field + 1 : 0;
    }
    // An unterminated last field is dropped with the rest of its record,
    // but a Series already started keeps what it had.
    if (double_encoded_sources(r.series))
        for (ListItem& it : r.series)
            if (it.sub.size() > 2)
                it.sub[2] = decoder_nom(it.sub[2]);
    // The size text was written in the language and number format of the
    // run that saved the list; its byte count is what the list keeps.
    for (ListItem& it : r.series)
        if (it.sub.size() > 1)
            it.octets = suppr_Mo_octets(it.sub[1]).value_or(-1);
    return r;
}

bool sauver_liste_bds(const QString& path, const StatusTexts& status, const QList<ListItem>& series)
{
    return write_file_atomically(path, build(status, series));
}

LoadResult charger_liste_fichier(const QString& path)
{
    LoadResult r;
    QFile f(path);
    QByteArray bytes;
    const BoundedRead read = read_bounded_file(f, kMaxFileBytes, bytes);
    if (read != BoundedRead::Read) {
        r.state = read == BoundedRead::TooLarge ? LoadState::TooLarge : LoadState::Missing;
        return r;
    }
    return parse(bytes);
}

} // namespace mxz::profile_list
