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

// Reads a byte count written with group separators ("1 234 567"); the
// separators U+00A0, U+202F and the locale's own are dropped first.  Empty
// when what remains is not an integer.
std::optional<qint64> suppr_space_int(QStringView text, const QLocale& loc = QLocale::system());

// Reads the number before the first blank of a size text ("1 234,56 Mo"),
// after dropping the group separators.  A text without a blank gives 0;
// empty when the number does not parse.
std::optional<double> suppr_Mo_int(QStringView text, const QLocale& loc = QLocale::system());

} // namespace mxz
