/*
 * Builds the status-bar texts from the Series rows, summing sizes and album counts. It also picks
 * a Series' image index from its source list.
 */
#include "catalogue/series_totals.h"

#include "platform/joined_list.h"
#include "platform/number_format.h"

namespace mxz {

SeriesTotals maj_taille_nb_total(const QList<ListItem>& series, const MessageTable& msg,
                                 const QLocale& loc)
{
    SeriesTotals t;
    for (const ListItem& it : series) {
        // The byte count is used when it is known (0 or more); otherwise it is parsed from the
        // size text in sub-item 1.
        const std::optional<qint64> octets =
            it.octets >= 0 ? std::optional<qint64>(it.octets) : suppr_Mo_octets(it.sub_item(1));
        bool ok = false;
        const qint64 n = it.sub_item(0).toLongLong(&ok);
        // The first row that does not parse stops the sums, but the Series count below still
        // counts every row.
        if (!octets || !ok)
            break;
        // 1048576 bytes add exactly 1 to the megabytes.
        t.megabytes += double(*octets) / 1048576.0;
        t.albums += n;
    }
    const qint64 count = series.size();
    t.total_size = format_thousands(qRound64(t.megabytes), loc) + u' ' + msg.str_lg_mo;
    t.panel0 = msg.str_totale + u' ' + t.total_size;
    t.series_count = format_thousands(count, loc);
    // With no Series, panel1 stays empty.
    if (count >= 2)
        t.panel1 = t.series_count + u' ' + msg.str_series;
    else if (count == 1)
        t.panel1 = QStringLiteral("1 ") + msg.str_serie;
    t.panel2 = msg.str_albums + u' ' + format_thousands(t.albums, loc);
    return t;
}

int SetSeriesIcon(QStringView sources)
{
    bool cd = false, disk = false;
    for (const QString& piece : separer_liste(sources)) {
        if (piece.endsWith(u".bdlst"))
            cd = true;
        else
            disk = true;
    }
    // Pieces ending in ".bdlst" are CD catalogues. Empty sources give 0.
    return cd && disk ? 1 : cd ? 2 : 0;
}

} // namespace mxz
