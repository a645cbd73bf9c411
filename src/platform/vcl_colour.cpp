/*
 * Converts colours to and from text. colour_to_text packs a QColor into a 00BBGGRR value and
 * prefers a name from kNames, else writes hex. colour_from_text tries every name ignoring case,
 * then reads a '$'-prefixed hex number or a decimal one, keeping the low 24 bits.
 */
#include "platform/vcl_colour.h"

namespace mxz {

namespace {

struct Named
{
    const char16_t* name;
    quint32 bgr;
};

constexpr Named kNames[] = {
    {u"clBlack", 0x000000},    {u"clMaroon", 0x000080},     {u"clGreen", 0x008000},
    {u"clOlive", 0x008080},    {u"clNavy", 0x800000},       {u"clPurple", 0x800080},
    {u"clTeal", 0x808000},     {u"clGray", 0x808080},       {u"clSilver", 0xC0C0C0},
    {u"clRed", 0x0000FF},      {u"clLime", 0x00FF00},       {u"clYellow", 0x00FFFF},
    {u"clBlue", 0xFF0000},     {u"clFuchsia", 0xFF00FF},    {u"clAqua", 0xFFFF00},
    {u"clWhite", 0xFFFFFF},    {u"clMoneyGreen", 0xC0DCC0}, {u"clSkyBlue", 0xF0CAA6},
    {u"clCream", 0xF0FBFF},    {u"clMedGray", 0xA4A0A0},
};

// Red goes in the low byte, so QColor(255, 128, 0) gives 0x0080FF. Alpha is dropped.
quint32 to_bgr(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QColor from_bgr(quint32 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

QString colour_to_text(const QColor& c)
{
    const quint32 bgr = to_bgr(c);
    for (const Named& n : kNames)
        if (n.bgr == bgr)
            return QString::fromUtf16(n.name);
    // QColor(1, 2, 3) has no name and gives "$00030201". toUpper changes only the hex letters.
    return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> colour_from_text(QStringView text)
{
    text = text.trimmed();
    for (const Named& n : kNames)
        if (text.compare(QStringView(n.name), Qt::CaseInsensitive) == 0)
            return from_bgr(n.bgr);
    bool ok = false;
    qlonglong v = 0;
    if (text.startsWith(u'$'))
        v = text.mid(1).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    // Only 0 to 0xFFFFFFFF is kept. Negative or larger values, or text that is not a number, give
    // empty.
    if (!ok || v < 0 || v > 0xFFFFFFFFLL)
        return std::nullopt;
    // The top byte selects system palettes in the original scheme; only plain
    // RGB values are meaningful here.
    return from_bgr(quint32(v) & 0xFFFFFF);
}

} // namespace mxz
