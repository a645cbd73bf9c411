#pragma once
#include "cdarchive/archive_folder.h"
#include "cdarchive/cd_catalogue_file.h"
#include "platform/list_model.h"

#include <QLocale>
#include <QStringList>

#include <functional>
#include <utility>

namespace mxz {

// The recorded CDs as the main lists show them.  One catalogue is loaded at
// a time (series_bdlst / albums_bdlst: item 0 the file name, then one item
// per Series, item i of one list belonging to item i of the other); its
// Series merge into the Series list, and the Albums of one of its Series
// become album items whose locator starts with "*".
class CdCatalogues
{
public:
    CdCatalogues(ArchiveFolder folder, QString unit_mo, const QLocale& loc = QLocale::system());

    const ArchiveFolder& folder() const { return folder_; }

    // The unit written after merged sizes; it follows the interface language.
    void set_unit_mo(QString unit_mo) { unit_mo_ = std::move(unit_mo); }

    QStringList series_bdlst;
    QStringList albums_bdlst;

    // Outcome of the loads since the last reset: -1 all read, 0 one was too
    // large, 1 one could not be read; and whether one held a token too long.
    int etat_liste = -1;
    bool invalide = false;
    void reset_etat()
    {
        etat_liste = -1;
        invalide = false;
    }

    // Loads a catalogue by file name ("MonCd.bdlst").  The lists are cleared
    // first; they hold the file name alone when nothing could be read.
    void Charger_bdlst_tstringlist(const QString& name);

    // The album items of Series `serie` (exact name) in catalogue `name`,
    // in file order; the catalogue is loaded unless it already is.
    QList<ListItem> ScanAlbumsBdlst(const QString& name, const QString& serie);

    // Merges the loaded catalogue's Series into `series` (Series list items),
    // ignoring case when matching names.  Returns the size of series_bdlst.
    int Implementer_series_bdlst(QList<ListItem>& series);

    // Loads every catalogue of the folder in turn and merges its Series into
    // the list model (sorted once at the end).  `progress` is called before
    // each catalogue.
    void maj_fichiers_bdlst(SortedListModel& series, const std::function<void()>& progress = {});

    int count_album_bdlst(int i) const;
    double total_size_bdlst(int i) const; // in Mo of 2^20 bytes

    // The album item of one record of CD `cd`.
    static ListItem album_item(const cd_catalogue::Record& r, const QString& cd);

    // Bytes of a recorded size text: its digits, whatever separators the
    // locale that recorded it put between them.
    static qint64 octets(QStringView size);

private:
    int Implementer_series_bdlst(QList<ListItem>& series, QHash<QString, int>& by_folded_caption);

    ArchiveFolder folder_;
    QString unit_mo_;
    QLocale loc_;
};

} // namespace mxz
