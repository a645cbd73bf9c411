#include "platform/number_format.h"

namespace mxz {

namespace {

// Drops every group separator but a plain blank, which ends the number in
// the megabyte texts.
QString drop_group_separators(QStringView text, const QLocale& loc)
{
    const QString group = loc.groupSeparator();
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QChar(0x00A0) || c == QChar(0x202F))
            continue;
        if (group.size() == 1 && c == group[0] && c != u' ')
            continue;
        out += c;
    }
    return out;
}

} // namespace

QString format_thousands(qint64 value, const QLocale& loc)
{
    return ThousandsFormatter(loc)(value);
}

ThousandsFormatter::ThousandsFormatter(const QLocale& loc) : loc_(loc)
{
    loc_.setNumberOptions(loc_.numberOptions() & ~QLocale::OmitGroupSeparator);
    separator_ = loc_.groupSeparator();
    const QString expected = loc_.negativeSign() + QStringLiteral("1") + separator_ +
                             QStringLiteral("234") + separator_ + QStringLiteral("567") + separator_ +
                             QStringLiteral("890");
    by_threes_ = loc_.zeroDigit() == u"0" && loc_.toString(qint64(-1234567890)) == expected;
}

QString ThousandsFormatter::operator()(qint64 value) const
{
    if (!by_threes_)
        return loc_.toString(value);
    char digits[24];
    int n = 0;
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

std::optional<qint64> suppr_space_int(QStringView text, const QLocale& loc)
{
    const QString digits = drop_group_separators(text, loc);
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> suppr_Mo_int(QStringView text, const QLocale& loc)
{
    const QString t = drop_group_separators(text, loc);
    const qsizetype blank = t.indexOf(u' ');
    if (blank < 0)
        return 0.0;
    QLocale l = loc;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    bool ok = false;
    const double v = l.toDouble(QStringView(t).left(blank), &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace mxz
