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

QString html_url_part(QStringView name)
{
    // The file system's bytes, so that a name that is not UTF-8 still
    // resolves to its file.
    return html_escape(QString::fromLatin1(path_to_fs(name).toPercentEncoding("-._~()!$,;=+@")));
}

} // namespace mxz
