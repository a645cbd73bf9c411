/*
 * Escapes file names so they survive being joined into list texts and trimmed settings values, and
 * turns the escapes back into the file-system bytes of the name. Reserved characters and the
 * non-UTF-8 bytes held as escapes (fs_escaped_byte) become %XX wherever they occur. Blanks become
 * %XX of their UTF-8 bytes only at either end. Decoding gathers the plain text and the escaped
 * bytes into one byte array, then converts it once with path_from_fs.
 */
#include "platform/name_codec.h"

#include "platform/fs_path.h"

namespace mxz {

namespace {

bool reserved(QChar c)
{
    switch (c.unicode()) {
    case u'%': case u'?': case u'*': case u'<': case u'>':
    case u'|': case u'\\': case u'\t': case u'\r': case u'\n':
        return true;
    default:
        return false;
    }
}

int hex_value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The part of a name between its leading and trailing blanks: [begin, end).
struct Core
{
    qsizetype begin, end;
};

Core core_of(QStringView name)
{
    qsizetype b = 0, e = name.size();
    while (b < e && name[b].isSpace())
        ++b;
    while (e > b && name[e - 1].isSpace())
        --e;
    return {b, e};
}

void append_byte(QString& out, unsigned v)
{
    static const char kHex[] = "0123456789ABCDEF";
    out += u'%';
    // Only the low byte is written, which suffices because every reserved character is ASCII.
    out += QChar(kHex[(v >> 4) & 15]);
    out += QChar(kHex[v & 15]);
}

} // namespace

bool nom_sans_reserve(QStringView name)
{
    // An empty name needs no encoding.
    if (name.isEmpty())
        return true;
    // A blank at either end forces encoding, since settings files trim such blanks.
    if (name.front().isSpace() || name.back().isSpace())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (reserved(name[i]) || fs_escaped_byte(name, i) >= 0)
            return false;
    return true;
}

QString encoder_nom(QStringView name)
{
    if (nom_sans_reserve(name))
        return name.toString();
    const Core core = core_of(name);
    QString out;
    out.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A non-UTF-8 byte held as an escape is written as that raw byte.
        if (const int b = fs_escaped_byte(name, i); b >= 0) {
            append_byte(out, unsigned(b));
        } else if (reserved(c)) {
            append_byte(out, c.unicode());
        } else if (i < core.begin || i >= core.end) {
            // A trailing U+00A0, for example, becomes %C2%A0.
            for (const char byte : QString(c).toUtf8())
                append_byte(out, static_cast<unsigned char>(byte));
        } else {
            out += c;
        }
    }
    return out;
}

QString decoder_nom(QStringView text)
{
    if (!text.contains(u'%'))
        return text.toString();
    // Escapes stand for bytes, which may form one character together
    // (a non-ASCII blank) or stay a byte that is not UTF-8.
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it stays as literal text.
        if (text[i] != u'%' || i + 2 >= text.size())
            continue;
        const int hi = hex_value(text[i + 1]);
        const int lo = hex_value(text[i + 2]);
        if (hi < 0 || lo < 0)
            continue;
        // The text between escapes goes back to file-system bytes so that it joins the escaped
        // bytes.
        bytes += path_to_fs(text.mid(run, i - run));
        bytes += char(hi * 16 + lo);
        i += 2;
        run = i + 1;
    }
    bytes += path_to_fs(text.mid(run));
    return path_from_fs(bytes);
}

} // namespace mxz
