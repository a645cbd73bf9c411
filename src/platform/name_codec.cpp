#include "platform/name_codec.h"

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

} // namespace

bool nom_sans_reserve(QStringView name)
{
    for (QChar c : name)
        if (reserved(c))
            return false;
    return true;
}

QString encoder_nom(QStringView name)
{
    if (nom_sans_reserve(name))
        return name.toString();
    static const char kHex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(name.size() + 8);
    for (QChar c : name) {
        if (reserved(c)) {
            const unsigned v = c.unicode();
            out += u'%';
            out += QChar(kHex[v >> 4]);
            out += QChar(kHex[v & 15]);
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
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size()) {
            const int hi = hex_value(text[i + 1]);
            const int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += QChar(char16_t(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace mxz
