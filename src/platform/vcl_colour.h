#pragma once
#include <QColor>
#include <QString>

#include <optional>

namespace mxz {

// Colours are stored as the classic identifiers ("clBlack", "clYellow", ...)
// or, when a colour has none, as "$" and eight hex digits 00BBGGRR.  A plain
// decimal number in the same BGR layout is read as well.
QString colour_to_text(const QColor& c);
std::optional<QColor> colour_from_text(QStringView text);

} // namespace mxz
