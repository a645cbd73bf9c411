#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace mxz {

namespace ace {
class AceVolume;
class AceDecoder;
struct AceSegment;
} // namespace ace

// One entry of an ACE archive as listed.
struct AceEntry
{
    QString path; // as stored, with "/" between folders
    std::uint64_t size = 0;
    std::uint64_t packed_size = 0;
    bool is_folder = false;
    bool encrypted = false;
    std::uint32_t crc = 0;
    std::uint32_t dos_time = 0;
    std::uint32_t attributes = 0;
    int method = 0; // 0 stored, 1 LZ77 (1.0), 2 blocked (2.0)
};

enum class AceEntryStatus
{
    Encrypted,     // password-protected: never decrypted here
    CrcMismatch,   // decoded, but the checksum differs
    Damaged,       // the packed data cannot be decoded
    Unsupported,   // unknown method, or larger than the size limit
    MissingVolume, // continues in a volume that is not there
    UnsafeName,    // nothing left of the name once made safe, or a link on the way
    WriteFailed,   // the file or folder could not be created or written
    DiskFull,      // no room left on the disk: the extraction stopped there
};

struct AceEntryError
{
    int index = -1;
    QString path;
    AceEntryStatus status = AceEntryStatus::Damaged;
    QString message;
};

// Reader for ACE 1.0 and 2.0 archives, solid or not, single or in volumes
// (x.ace, x.c00, x.c01, ...).  Entries are listed in archive order and
// extracted under a destination folder with their folders kept; nothing is
// ever written outside it, and no link is created or followed.
//
// Extraction goes on past a failed entry and reports each failure; in a
// solid archive the entries before a selected one are decoded (and
// discarded) because later entries refer back to them.
class AceArchive
{
public:
    AceArchive();
    ~AceArchive();
    AceArchive(const AceArchive&) = delete;
    AceArchive& operator=(const AceArchive&) = delete;

    // Opens `path` and the volumes that follow it.  False when no archive
    // header is found; when a later header is damaged, the entries before it
    // stay listed, `is_damaged()` is true and `error_string()` says where.
    bool open(const QString& path);
    // The same for a single-volume archive held in memory.
    bool open_memory(const QByteArray& bytes);

    const std::vector<AceEntry>& entries() const { return entries_; }
    QString error_string() const { return error_; }
    bool is_damaged() const { return damaged_; }
    bool is_solid() const { return solid_; }
    bool is_multi_volume() const { return multi_volume_; }
    QStringList volume_paths() const;

    // Largest entry accepted for decoding (default 64 GiB).
    void set_size_limit(std::uint64_t bytes) { size_limit_ = bytes; }
    // Called between entries while extracting (lets a caller repaint).
    void set_heartbeat(std::function<void()> fn) { heartbeat_ = std::move(fn); }

    // True when every entry was extracted (and the archive is not damaged).
    bool extract_all(const QString& destination);
    // Extracts the entries whose paths are listed (compared without regard
    // to case, "\" and "/" alike).  An empty list selects nothing.
    bool extract(const QStringList& paths, const QString& destination);
    bool extract_indexes(const std::vector<int>& indexes, const QString& destination);

    // Decodes one entry into memory (at most `max_size` bytes).
    bool read_entry(int index, QByteArray& out, std::uint64_t max_size = 256u << 20);

    // Decodes every entry and checks its checksum, writing nothing.
    bool test_all();

    // Failures of the last extraction, read or test.
    const std::vector<AceEntryError>& entry_errors() const { return errors_; }
    // Files the last extraction put on disk.
    int files_written() const { return files_written_; }

private:
    struct Item;
    struct Target;

    void reset();
    bool parse_volume(int volume_index);
    bool find_start(const ace::AceVolume& v, std::int64_t& start);
    void add_file_header(const QByteArray& head, int volume_index, std::int64_t data_offset,
                         bool& stop);
    void finish_open();
    bool process(const std::vector<bool>& wanted, Target& target);
    void fail_entry(int index, AceEntryStatus status, const QString& message);

    std::vector<std::unique_ptr<ace::AceVolume>> volumes_;
    std::vector<Item> items_;
    std::vector<AceEntry> entries_;
    std::vector<AceEntryError> errors_;
    int files_written_ = 0;
    QString error_;
    bool damaged_ = false;
    bool solid_ = false;
    bool multi_volume_ = false;
    int last_volume_number_ = -1;
    std::uint64_t size_limit_ = std::uint64_t{64} << 30;
    std::function<void()> heartbeat_;
    // Kept from one pass to the next: its window is large.
    std::unique_ptr<ace::AceDecoder> decoder_;
};

} // namespace mxz
