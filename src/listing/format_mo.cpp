/*
 * Formats byte counts as megabytes with two decimals. The constructor probes the locale with a
 * sample number, and only when the output matches plain grouped ASCII digits does operator() take
 * its integer road; every other value goes to slow().
 */
#include "listing/format_mo.h"

#include <cmath>

namespace mxz {

FormatMo::FormatMo(const QLocale& loc) : loc_(loc)
{
    loc_.setNumberOptions(loc_.numberOptions() & ~QLocale::OmitGroupSeparator);
    group_ = loc_.groupSeparator();
    decimal_ = loc_.decimalPoint();
    // Only locales that write plain digits grouped by threes take the
    // integer road.
    const QString expected = QStringLiteral("1") + group_ + QStringLiteral("234") + group_ +
                             QStringLiteral("567") + decimal_ + QStringLiteral("89");
    fast_ = loc_.zeroDigit() == u"0" && loc_.toString(1234567.89, 'f', 2) == expected;
}

QString FormatMo::slow(double bytes) const
{
    return loc_.toString(bytes / 1048576.0, 'f', 2);
}

QString FormatMo::operator()(double bytes) const
{
    constexpr double kMax = 9.0e13; // bytes * 100 stays far below 2^63
    if (!fast_ || !(bytes >= 0) || bytes > kMax || std::floor(bytes) != bytes)
        return slow(bytes);
    // Cents are bytes * 100 / 2^20, rounded on the low 20 bits. 1048576 bytes give 104857600,
    // which shifts to 100 cents with a remainder of 0, so the result is "1.00".
    const qint64 scaled = qint64(bytes) * 100;
    const qint64 rest = scaled & ((qint64(1) << 20) - 1);
    if (rest == (qint64(1) << 19))
        return slow(bytes); // a tie: the locale's rounding decides
    qint64 cents = (scaled >> 20) + (rest > (qint64(1) << 19) ? 1 : 0);
    char16_t buf[40];
    int n = 0;
    const int c = int(cents % 100);
    qint64 units = cents / 100;
    // Digits are written backwards, the separators reversed too, and then flipped into the output.
    buf[n++] = char16_t(u'0' + c % 10);
    buf[n++] = char16_t(u'0' + c / 10);
    for (qsizetype k = decimal_.size() - 1; k >= 0; --k)
        buf[n++] = decimal_[k].unicode();
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0)
            for (qsizetype k = group_.size() - 1; k >= 0; --k)
                buf[n++] = group_[k].unicode();
        buf[n++] = char16_t(u'0' + units % 10);
        units /= 10;
        ++digits;
    } while (units > 0);
    QString out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        out[i] = QChar(buf[n - 1 - i]);
    return out;
}

} // namespace mxz
