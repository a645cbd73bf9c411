#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace mxz {

// The catalogue of one recorded CD: for each Series its name, a TAB, its
// album records separated by "<" and the last one followed by "/"; a record
// is cover copy name "*" size text "*" locator.  No line breaks.
//
// Names and locators are written encoded (encoder_nom), so none of the
// separators can occur inside a field; a "/" in a Series name is written
// "%2F", and in the locator every "/" is written "\" (an encoded name holds
// no raw "\"), so that "/" keeps its role as the end of a Series.  In memory, records hold the locator as the album
// list does, with "/".
namespace cd_catalogue {

constexpr qint64 kMaxFileBytes = 500000;     // a file this large is not read
constexpr qsizetype kMaxTokenBytes = 100000; // a token this long ends the reading

struct Series
{
    QString name;    // decoded
    QString records; // in-memory records joined by "<"
};

struct Record
{
    QString cover;   // file name of the cover copy in the CD's image folder
    QString size;    // as the album list shows it
    QString locator; // encoded, as sub-item 1 of a plain album item
};

enum class LoadState
{
    Loaded = -1,
    TooLarge = 0, // 500 000 bytes or more: nothing read
    Missing = 1,  // missing or unreadable
};

struct LoadResult
{
    LoadState state = LoadState::Loaded;
    bool invalid = false; // a token reached 100 000 bytes: reading stopped there
    QList<Series> series; // in file order
};

// Bytes after the last "/" are ignored: a Series name without its closing
// records (a truncated file) is dropped.
LoadResult parse(const QByteArray& bytes);
LoadResult charger(const QString& path);

QByteArray build(const QList<Series>& series);
// Replaces the file in one step (written beside it, then renamed over it):
// a failed or interrupted write leaves the previous catalogue whole.
bool ecrire(const QString& path, const QList<Series>& series);

// The records of a "<"-joined text.  A record that does not hold exactly
// three "*"-separated fields, or whose locator is empty, is skipped.
QList<Record> records(QStringView joined);
QString record_text(const Record& r);

} // namespace cd_catalogue
} // namespace mxz
