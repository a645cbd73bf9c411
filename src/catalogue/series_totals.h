#pragma once
#include "i18n/message_table.h"
#include "platform/list_model.h"

#include <QLocale>

namespace mxz {

// The status-bar totals over the Series list.
struct SeriesTotals
{
    QString panel0;         // "Taille totale : 1 234 Mega Octets"
    QString panel1;         // "12 séries d'albums", "1 série d'albums" or empty
    QString panel2;         // "Nombre d'albums : 1 234"
    QString series_count;   // the count with group separators (for listings)
    QString total_size;     // "1 234 Mega Octets" (for listings)
    double megabytes = 0;
    qint64 albums = 0;
};

// Sums every Series' size text and album count; a text that does not parse
// ends the summing there.
SeriesTotals maj_taille_nb_total(const QList<ListItem>& series, const MessageTable& msg,
                                 const QLocale& loc = QLocale::system());

// Image index of a Series from its sources: 0 folders only, 2 CD catalogues
// only, 1 both.
int SetSeriesIcon(QStringView sources);

} // namespace mxz
