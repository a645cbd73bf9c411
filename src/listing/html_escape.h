#pragma once
#include <QString>

namespace mxz {

// A name written into an HTML listing, as text and never as markup: "&",
// "<", ">", '"' and "'" become character references.  Bytes of a name that
// are not UTF-8 show as U+FFFD.
QString html_escape(QStringView text);
// The same, sharing the text when there is nothing to escape.
QString html_escape(const QString& text);

// A name as a text listing shows it: the text itself unless it holds bytes
// that are not UTF-8 (shown as U+FFFD).
QString nom_texte(const QString& name);

// A file or folder name inside a relative link ("sauv/<cd>/<cover>"): what a
// link would read as a separator or a query ("%", "#", "?", blanks ...) is
// percent-encoded, then the result is escaped as above.
QString html_url_part(QStringView name);

} // namespace mxz
