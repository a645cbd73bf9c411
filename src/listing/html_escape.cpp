/*
 * Escapes names for the HTML listing after display_name(); the QString overloads return the text
 * itself when no character would change.
 */
#include "listing/html_escape.h"

#include "platform/fs_path.h"

using namespace Qt::StringLiterals;

namespace mxz {

QString html_escape(QStringView text)
{
    const QString shown = display_name(text);
    QString out;
    out.reserve(shown.size() + 16);
    for (QChar c : shown) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;"_s;
            break;
        case u'<':
            out += u"&lt;"_s;
            break;
        case u'>':
            out += u"&gt;"_s;
            break;
        case u'"':
            out += u"&quot;"_s;
            break;
        case u'\'':
            out += u"&#39;"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

bool plain(const QString& text, bool html)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // A surrogate sends the text through display_name(); in HTML mode, so does any of the five
        // escaped characters.
        if (QChar::isSurrogate(u))
            return false;
        if (html && (u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\''))
            return false;
    }
    return true;
}

} // namespace

QString html_escape(const QString& text)
{
    return plain(text, true) ? text : html_escape(QStringView(text));
}

QString nom_texte(const QString& name)
{
    return plain(name, false) ? name : display_name(name);
}

QString html_url_part(QStringView name)
{
    // The file system's bytes, so that a name that is not UTF-8 still
    // resolves to its file.
    return html_escape(QString::fromLatin1(path_to_fs(name).toPercentEncoding("-._~()!$,;=+@")));
}

} // namespace mxz
