#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace mxz {

// Writes the files of one extraction below a destination folder, one entry
// at a time, for every archive engine:
//
//     EntryWriter out(destination);
//     out.begin("T1/01.jpg", declared_size);
//     out.write(chunk, n); ...             (as the data is decoded)
//     out.commit();                        (or out.abandon() when decoding fails)
//
// What it guarantees:
//   - nothing is written outside the destination: names lose their root,
//     drive prefix, "." and ".." steps, and every folder on the way is
//     created and opened relative to the one above it without following
//     links, so a link already lying in the destination is never a way out;
//   - an entry becomes visible under its name only once its data was read
//     and written whole (it is written under a temporary name until then):
//     a damaged entry leaves no file, not even a half page;
//   - never more bytes than an entry declares, and no fewer: such an entry
//     is dropped;
//   - the disk is never filled: the declared size must fit with a reserve
//     left free before anything is written, the room is checked again as
//     data of unknown length grows, and every write is checked.  Once the
//     disk is found full, `disk_full()` stays true and further entries are
//     refused, so the caller stops.
class EntryWriter
{
public:
    enum class Failure
    {
        None,
        UnsafePath,   // nothing left of the name, or a link or file on the way
        CannotCreate, // a folder or the file could not be created
        WriteFailed,  // writing or closing failed
        DiskFull,     // no room left (with the reserve kept free)
        TooLarge,     // more data than the entry declares
        OverLimit,    // longer than the entry limit
        Truncated,    // less data than the entry declares
        Stopped,      // the extraction was told to stop
    };

    // Creates the destination when missing and holds it open.
    explicit EntryWriter(const QString& destination);
    ~EntryWriter(); // abandons an entry still open
    EntryWriter(const EntryWriter&) = delete;
    EntryWriter& operator=(const EntryWriter&) = delete;

    // False when the destination could not be created or opened.
    bool is_open() const { return root_fd_ >= 0; }

    // Entries longer than `bytes` are refused (OverLimit): one that declares
    // more is not begun, one of unknown length is dropped as its data
    // passes the limit.  < 0: no limit (the default).
    void set_entry_limit(std::int64_t bytes) { limit_ = bytes; }

    // A folder entry ("/" separated, made safe as above).
    bool make_folder(const QString& relative);

    // Starts a file entry; `declared_size` < 0 when the archive does not
    // say.  A file begun and neither committed nor abandoned is abandoned
    // by the next begin.
    bool begin(const QString& relative, std::int64_t declared_size);
    bool write(const void* data, std::size_t size);
    // Puts the file in place under its name; false (and no file) when the
    // data fell short of the declared size or could not be written.
    bool commit();
    // Drops the file begun, leaving nothing on disk.
    void abandon();

    // Why the last call failed.
    Failure failure() const { return failure_; }
    QString error_string() const { return error_; }
    bool disk_full() const { return disk_full_; }

    // The part of an entry name that is written below the destination:
    // "/" separated (backslashes count as separators), without empty, "."
    // and ".." components or a leading drive prefix.  Empty when nothing
    // is left.
    static QString safe_relative_path(const QString& name);

private:
    bool fail(Failure why, const QString& message);
    // Drops any entry under way and returns the safe form of `relative`, ""
    // after `fail`.
    QString start(const QString& relative);
    int open_parent(const QString& relative_folder);
    bool room_for(std::int64_t bytes);

    QString destination_;
    int root_fd_ = -1;
    // The folder of the last file, kept open: entries of one folder follow
    // each other.
    int parent_fd_ = -1;
    QString parent_;
    int file_fd_ = -1;
    int file_dir_ = -1; // root_fd_ or parent_fd_, not owned
    QByteArray temp_name_;
    QByteArray final_name_;
    QString entry_;
    QString rel_; // safe path of the file begun, below the destination
    std::int64_t declared_ = -1;
    std::int64_t limit_ = -1;
    std::int64_t written_ = 0;
    std::int64_t next_check_ = 0;
    unsigned temp_counter_ = 0;
    Failure failure_ = Failure::None;
    QString error_;
    bool disk_full_ = false;
};

} // namespace mxz
