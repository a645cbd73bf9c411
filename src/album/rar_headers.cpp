/*
 * Walks the block headers of a RAR 4 or RAR 5 volume, seeking from header to header past each
 * block's data, without decompressing anything. lire_entetes_rar reads the signature and picks a
 * walker. It then drops the whole result when the walker set version back to 0 on meeting
 * encrypted headers. Both walkers stop silently at the first truncated or inconsistent header, so
 * the fields hold what was read up to there; each loop is also capped at kMaxBlocks headers.
 */
#include "album/rar_headers.h"

#include "platform/fs_path.h"

#include <QFile>

#include <optional>

namespace mxz {

namespace {

const QByteArray kRar4("Rar!\x1a\x07\x00", 7);
const QByteArray kRar5("Rar!\x1a\x07\x01\x00", 8);

// Headers are small; anything bigger is damage, not a header.
constexpr qint64 kMaxHeader = 1 << 20;
constexpr int kMaxBlocks = 1 << 20;

// Little-endian value of n bytes starting at `at`; the caller must keep them inside b. Bytes 0x34
// 0x12 give 0x1234.
quint32 le(const QByteArray& b, qsizetype at, int n)
{
    quint32 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// RAR 5 variable-length integer: 7 bits a byte, low bits first.
class VintReader
{
public:
    explicit VintReader(const QByteArray& b, qsizetype at = 0) : b_(b), at_(at) {}
    // Each byte adds its low 7 bits at the next 7-bit position until one lacks 0x80: bytes 0x85
    // 0x01 give 5 + (1 << 7) = 133. Returns nullopt when the buffer ends first or ten bytes all
    // carry on.
    std::optional<quint64> next()
    {
        quint64 v = 0;
        for (int shift = 0; shift < 64 && at_ < b_.size(); shift += 7) {
            const quint8 c = quint8(b_[at_++]);
            v |= quint64(c & 0x7F) << shift;
            if (!(c & 0x80))
                return v;
        }
        return std::nullopt;
    }
    bool skip(quint64 n)
    {
        if (n > quint64(b_.size() - at_))
            return false;
        at_ += qsizetype(n);
        return true;
    }
    qsizetype pos() const { return at_; }
    QByteArray take(quint64 n)
    {
        if (n > quint64(b_.size() - at_))
            return {};
        const QByteArray out = b_.mid(at_, qsizetype(n));
        at_ += qsizetype(n);
        return out;
    }

private:
    const QByteArray& b_;
    qsizetype at_;
};

void read_rar4(QIODevice& f, EntetesRar& out)
{
    // Blocks start right after the 7-byte signature; each base header is CRC (2), type (1), flags
    // (2), size (2).
    qint64 at = kRar4.size();
    const qint64 size = f.size();
    for (int n = 0; n < kMaxBlocks && at + 7 <= size; ++n) {
        if (!f.seek(at))
            return;
        const QByteArray head = f.read(7);
        if (head.size() < 7)
            return;
        const int type = quint8(head[2]);
        const quint32 flags = le(head, 3, 2);
        const quint32 head_size = le(head, 5, 2);
        // A size under 7 could not hold its own base header and would stall the walk.
        if (head_size < 7)
            return;
        const QByteArray block = head + f.read(head_size - 7);
        if (block.size() < qsizetype(head_size))
            return;
        quint64 data = 0;
        // 0x73 is the main archive header; its flag 0x0008 is the solid flag.
        if (type == 0x73) {
            // Encrypted headers cannot be walked without the password.
            if (flags & 0x0080) {
                out.version = 0;
                return;
            }
            out.solide = flags & 0x0008;
        } else if (type == 0x74 || type == 0x7A) {
            // 32 bytes is the smallest file header holding every field read here; the high half of
            // the packed size, at offset 32, is read only with flag 0x0100.
            if (head_size < 32)
                return;
            data = le(block, 7, 4);
            if ((flags & 0x0100) && head_size >= 40)
                data |= quint64(le(block, 32, 4)) << 32;
            // All of 0xE0 set marks a folder, which liens leaves out; flag 0x0002 means the file
            // goes on in the next volume.
            if (type == 0x74 && (flags & 0xE0) != 0xE0) {
                out.suite_apres = flags & 0x0002;
                // A Unix host stores the file mode in the attributes.
                const bool unix_host = quint8(block[15]) == 3;
                out.liens << (unix_host && (le(block, 28, 4) & 0xF000) == 0xA000);
            }
        } else if (type == 0x7B) {
            out.volume_apres = flags & 0x0001;
            return;
        } else if (flags & 0x8000) {
            if (head_size < 11)
                return;
            data = le(block, 7, 4);
        }
        // Data running past the end of the file is damage: nothing follows it.
        at += head_size;
        // Compared as size - at, so a huge declared data size cannot overflow at.
        if (data > quint64(size - at))
            return;
        at += qint64(data);
    }
}

void read_rar5(QIODevice& f, EntetesRar& out)
{
    qint64 at = kRar5.size();
    const qint64 size = f.size();
    for (int n = 0; n < kMaxBlocks && at + 5 <= size; ++n) {
        if (!f.seek(at + 4)) // header CRC
            return;
        // Three bytes hold any vint up to 2^21 - 1, enough for kMaxHeader; a longer size fails
        // next() and ends the walk.
        const QByteArray lead = f.read(3);
        VintReader lr(lead);
        const std::optional<quint64> hsize = lr.next();
        if (!hsize || *hsize == 0 || *hsize > quint64(kMaxHeader))
            return;
        if (!f.seek(at + 4 + lr.pos()))
            return;
        const QByteArray h = f.read(qint64(*hsize));
        if (h.size() < qsizetype(*hsize))
            return;
        VintReader r(h);
        const auto type = r.next();
        const auto flags = r.next();
        if (!type || !flags)
            return;
        quint64 extra = 0, data = 0;
        // Flag 0x0001 announces an extra-area size and flag 0x0002 a data size, in that order.
        if (*flags & 0x0001) {
            const auto e = r.next();
            if (!e)
                return;
            extra = *e;
        }
        if (*flags & 0x0002) {
            const auto d = r.next();
            if (!d)
                return;
            data = *d;
        }
        if (*type == 4) { // archive encryption: headers follow encrypted
            out.version = 0;
            return;
        }
        if (*type == 1) {
            const auto aflags = r.next();
            if (!aflags)
                return;
            out.solide = *aflags & 0x0004;
        } else if (*type == 2) {
            // Then come file flags, unpacked size and attributes, followed by a 4-byte time (flag
            // 0x0002) and a 4-byte CRC (flag 0x0004), which are skipped.
            const auto fflags = r.next(), unpacked = r.next(), attr = r.next();
            if (!fflags || !unpacked || !attr)
                return;
            if (!r.skip(((*fflags & 0x0002) ? 4 : 0) + ((*fflags & 0x0004) ? 4 : 0)))
                return;
            const auto method = r.next(), host = r.next(), name_len = r.next();
            if (!method || !host || !name_len)
                return;
            // A name running past the header comes back empty instead of ending the walk.
            const QString name = QString::fromUtf8(r.take(*name_len));
            // Extra records: size, then type; type 1 is file encryption.
            bool encrypted = false;
            if (extra > 0 && extra <= quint64(h.size())) {
                // The extra area is the last `extra` bytes of the header. A zero record size, or
                // one running past the header, ends the scan.
                qsizetype at_record = h.size() - qsizetype(extra);
                while (at_record < h.size()) {
                    VintReader x(h, at_record);
                    const auto rsize = x.next();
                    if (!rsize || *rsize == 0)
                        break;
                    const qsizetype body = x.pos();
                    const auto rtype = x.next();
                    if (rtype && *rtype == 1)
                        encrypted = true;
                    if (*rsize > quint64(h.size() - body))
                        break;
                    at_record = body + qsizetype(*rsize);
                }
            }
            // A piece continuing a file of the previous volume is not a new entry.
            if (!(*flags & 0x0008)) {
                out.noms << name;
                if (encrypted)
                    out.chiffrees << name;
            }
            // File flag 0x0001 marks a folder, so only files set suite_apres; block flag 0x0010
            // means the data goes on in the next volume, and 0x0008 means it began in the previous
            // one.
            if (!(*fflags & 0x0001))
                out.suite_apres = *flags & 0x0010;
        } else if (*type == 5) {
            const auto eflags = r.next();
            out.volume_apres = eflags && (*eflags & 0x0001);
            return;
        }
        at += 4 + lr.pos() + qint64(*hsize);
        // at > size is tested first so that size - at cannot wrap when cast to unsigned.
        if (at > size || data > quint64(size - at))
            return;
        at += qint64(data);
    }
}

} // namespace

EntetesRar lire_entetes_rar(QIODevice& f)
{
    EntetesRar out;
    const QByteArray sig = f.read(8);
    if (sig.startsWith(kRar4)) {
        out.version = 4;
        read_rar4(f, out);
    } else if (sig == kRar5) {
        out.version = 5;
        read_rar5(f, out);
    }
    // Version 0 after a match means encrypted headers, so partial names and flags are dropped.
    if (out.version == 0)
        return EntetesRar{};
    return out;
}

EntetesRar lire_entetes_rar(const QString& volume)
{
    QFile f;
    if (!fs_open_read(f, volume))
        return {};
    return lire_entetes_rar(f);
}

} // namespace mxz
