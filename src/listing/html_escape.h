#pragma once
#include <QString>

namespace mxz {

// A name written into an HTML listing, as text and never as markup: "&",
// "<", ">", '"' and "'" become character references.  Bytes of a name that
// are not UTF-8 show as U+FFFD.
QString html_escape(QStringView text);

// A file or folder name inside a relative link ("sauv/<cd>/<cover>"): what a
// link would read as a separator or a query ("%", "#", "?", blanks ...) is
// percent-encoded, then the result is escaped as above.
QString html_url_part(QStringView name);

} // namespace mxz
