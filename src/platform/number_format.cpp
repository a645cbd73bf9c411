/*
 * Formats and reads the locale-dependent numbers the lists show: byte counts with thousands
 * separators, megabyte figures with two decimals, and typed integers and megabyte sizes.
 * ThousandsFormatter tests once whether the locale groups by threes with Western digits; if it
 * does, it builds the text itself, otherwise it defers to QLocale. The readers accept grouping
 * marks from any locale and return nullopt on stray characters or overflow.
 */
#include "platform/number_format.h"

#include <limits>

namespace mxz {


QString format_thousands(qint64 value, const QLocale& loc)
{
    return ThousandsFormatter(loc)(value);
}

ThousandsFormatter::ThousandsFormatter(const QLocale& loc) : loc_(loc)
{
    // Grouping is forced on even when the locale omits it.
    loc_.setNumberOptions(loc_.numberOptions() & ~QLocale::OmitGroupSeparator);
    separator_ = loc_.groupSeparator();
    const QString expected = loc_.negativeSign() + QStringLiteral("1") + separator_ +
                             QStringLiteral("234") + separator_ + QStringLiteral("567") + separator_ +
                             QStringLiteral("890");
    // The probe of -1234567890 checks the sign, grouping by threes and Western digits together;
    // any other grouping or digit set falls back to QLocale.
    by_threes_ = loc_.zeroDigit() == u"0" && loc_.toString(qint64(-1234567890)) == expected;
}

QString ThousandsFormatter::operator()(qint64 value) const
{
    if (!by_threes_)
        return loc_.toString(value);
    char digits[24];
    int n = 0;
    // Negated in unsigned arithmetic, so the minimum qint64 does not overflow.
    quint64 v = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    QString out;
    out.reserve(n + n / 3 * separator_.size() + 1);
    if (value < 0)
        out += loc_.negativeSign();
    for (int i = n - 1; i >= 0; --i) {
        out += QLatin1Char(digits[i]);
        // A separator goes before each group of three digits counted from the right: 1234567 gives
        // 1,234,567 with ",".
        if (i > 0 && i % 3 == 0)
            out += separator_;
    }
    return out;
}

QString format_two_decimals(double value, const QLocale& loc)
{
    QLocale l = loc;
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(value, 'f', 2);
}

QString format_mo(double megabytes, const QString& unit, const QLocale& loc)
{
    return format_two_decimals(megabytes, loc) + u' ' + unit;
}

QString texte_mo(qint64 octets, const QString& unit, const QLocale& loc)
{
    // A megabyte here is 1048576 bytes.
    return format_mo(double(octets) / 1048576.0, unit, loc);
}

namespace {

bool blank(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == u'\t';
}

// Characters that may separate groups of digits in any locale's numbers.
bool group_mark(QChar c)
{
    return blank(c) || c == u'.' || c == u',' || c == u'\'' || c == QChar(0x2019) ||
           c == QChar(0x066C);
}

bool decimal_mark(QChar c)
{
    return c == u'.' || c == u',' || c == QChar(0x066B);
}

} // namespace

std::optional<qint64> suppr_space_int(QStringView text, const QLocale& loc)
{
    const QString group = loc.groupSeparator();
    qint64 v = 0;
    bool digit_seen = false;
    for (QChar c : text) {
        const int d = c.digitValue();
        if (d >= 0) {
            // Rejects a digit that would overflow qint64.
            if (v > (std::numeric_limits<qint64>::max() - d) / 10)
                return std::nullopt;
            v = v * 10 + d;
            digit_seen = true;
        } else if (!group_mark(c) && !(group.size() == 1 && c == group[0])) {
            return std::nullopt;
        }
    }
    if (!digit_seen)
        return std::nullopt;
    return v;
}

namespace {

struct Megabytes
{
    qint64 whole = 0;
    qint64 fraction = 0; // fraction / scale megabytes
    qint64 scale = 1;
};

std::optional<Megabytes> read_megabytes(QStringView text)
{
    QStringView t = text;
    while (!t.isEmpty() && blank(t.back()))
        t.chop(1);
    // Finds where the last blank-separated word, the unit, starts; that word is dropped.
    qsizetype end = t.size();
    while (end > 0 && !blank(t[end - 1]))
        --end;
    if (end == 0)
        return Megabytes{}; // no blank: a bare number without its unit counts as nothing
    const QStringView number = t.left(end);

    // The decimal mark: the last '.' or ',' unless exactly three digits
    // follow it (then it groups thousands).
    qsizetype mark = -1;
    int after = 0;
    for (qsizetype i = number.size(); i-- > 0;) {
        const QChar c = number[i];
        if (c.digitValue() >= 0) {
            ++after;
        } else if (decimal_mark(c)) {
            mark = i;
            break;
        } else if (!blank(c)) {
            break; // an apostrophe or anything else: no decimals
        }
    }
    // "1.234 Mo" reads as 1234 megabytes, while "1.5 Mo" reads as 1.5.
    if (mark >= 0 && after == 3)
        mark = -1;
    if (mark >= 0) {
        // Only digits may follow the decimal mark.
        for (qsizetype i = mark + 1; i < number.size(); ++i)
            if (number[i].digitValue() < 0 && !blank(number[i]))
                return std::nullopt;
    }

    qint64 whole = 0;
    qint64 fraction = 0;
    qint64 scale = 1;
    bool digit_seen = false;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const QChar c = number[i];
        const int d = c.digitValue();
        if (d >= 0) {
            digit_seen = true;
            if (mark >= 0 && i > mark) {
                // Digits past the ninth decimal are dropped, which keeps fraction times 1048576
                // within qint64.
                if (scale < 1000000000LL) {
                    fraction = fraction * 10 + d;
                    scale *= 10;
                }
            } else {
                // Room for the megabytes in bytes and a rounded fraction.
                if (whole > (std::numeric_limits<qint64>::max() / 1048576 - 1 - d) / 10)
                    return std::nullopt;
                whole = whole * 10 + d;
            }
        } else if (i != mark && !group_mark(c)) {
            return std::nullopt;
        }
    }
    if (!digit_seen)
        return std::nullopt;
    return Megabytes{whole, fraction, scale};
}

} // namespace

std::optional<qint64> suppr_Mo_octets(QStringView text)
{
    // For "1,5 Mo": whole 1, fraction 5, scale 10, giving 1048576 + (5242880 + 5) / 10 = 1572864
    // bytes.
    const std::optional<Megabytes> m = read_megabytes(text);
    if (!m)
        return std::nullopt;
    // Rounded to the nearest byte, in integers.
    return m->whole * 1048576 + (m->fraction * 1048576 + m->scale / 2) / m->scale;
}

std::optional<double> suppr_Mo_int(QStringView text, const QLocale&)
{
    // Reads the same text as suppr_Mo_octets whatever the locale, without rounding to bytes.
    const std::optional<Megabytes> m = read_megabytes(text);
    if (!m)
        return std::nullopt;
    return double(m->whole) + double(m->fraction) / double(m->scale);
}

} // namespace mxz
