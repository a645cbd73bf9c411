#include "catalogue/profile_list_file.h"

#include "platform/atomic_file.h"
#include "platform/name_codec.h"
#include "platform/regular_file.h"

#include <QFile>

namespace mxz::profile_list {

namespace {

// Fields are written encoded, so a name holding TAB or "*" cannot break the
// record structure.
void append_field(QByteArray& out, const QString& text)
{
    out += encoder_nom(text).toUtf8();
}

// Fields are UTF-8; a list written by an older single-byte program reads as
// Latin-1 rather than turning into replacement characters.
QString field_text(const char* data, qsizetype n)
{
    const QByteArrayView bytes(data, n);
    QString s = QString::fromUtf8(bytes);
    if (s.contains(QChar::ReplacementCharacter))
        s = QString::fromLatin1(bytes);
    return bytes.contains('%') ? decoder_nom(s) : s;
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
        append_field(out, it.caption);
        for (int i = 0; i < 3; ++i) {
            out += '\t';
            append_field(out, it.sub_item(i));
        }
        out += '*';
    }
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
            return r;
        }
        const char c = p[i];
        if (c != '\t' && c != '*')
            continue;
        const QString text = field_text(p + start, i - start);
        start = i + 1;
        if (in_status) {
            if (c == '\t') {
                (field == 0 ? r.status.panel0 : r.status.panel1) = text;
                ++field;
            } else {
                r.status.panel2 = text;
                r.status_read = true;
                in_status = false;
                field = 0;
            }
            continue;
        }
        // A TAB after the first field of a record starts a Series; every
        // other field is a sub-item of the last Series started.
        if (field == 0 && c == '\t') {
            r.series.append(ListItem{text, {}, 0});
            current = &r.series.back();
            current->sub.reserve(3);
        } else if (current) {
            current->sub.append(text);
        }
        field = c == '\t' ? field + 1 : 0;
    }
    // An unterminated last field is dropped with the rest of its record,
    // but a Series already started keeps what it had.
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
    if (!open_regular_file(f)) {
        r.state = LoadState::Missing;
        return r;
    }
    if (f.size() >= kMaxFileBytes) {
        r.state = LoadState::TooLarge;
        return r;
    }
    const QByteArray bytes = f.read(kMaxFileBytes);
    if (f.error() != QFileDevice::NoError) {
        r.state = LoadState::Missing;
        return r;
    }
    return parse(bytes);
}

} // namespace mxz::profile_list
