/*
 * Reads the block headers of an ACE archive, across its numbered volumes when it has them, into
 * two parallel lists. entries_ holds what callers see, and items_ holds where each entry's packed
 * bytes lie. open or open_memory must run first. Every extract, read_entry and test_all call then
 * goes through process, which walks the entries in order through one shared decoder and sends each
 * decoded entry to disk, to memory, or nowhere. A damaged header stops the walk but keeps the
 * entries read before it, and marks damaged_. Errors for single entries are collected in errors_.
 */
#include "album/ace/ace_archive.h"

#include "album/ace/ace_crc.h"
#include "album/ace/ace_decoder.h"
#include "album/ace/ace_input.h"
#include "album/ace/ace_volume.h"
#include "album/entry_writer.h"
#include "platform/text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace mxz {

using ace::AceDecoder;
using ace::AceSegment;
using ace::AceVolume;

namespace {

// Block layout (all little-endian): CRC16 of the block, size of the block
// after these four bytes, then type (0 archive, 1 file, 2 recovery; 3 and
// up are later variants), flags, and the type's fields.  Flag bit 0 means an
// extra data area (its size in the fields) follows the block.
constexpr int kTypeMain = 0;
constexpr int kTypeFile = 1;
constexpr int kTypeFile64 = 3;

// Flag bits of the block header. Bit 2 turns every size field of the block into 64 bits.
constexpr unsigned kFlagAddSize = 1u << 0;
constexpr unsigned kFlag64Bit = 1u << 2;
// These flags come from the main header: the archive spans volumes, or its entries share one
// decoder state.
constexpr unsigned kMainMultiVolume = 1u << 11;
constexpr unsigned kMainSolid = 1u << 15;
// These flags come from a file header: the entry's data started in the previous volume, goes on in
// the next one, or is encrypted.
constexpr unsigned kFileContinuedFromPrevious = 1u << 12;
constexpr unsigned kFileContinuesInNext = 1u << 13;
constexpr unsigned kFilePassword = 1u << 14;
// Entries with this attribute bit are folders and carry no data to decode.
constexpr std::uint32_t kAttrDirectory = 0x10;

constexpr std::int64_t kSearchSpan = 512 * 1024; // self-extracting stubs precede the archive
// The most volumes open will chain together.
constexpr int kMaxVolumes = 1000;
// In a main header, the signature sits at bytes 3 to 9, right after the type and the flags.
const QByteArray kSignature("**ACE**");

// These helpers do no bounds checks. Each caller in this file checks the header's length before
// reading.
std::uint16_t u16(const QByteArray& b, int at)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) |
                                      (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

std::uint32_t u32(const QByteArray& b, int at)
{
    return static_cast<std::uint32_t>(u16(b, at)) |
           (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

std::uint64_t u64(const QByteArray& b, int at)
{
    return static_cast<std::uint64_t>(u32(b, at)) |
           (static_cast<std::uint64_t>(u32(b, at + 4)) << 32);
}

// Reads one block at `offset`: its bytes from the type on, checked against
// the stored CRC.
bool read_block(const AceVolume& v, std::int64_t offset, QByteArray& head)
{
    // The size in the prefix counts the bytes after the first four. For example, size 30 means 30
    // bytes are read from offset+4, and the next block starts at offset+34. A size below 3 leaves
    // no room for the type and the flags.
    unsigned char prefix[4];
    if (v.read_at(offset, prefix, 4) != 4)
        return false;
    const int size = prefix[2] | (prefix[3] << 8);
    if (size < 3)
        return false;
    head.resize(size);
    if (v.read_at(offset + 4, head.data(), size) != size)
        return false;
    const std::uint16_t crc = static_cast<std::uint16_t>(prefix[0] | (prefix[1] << 8));
    return ace::header_crc(head.constData(), static_cast<std::size_t>(size)) == crc;
}

// Names are stored in the creating system's code page; older archives come
// from DOS/Windows (OEM, here code page 437), newer tools may write UTF-8.
QString decode_name(QByteArray raw)
{
    // The name ends at the first NUL. Backslashes become slashes, so extract can compare paths
    // using '/' only.
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    QString name = decode_text_or_437(raw);
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// Builds the next volume's name. For example, "album.cba" and "album.ace" both give "album.c00",
// "album.c00" gives "album.c01", and "album.c99" gives "album.c100". A suffix that starts with c
// but has no number after it counts as the first volume.
QString next_volume_name(const QString& path, bool upper)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix();
    const QString base = path.left(path.size() - suffix.size()); // ends with '.'
    int number = 0;
    if (suffix.size() >= 3 && suffix[0].toLower() == QLatin1Char('c')) {
        bool ok = false;
        const int n = suffix.mid(1).toInt(&ok);
        if (ok)
            number = n + 1;
    }
    return base + (upper ? QLatin1Char('C') : QLatin1Char('c')) +
           QString::number(number).rightJustified(2, QLatin1Char('0'));
}

} // namespace

// An Item is kept for each entry, at the same index as in entries_. An entry spread over several
// volumes has one segment per volume.
struct AceArchive::Item
{
    std::vector<AceSegment> segments;
    std::uint16_t flags = 0;
    // The value ranges from 10 to 25.
    int dictionary_bits = 10; // from the low 4 bits of the method parameter, plus 10
    bool continues = false;   // the last segment says a next volume holds more
};

AceArchive::AceArchive() = default;
AceArchive::~AceArchive() = default;

QStringList AceArchive::volume_paths() const
{
    QStringList out;
    for (const auto& v : volumes_)
        out << v->path();
    return out;
}

// First tries a main header at offset 0. Otherwise it searches the first 512 KiB of the file,
// which covers archives with a program stub in front of them.
bool AceArchive::find_start(const AceVolume& v, std::int64_t& start)
{
    QByteArray head;
    if (read_block(v, 0, head) && head.size() >= 10 && head.mid(3, 7) == kSignature) {
        start = 0;
        return true;
    }
    const std::int64_t span = std::min(v.size(), kSearchSpan);
    QByteArray lead(static_cast<int>(span), '\0');
    if (v.read_at(0, lead.data(), span) != span)
        return false;
    // A hit is taken to start 7 bytes before the signature (four prefix bytes, the type and the
    // flags). For example, a signature at 1007 means a block at 1000. A hit counts only if its CRC
    // checks out and its type is main.
    for (int at = lead.indexOf(kSignature, 7); at >= 7; at = lead.indexOf(kSignature, at + 1)) {
        if (read_block(v, at - 7, head) && head.size() >= 10 && head[0] == kTypeMain) {
            start = at - 7;
            return true;
        }
    }
    return false;
}

// Records one file block. It either starts a new entry or appends a segment to the previous
// volume's last entry. Setting stop tells parse_volume to stop walking this volume.
void AceArchive::add_file_header(const QByteArray& head, int volume_index, std::int64_t data_offset,
                                 bool& stop)
{
    const unsigned flags = u16(head, 1);
    const bool wide = (flags & kFlag64Bit) != 0;
    // The fields start after the type, the flags and the two sizes. That is 3+4+4 = 11 bytes, or
    // 3+8+8 = 19 bytes when the sizes are 64-bit.
    const int at = wide ? 19 : 11; // past the two sizes
    // The sizes are read even when the flag announcing them is missing: the
    // technote makes them part of every file block, and old tools agreed.
    if (head.size() < at + 20 || (wide != (static_cast<std::uint8_t>(head[0]) == kTypeFile64))) {
        damaged_ = true;
        error_ = QStringLiteral("malformed entry header in %1").arg(volumes_[volume_index]->path());
        stop = true;
        return;
    }
    const std::uint64_t packed = wide ? u64(head, 3) : u32(head, 3);
    const std::uint64_t size = wide ? u64(head, 11) : u32(head, 7);
    const int name_size = u16(head, at + 18);
    // For example, a 32-bit header with a 5-byte name needs at least 11+20+5 = 36 bytes.
    if (head.size() < at + 20 + name_size) {
        damaged_ = true;
        error_ = QStringLiteral("malformed entry header in %1").arg(volumes_[volume_index]->path());
        stop = true;
        return;
    }
    const AceVolume* vol = volumes_[volume_index].get();
    // A segment cannot reach past its volume; what is missing shows as
    // damaged data when the entry is decoded.
    std::int64_t seg_len = static_cast<std::int64_t>(
        std::min<std::uint64_t>(packed, static_cast<std::uint64_t>(vol->size() - data_offset)));
    // The truncated entry is still recorded, with the shorter segment. Setting stop only ends the
    // walk of this volume.
    if (static_cast<std::uint64_t>(seg_len) < packed) {
        damaged_ = true;
        error_ = QStringLiteral("archive truncated: %1").arg(vol->path());
        stop = true;
    }
    const AceSegment seg{vol, data_offset, seg_len};

    // The header fields of a continuation are not read. It adds its bytes to the last entry, which
    // keeps its name and size.
    if (flags & kFileContinuedFromPrevious) {
        // The rest of the last entry of the previous volume.
        if (!items_.empty() && items_.back().continues) {
            Item& it = items_.back();
            it.segments.push_back(seg);
            it.continues = (flags & kFileContinuesInNext) != 0;
            AceEntry& e = entries_.back();
            e.packed_size += packed;
            e.crc = u32(head, at + 8); // the last piece carries the whole file's CRC
        }
        return;
    }

    AceEntry e;
    e.path = decode_name(head.mid(at + 20, name_size));
    e.size = size;
    e.packed_size = packed;
    e.dos_time = u32(head, at);
    e.attributes = u32(head, at + 4);
    e.crc = u32(head, at + 8);
    e.method = static_cast<std::uint8_t>(head[at + 12]);
    e.is_folder = (e.attributes & kAttrDirectory) != 0;
    e.encrypted = (flags & kFilePassword) != 0;
    Item it;
    it.flags = static_cast<std::uint16_t>(flags);
    // The low 4 bits range from 0 to 15, so the window is 2^10 to 2^25 bytes.
    it.dictionary_bits = (u16(head, at + 14) & 15) + 10;
    it.segments.push_back(seg);
    it.continues = (flags & kFileContinuesInNext) != 0;
    items_.push_back(std::move(it));
    entries_.push_back(std::move(e));
}

// Returns false only when the volume has no usable main header, or is out of order. Damage further
// in sets damaged_ and error_, but still returns true, so the entries read so far stay usable.
bool AceArchive::parse_volume(int volume_index)
{
    const AceVolume& v = *volumes_[volume_index];
    std::int64_t offset = 0;
    if (volume_index == 0) {
        if (!find_start(v, offset)) {
            error_ = QStringLiteral("no ACE archive header found in %1").arg(v.path());
            return false;
        }
    }
    QByteArray head;
    // The main header must be at least 26 bytes long, which also makes the volume number at byte
    // 13 readable.
    if (!read_block(v, offset, head) || head.size() < 26 || head[0] != kTypeMain ||
        head.mid(3, 7) != kSignature) {
        error_ = QStringLiteral("no ACE archive header found in %1").arg(v.path());
        return false;
    }
    const unsigned main_flags = u16(head, 1);
    const int number = static_cast<std::uint8_t>(head[13]);
    if (volume_index == 0) {
        solid_ = (main_flags & kMainSolid) != 0;
        multi_volume_ = (main_flags & kMainMultiVolume) != 0;
    } else if (number != last_volume_number_ + 1) {
        error_ = QStringLiteral("%1 is not the next volume").arg(v.path());
        return false;
    }
    last_volume_number_ = number;
    offset += 4 + head.size();

    // A few stray bytes after the last block (padding) are not a block.
    while (v.size() - offset >= 4) {
        if (!read_block(v, offset, head)) {
            damaged_ = true;
            error_ = QStringLiteral("damaged header at offset %1 of %2").arg(offset).arg(v.path());
            return true;
        }
        const std::int64_t data = offset + 4 + head.size();
        const int type = static_cast<std::uint8_t>(head[0]);
        const unsigned flags = u16(head, 1);
        if (type == kTypeFile || type == kTypeFile64) {
            bool stop = false;
            add_file_header(head, volume_index, data, stop);
            if (stop)
                return true;
            // Skip the packed data (bounded by the volume's size above).
            const std::uint64_t packed = (flags & kFlag64Bit) ? u64(head, 3) : u32(head, 3);
            // Data running past the end of the volume ends the walk. add_file_header has already
            // marked this as truncation.
            if (packed > static_cast<std::uint64_t>(v.size() - data))
                return true;
            offset = data + static_cast<std::int64_t>(packed);
        } else if (type == kTypeMain) {
            damaged_ = true;
            error_ = QStringLiteral("second archive header in %1").arg(v.path());
            return true;
        } else {
            // Blocks of other types are skipped over their extra data area, when they declare one.
            // Its size is read at byte 3, just like a file's packed size.
            std::uint64_t extra = 0;
            if (flags & kFlagAddSize) {
                const bool wide = (flags & kFlag64Bit) != 0;
                if (head.size() < (wide ? 11 : 7)) {
                    damaged_ = true;
                    error_ = QStringLiteral("malformed block in %1").arg(v.path());
                    return true;
                }
                extra = wide ? u64(head, 3) : u32(head, 3);
            }
            if (extra > static_cast<std::uint64_t>(v.size() - data)) {
                damaged_ = true;
                error_ = QStringLiteral("archive truncated: %1").arg(v.path());
                return true;
            }
            offset = data + static_cast<std::int64_t>(extra);
        }
    }
    return true;
}

// Clears everything left by an earlier open, so the object can be reused for another archive.
void AceArchive::reset()
{
    volumes_.clear();
    items_.clear();
    entries_.clear();
    errors_.clear();
    error_.clear();
    damaged_ = false;
    solid_ = false;
    multi_volume_ = false;
    last_volume_number_ = -1;
}

// Succeeds once the first volume parses. A missing or failing later volume just ends the chain,
// and finish_open records when the last entry is left unfinished because of that.
bool AceArchive::open(const QString& path)
{
    reset();
    auto first = std::make_unique<AceVolume>();
    if (!first->open_file(path)) {
        error_ = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    volumes_.push_back(std::move(first));
    if (!parse_volume(0))
        return false;
    QString current = path;
    // Damage in a volume stops the chaining. So do 1000 open volumes.
    while (multi_volume_ && !damaged_ && static_cast<int>(volumes_.size()) < kMaxVolumes) {
        auto next = std::make_unique<AceVolume>();
        QString name = next_volume_name(current, false);
        // Tries the lower-case name first, then the same name with an upper-case C.
        if (!next->open_file(name)) {
            name = next_volume_name(current, true);
            if (!next->open_file(name))
                break;
        }
        volumes_.push_back(std::move(next));
        if (!parse_volume(static_cast<int>(volumes_.size()) - 1)) {
            // A volume that fails to parse is dropped. Its entries, if any were added, stay in the
            // lists.
            volumes_.pop_back();
            break;
        }
        current = name;
    }
    finish_open();
    return true;
}

// A single volume in memory. Follow-on volumes are never looked for.
bool AceArchive::open_memory(const QByteArray& bytes)
{
    reset();
    auto v = std::make_unique<AceVolume>();
    v->open_memory(bytes);
    volumes_.push_back(std::move(v));
    if (!parse_volume(0))
        return false;
    finish_open();
    return true;
}

void AceArchive::finish_open()
{
    // This is only a message: damaged_ stays unchanged. process fails the entry by itself when it
    // is wanted.
    if (!items_.empty() && items_.back().continues && error_.isEmpty())
        error_ = QStringLiteral("the last entry continues in a missing volume");
}

// Where decoded entries go.
struct AceArchive::Target
{
    // Disk writes through an EntryWriter, Memory fills the caller's array, and Discard only
    // decodes and checks the CRC.
    enum Kind
    {
        Disk,
        Memory,
        Discard
    };
    Kind kind = Discard;
    std::unique_ptr<EntryWriter> disk;
    QByteArray* memory = nullptr;
};

namespace {

// Turns the writer's failure into an entry status. Any other failure reports as WriteFailed.
AceEntryStatus status_of(EntryWriter::Failure f)
{
    switch (f) {
    case EntryWriter::Failure::UnsafePath:
        return AceEntryStatus::UnsafeName;
    case EntryWriter::Failure::DiskFull:
        return AceEntryStatus::DiskFull;
    default:
        return AceEntryStatus::WriteFailed;
    }
}

} // namespace

void AceArchive::fail_entry(int index, AceEntryStatus status, const QString& message)
{
    AceEntryError e;
    e.index = index;
    e.path = entries_[static_cast<std::size_t>(index)].path;
    e.status = status;
    e.message = message;
    errors_.push_back(std::move(e));
}

// Decodes entries 0 to the last wanted one, in order, through one decoder. In a solid archive,
// unwanted files are decoded too, with their output thrown away, because later entries depend on
// the decoder state they leave behind. Returns true only when no wanted entry failed and the
// headers were not damaged.
bool AceArchive::process(const std::vector<bool>& wanted, Target& target)
{
    errors_.clear();
    files_written_ = 0;
    // last ends up as the highest wanted index, which bounds how far decoding goes. Indexes beyond
    // entries_ are ignored.
    int last = -1;
    for (int i = 0; i < static_cast<int>(wanted.size()) && i < static_cast<int>(entries_.size());
         ++i)
        if (wanted[static_cast<std::size_t>(i)])
            last = i;
    // With nothing wanted, the only result is whether the headers were read without damage.
    if (last < 0)
        return !damaged_;

    // The window must be large enough for every entry decoded in this run, so the largest value up
    // to `last` is taken.
    int dictionary_bits = ace::AceLz77::kMinDictionaryBits;
    for (int i = 0; i <= last; ++i)
        dictionary_bits =
            std::max(dictionary_bits, items_[static_cast<std::size_t>(i)].dictionary_bits);

    // An existing decoder is reset for this run, so state from an earlier call does not carry
    // over. A new decoder is created below, only when it is first needed.
    if (decoder_)
        decoder_->restart(dictionary_bits);
    for (int i = 0; i <= last; ++i) {
        if (heartbeat_)
            heartbeat_();
        const AceEntry& e = entries_[static_cast<std::size_t>(i)];
        const Item& it = items_[static_cast<std::size_t>(i)];
        const bool want = wanted[static_cast<std::size_t>(i)];
        // Entries that are not wanted are skipped, unless the archive is solid and the entry is a
        // file.
        if (!want && !(solid_ && !e.is_folder))
            continue;

        // disk is non-null only for a wanted entry going to disk. Unwanted solid entries therefore
        // write nothing and record no error.
        EntryWriter* const disk = want && target.kind == Target::Disk ? target.disk.get() : nullptr;
        if (disk && e.is_folder && !disk->make_folder(e.path)) {
            fail_entry(i, status_of(disk->failure()), disk->error_string());
            continue;
        }
        if (e.is_folder)
            continue;
        if (e.encrypted) {
            if (want)
                fail_entry(i, AceEntryStatus::Encrypted,
                           QStringLiteral("the entry is password-protected"));
            continue;
        }
        // An entry whose last segment says more follows, with no volume found for the rest, cannot
        // be decoded whole.
        if (it.continues) {
            if (want)
                fail_entry(i, AceEntryStatus::MissingVolume,
                           QStringLiteral("the entry continues in a missing volume"));
            continue;
        }
        // Only methods 0 to 2 are decoded. Entries larger than size_limit_ are refused before any
        // output is made.
        if (e.method < 0 || e.method > 2 || e.size > size_limit_) {
            if (want)
                fail_entry(i, AceEntryStatus::Unsupported,
                           e.size > size_limit_
                               ? QStringLiteral("the entry is larger than allowed")
                               : QStringLiteral("unknown compression method %1").arg(e.method));
            continue;
        }

        if (disk && !disk->begin(e.path, static_cast<std::int64_t>(e.size))) {
            fail_entry(i, status_of(disk->failure()), disk->error_string());
            // A full disk, or a writer that was stopped, ends the whole run. Other failures skip
            // only this entry.
            if (disk->disk_full() || disk->failure() == EntryWriter::Failure::Stopped)
                break;
            continue;
        }
        if (want && target.kind == Target::Memory && target.memory) {
            target.memory->clear();
            // Reserving the declared size means appends usually do not reallocate. The array is
            // cleared again if the entry fails.
            target.memory->reserve(static_cast<qsizetype>(e.size));
        }

        std::uint32_t crc = ace::kCrcStart;
        const bool to_memory = want && target.kind == Target::Memory && target.memory;
        // Every decoded byte goes into the CRC, whatever the target. A failed disk write returns
        // false, and the decoder then reports SinkFailed.
        const AceDecoder::Sink sink = [&](const std::uint8_t* p, std::size_t n) {
            crc = ace::crc_update(crc, p, n);
            if (disk)
                return disk->write(p, n);
            if (to_memory)
                target.memory->append(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
            return true;
        };
        if (!decoder_)
            decoder_ = std::make_unique<AceDecoder>(dictionary_bits);
        ace::AceInput input(it.segments);
        const AceDecoder::Result r = decoder_->decode(e.method, e.size, input, sink);
        // An entry is good only if it decoded completely and its CRC matches the stored one. For a
        // continued entry, the stored CRC is the one from its last piece.
        bool ok = r == AceDecoder::Result::Ok && crc == e.crc;
        if (disk && ok) {
            if (disk->commit()) {
                ++files_written_;
            } else {
                ok = false;
                fail_entry(i, status_of(disk->failure()), disk->error_string());
            }
        } else if (!ok && want) {
            // Failures are recorded only for wanted entries. An unwanted solid entry that fails
            // does not stop the run.
            switch (r) {
            case AceDecoder::Result::Ok:
                fail_entry(i, AceEntryStatus::CrcMismatch, QStringLiteral("checksum mismatch"));
                break;
            case AceDecoder::Result::SinkFailed:
                if (disk)
                    fail_entry(i, status_of(disk->failure()), disk->error_string());
                else
                    fail_entry(i, AceEntryStatus::WriteFailed,
                               QStringLiteral("cannot write the file"));
                break;
            case AceDecoder::Result::Unsupported:
                fail_entry(i, AceEntryStatus::Unsupported,
                           QStringLiteral("unknown compression method"));
                break;
            case AceDecoder::Result::Damaged:
                fail_entry(i, AceEntryStatus::Damaged,
                           input.short_read() ? QStringLiteral("the packed data cannot be read")
                                              : QStringLiteral("the packed data is damaged"));
                break;
            }
        }
        if (disk) {
            // A damaged or wrong entry leaves no file behind.
            disk->abandon();
            if (disk->disk_full())
                break;
        }
    }
    // One failed entry, or damaged headers, makes the whole run report failure, even when other
    // files were written.
    return errors_.empty() && !damaged_;
}

// Out-of-range indexes are ignored, and an index given twice is extracted once. If the destination
// cannot be opened, nothing is decoded.
bool AceArchive::extract_indexes(const std::vector<int>& indexes, const QString& destination)
{
    std::vector<bool> wanted(entries_.size(), false);
    for (int i : indexes)
        if (i >= 0 && i < static_cast<int>(entries_.size()))
            wanted[static_cast<std::size_t>(i)] = true;
    Target t;
    t.kind = Target::Disk;
    t.disk = std::make_unique<EntryWriter>(destination);
    if (!t.disk->is_open()) {
        errors_.clear();
        error_ = QStringLiteral("cannot create %1").arg(destination);
        return false;
    }
    return process(wanted, t);
}

bool AceArchive::extract_all(const QString& destination)
{
    std::vector<int> all(entries_.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    return extract_indexes(all, destination);
}

// Matching ignores case and treats backslashes as slashes. Every entry whose name matches is
// extracted, including duplicates.
bool AceArchive::extract(const QStringList& paths, const QString& destination)
{
    QSet<QString> keys;
    for (QString p : paths)
        keys.insert(p.replace(QLatin1Char('\\'), QLatin1Char('/')).toCaseFolded());
    std::vector<int> indexes;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (keys.contains(entries_[i].path.toCaseFolded()))
            indexes.push_back(static_cast<int>(i));
    return extract_indexes(indexes, destination);
}

// The size check against max_size comes before any decoding, so an oversized entry costs nothing.
// Success depends only on this entry's errors, so an entry that comes before damage later in the
// headers still reads. On failure, out is left empty.
bool AceArchive::read_entry(int index, QByteArray& out, std::uint64_t max_size)
{
    errors_.clear();
    out.clear();
    if (index < 0 || index >= static_cast<int>(entries_.size()))
        return false;
    if (entries_[static_cast<std::size_t>(index)].size > max_size) {
        fail_entry(index, AceEntryStatus::Unsupported,
                   QStringLiteral("the entry is larger than allowed"));
        return false;
    }
    std::vector<bool> wanted(entries_.size(), false);
    wanted[static_cast<std::size_t>(index)] = true;
    Target t;
    t.kind = Target::Memory;
    t.memory = &out;
    process(wanted, t);
    const bool ok = errors_.empty();
    if (!ok)
        out.clear();
    return ok;
}

// Decodes every entry to nowhere, so only the decoder results and the CRCs are checked.
bool AceArchive::test_all()
{
    std::vector<bool> wanted(entries_.size(), true);
    Target t;
    return process(wanted, t);
}

} // namespace mxz
