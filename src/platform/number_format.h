#pragma once
#include <QLocale>
#include <QString>

#include <optional>

namespace mxz {

// Numbers shown to the user follow the user's locale (LC_ALL / LANG).
// The locale is passed in so that tests and the tool can pin one.

// 1234567 -> "1 234 567" (with the locale's group separator).
QString format_thousands(qint64 value, const QLocale& loc = QLocale::system());
// Two decimals with group separators: 1234.5 -> "1 234,50".
QString format_two_decimals(double value, const QLocale& loc = QLocale::system());
// Megabytes of 2^20 bytes, two decimals, a blank and the unit: "1 234,56 Mo".
QString format_mo(double megabytes, const QString& unit, const QLocale& loc = QLocale::system());

// Formats many counts in one locale: the locale is asked once for its
// separator, and counts are grouped by threes (locales with other groupings
// go through the locale for every count).
class ThousandsFormatter
{
public:
    explicit ThousandsFormatter(const QLocale& loc = QLocale::system());
    QString operator()(qint64 value) const;

private:
    QLocale loc_;
    QString separator_;
    bool by_threes_ = false;
};

// A byte count shown in megabytes: format_mo of octets / 2^20.
QString texte_mo(qint64 octets, const QString& unit, const QLocale& loc = QLocale::system());

// Reads a byte count written with group separators ("1 234 567",
// "1,234,567", "1.234.567", "1'234'567"): blanks (U+0020, U+00A0, U+202F),
// '.', ',', apostrophes and the locale's own group separator are dropped,
// whatever locale wrote the text.  Empty when what remains is not an integer.
std::optional<qint64> suppr_space_int(QStringView text, const QLocale& loc = QLocale::system());

// Reads a megabyte size text as a byte count, whatever language wrote its
// unit and whatever locale wrote its separators: "12,34 Mo", "12.34 MB",
// "1 234,56 Mo", "1,234.56 MB" and "1.234,56 Mo" all read.  The unit is what
// follows the last blank; the number before it may hold blanks (U+0020,
// U+00A0, U+202F), apostrophes, '.' and ','.  The decimal mark is decided
// from the text alone: the last '.' or ',' is the decimal mark unless
// exactly three digits follow it, in which case it and every other mark are
// group separators ("1,234 MB" is 1234 megabytes; the sizes this program
// writes always carry two decimals).  A text without a blank (no unit) gives
// 0; empty when the number does not parse.  Megabytes are of 2^20 bytes,
// rounded to the nearest byte.
std::optional<qint64> suppr_Mo_octets(QStringView text);

// The same reading in megabytes.  The locale is no longer needed to read a
// size (the text decides its own separators); it stays for callers.
std::optional<double> suppr_Mo_int(QStringView text, const QLocale& loc = QLocale::system());

} // namespace mxz
