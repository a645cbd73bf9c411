#pragma once
#include <QLocale>
#include <QString>

namespace mxz {

// Sizes of listing lines in megabytes of 2^20 bytes, two decimals with the
// locale's group separator, as format_two_decimals writes them, for many
// values: whole byte counts are rounded in integers (a value exactly
// halfway between two hundredths, and any other, goes through the locale).
class FormatMo
{
public:
    explicit FormatMo(const QLocale& loc);
    QString operator()(double bytes) const;
    QString slow(double bytes) const;

private:
    QLocale loc_;
    QString group_;
    QString decimal_;
    bool fast_ = false;
};

} // namespace mxz
