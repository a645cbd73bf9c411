/*
 * Decodes one entry's packed data, stored, LZ77 (1.0) or blocked (2.0), and hands the output to a
 * sink in order. AceDecoder owns the LZ77 window and the sound and picture models, so their state
 * outlives each decode() call. Every call builds a fresh Run, which reads bits from the entry's
 * AceInput through an AceBitReader and sends every output byte through deliver(), where the
 * declared size is enforced. In blocked data the LZ77 decoder reports mode switches, and Run then
 * moves between LZ77/EXE, delta, sound and picture runs, carrying the next mode from one run to
 * the next. Stored, sound and picture output is copied into the window, so later matches can reach
 * it.
 */
#include "album/ace/ace_decoder.h"

#include <algorithm>
#include <optional>

namespace mxz::ace {

namespace {
// Most bytes a sound or picture run decodes in one call.
constexpr std::size_t kScratch = 1u << 16;
}

// The state of one entry being decoded.
class AceDecoder::Run
{
public:
    // The models are held by reference, so the window and model state stay with the decoder after
    // this entry is done.
    Run(AceDecoder& d, std::uint64_t size, AceInput& input, const Sink& sink)
        : lz_(*d.lz_), sound_(*d.sound_), picture_(*d.picture_), size_(size), input_(input),
          sink_(sink), in_(input)
    {
    }

    Result stored();
    Result lz77();
    Result blocked();

private:
    // Output past the declared size is reported as damage before the sink sees it: with size 100
    // and 90 produced, a call with 20 bytes fails. A sink that refuses gives SinkFailed instead.
    bool deliver(const std::uint8_t* p, std::size_t n)
    {
        if (n == 0)
            return true;
        if (n > size_ - produced_) {
            result_ = Result::Damaged;
            return false;
        }
        if (!sink_(p, n)) {
            result_ = Result::SinkFailed;
            return false;
        }
        produced_ += n;
        return true;
    }
    // A SinkFailed recorded by deliver() wins over the generic Damaged.
    Result damaged() { return result_ == Result::Ok ? Result::Damaged : result_; }

    bool run_lz(const AceMode& mode, std::optional<AceMode>& next);
    bool run_delta(const AceMode& mode, std::optional<AceMode>& next);
    bool run_other(const AceMode& mode, std::optional<AceMode>& next);
    void exe_scan(std::uint8_t variant);
    bool exe_deliver(std::size_t n);
    bool exe_flush() { return exe_deliver(exe_.size()); }

    AceLz77& lz_;
    AceSound& sound_;
    AcePicture& picture_;
    const std::uint64_t size_;
    AceInput& input_;
    const Sink& sink_;
    AceBitReader in_;
    std::uint64_t produced_ = 0;
    Result result_ = Result::Ok;

    // EXE mode: output not yet passed on (it starts at file position
    // `produced_`), and how far its scan got.
    std::vector<std::uint8_t> exe_;
    std::size_t exe_scanned_ = 0;
    // Final byte of the previous delta run in this entry; the next delta run's running sum carries
    // on from it.
    std::uint8_t last_delta_ = 0;
    std::vector<std::uint8_t> scratch_;
};

AceDecoder::AceDecoder(int dictionary_bits)
    : dictionary_bits_(dictionary_bits), lz_(std::make_unique<AceLz77>(dictionary_bits)),
      sound_(std::make_unique<AceSound>()), picture_(std::make_unique<AcePicture>())
{
}

AceDecoder::~AceDecoder() = default;

// Only the LZ77 window takes the new dictionary size; the sound and picture models are left as
// they are.
void AceDecoder::restart(int dictionary_bits)
{
    dictionary_bits_ = dictionary_bits;
    lz_->restart(dictionary_bits);
}

AceDecoder::Result AceDecoder::decode(int method, std::uint64_t size, AceInput& input,
                                      const Sink& sink)
{
    // Per-entry counters, the EXE buffer and the delta carry start from zero here, while the
    // shared models keep their state.
    Run run(*this, size, input, sink);
    switch (method) {
    case static_cast<int>(Method::Stored):
        return run.stored();
    case static_cast<int>(Method::Lz77):
        return run.lz77();
    case static_cast<int>(Method::Blocked):
        return run.blocked();
    default:
        // An unknown method is turned down before any input is read.
        return Result::Unsupported;
    }
}

// Stored data skips the bit reader and takes the input blocks directly.
AceDecoder::Result AceDecoder::Run::stored()
{
    while (produced_ < size_) {
        std::size_t n = 0;
        const std::uint8_t* p = input_.next_block(n);
        if (p == nullptr || n == 0)
            return Result::Damaged;
        // The last block may hold more than the entry; only the bytes up to the declared size are
        // used.
        if (n > size_ - produced_)
            n = static_cast<std::size_t>(size_ - produced_);
        // Copied into the window so that a later entry in a solid archive can match against these
        // bytes.
        lz_.append(p, n);
        if (!deliver(p, n))
            return damaged();
    }
    return Result::Ok;
}

AceDecoder::Result AceDecoder::Run::lz77()
{
    lz_.start_entry(in_);
    while (produced_ < size_) {
        lz_.make_room();
        AceMode mode;
        bool switched = false;
        // Each call is capped at 1 GiB so the count fits in size_t and make_room() can keep the
        // window's tail ahead.
        const std::size_t n = lz_.decode(static_cast<std::size_t>(std::min<std::uint64_t>(
                                             size_ - produced_, std::size_t{1} << 30)),
                                         mode, switched);
        if (lz_.failed() || !deliver(lz_.tail(n), n))
            return damaged();
        // 1.0 data knows no mode switches.
        if (switched || n == 0)
            return Result::Damaged;
    }
    // Even with every byte produced, a reader that ran past its padding allowance means the packed
    // data was too short.
    return in_.overrun() ? Result::Damaged : Result::Ok;
}

AceDecoder::Result AceDecoder::Run::blocked()
{
    lz_.start_entry(in_);
    AceMode mode;
    std::optional<AceMode> next;
    while (produced_ < size_) {
        if (next) {
            // A switch to the same kind keeps the model state and takes only the new parameters.
            // Entering sound or picture first sets aside what is left of the current LZ block.
            if (next->kind != mode.kind) {
                if (next->is_sound() || next->kind == AceMode::Picture) {
                    if (!lz_.set_aside_rest_of_block())
                        return Result::Damaged;
                }
                if (next->is_sound())
                    sound_.reset(next->kind);
                else if (next->kind == AceMode::Picture && !picture_.reset(in_))
                    return Result::Damaged;
            }
            mode = *next;
            next.reset();
        }
        bool ok;
        switch (mode.kind) {
        case AceMode::Lz77:
        case AceMode::Exe:
            ok = run_lz(mode, next);
            break;
        case AceMode::Delta:
            ok = run_delta(mode, next);
            break;
        case AceMode::Sound8:
        case AceMode::Sound16:
        case AceMode::Sound32a:
        case AceMode::Sound32b:
        case AceMode::Picture:
            ok = run_other(mode, next);
            break;
        default:
            return Result::Damaged;
        }
        if (!ok)
            return damaged();
    }
    // EXE bytes still held back at the end mean the data stopped before the run's output was
    // complete.
    if (!exe_.empty() || in_.overrun())
        return Result::Damaged;
    return Result::Ok;
}

// EXE mode undoes the encoder's rewriting of x86 CALL (E8) and JMP (E9)
// targets from relative to absolute: the operand after the opcode minus the
// opcode's position in the file.  JMP always has a 16-bit operand; CALL has a
// 16-bit operand in variant 0 and a 32-bit one otherwise.  An opcode is only
// considered while four more bytes follow it in the current run.
void AceDecoder::Run::exe_scan(std::uint8_t variant)
{
    std::uint8_t* b = exe_.data();
    const std::size_t len = exe_.size();
    std::size_t i = exe_scanned_;
    while (i + 4 < len) {
        const std::uint8_t op = b[i];
        // exe_ starts at file position produced_, so produced_ + i is the opcode's position in the
        // file. With variant 1, a CALL at 0x100 with stored operand 0x00001234 becomes 0x00001134.
        const auto pos = static_cast<std::uint32_t>(produced_ + i);
        if (op == 0xE8 && variant != 0) {
            std::uint32_t v = b[i + 1] | (b[i + 2] << 8) | (b[i + 3] << 16) |
                              (static_cast<std::uint32_t>(b[i + 4]) << 24);
            v -= pos;
            b[i + 1] = static_cast<std::uint8_t>(v);
            b[i + 2] = static_cast<std::uint8_t>(v >> 8);
            b[i + 3] = static_cast<std::uint8_t>(v >> 16);
            b[i + 4] = static_cast<std::uint8_t>(v >> 24);
            // Operand bytes are skipped, so they are never taken as opcodes themselves.
            i += 5;
        } else if (op == 0xE8 || op == 0xE9) {
            std::uint32_t v = b[i + 1] | (b[i + 2] << 8);
            v -= pos;
            b[i + 1] = static_cast<std::uint8_t>(v);
            b[i + 2] = static_cast<std::uint8_t>(v >> 8);
            i += 3;
        } else {
            ++i;
        }
    }
    exe_scanned_ = i;
}

bool AceDecoder::Run::exe_deliver(std::size_t n)
{
    if (!deliver(exe_.data(), n))
        return false;
    exe_.erase(exe_.begin(), exe_.begin() + static_cast<std::ptrdiff_t>(n));
    // The scan position moves back with the bytes removed from the front; bytes the scan had not
    // reached are scanned again.
    exe_scanned_ = exe_scanned_ > n ? exe_scanned_ - n : 0;
    return true;
}

bool AceDecoder::Run::run_lz(const AceMode& mode, std::optional<AceMode>& next)
{
    const bool exe = mode.kind == AceMode::Exe;
    // A non-EXE run first flushes the held-back EXE bytes, so the output stays in order.
    if (!exe && !exe_flush())
        return false;
    // Bytes already held in exe_ count as decoded, so they are not asked for again.
    std::uint64_t want = size_ - produced_ - exe_.size();
    while (want > 0) {
        lz_.make_room();
        AceMode m;
        bool switched = false;
        const std::size_t n = lz_.decode(
            static_cast<std::size_t>(std::min<std::uint64_t>(want, std::size_t{1} << 30)), m,
            switched);
        if (lz_.failed())
            return false;
        const std::uint8_t* p = lz_.tail(n);
        if (exe) {
            exe_.insert(exe_.end(), p, p + n);
            exe_scan(mode.exe_variant);
            // Only bytes before the scan position go out; later ones may still be the operand of
            // an opcode not yet complete.
            if (!exe_deliver(exe_scanned_))
                return false;
        } else if (!deliver(p, n)) {
            return false;
        }
        want -= n;
        // A mode switch ends the run, and blocked() applies the new mode before the next run.
        if (switched) {
            next = m;
            break;
        }
        // Neither output nor a switch would loop forever, so it counts as damage.
        if (n == 0)
            return false;
    }
    if (exe) {
        // The run ends here: the byte where the scan stopped goes out as it
        // is; from the first opcode after it, bytes wait for the next run.
        exe_scan(mode.exe_variant);
        std::size_t keep_from = exe_.size();
        for (std::size_t j = exe_scanned_ + 1; j < exe_.size(); ++j)
            if (exe_[j] == 0xE8 || exe_[j] == 0xE9) {
                keep_from = j;
                break;
            }
        if (!exe_deliver(keep_from))
            return false;
        // The kept bytes are scanned afresh from their start by the next EXE run.
        exe_scanned_ = 0;
        if (produced_ + exe_.size() == size_ && !next)
            return exe_flush(); // nothing more will come
    }
    return true;
}

// DELTA mode: `delta_length` bytes, coded as running differences and stored
// plane by plane (`delta_distance` planes, as for interleaved channels).
bool AceDecoder::Run::run_delta(const AceMode& mode, std::optional<AceMode>& next)
{
    if (!exe_flush())
        return false;
    const std::size_t len = mode.delta_length;
    const std::size_t planes = mode.delta_distance;
    // A zero length or plane count, or more bytes than the entry has left, cannot be decoded.
    if (len == 0 || planes == 0 || len > size_ - produced_)
        return false;
    std::vector<std::uint8_t> coded(len);
    std::size_t got = 0;
    while (got < len) {
        lz_.make_room();
        AceMode m;
        bool switched = false;
        // Decoding is capped at the delta block's length, so bytes past it stay for the next mode.
        const std::size_t n = lz_.decode(len - got, m, switched);
        if (lz_.failed())
            return false;
        std::copy(lz_.tail(n), lz_.tail(n) + n, coded.begin() + static_cast<std::ptrdiff_t>(got));
        got += n;
        if (switched) {
            // Only one switch is accepted inside a delta block; a second one is damage.
            if (next)
                return false;
            next = m;
        } else if (n == 0) {
            return false;
        }
    }
    // When decoding stopped exactly at the block's end, a switch that follows at once is taken
    // now.
    if (!next) {
        AceMode m;
        if (lz_.take_mode_switch(m))
            next = m;
        if (lz_.failed())
            return false;
    }
    // Running sum: coded 3, 1, 2 after a carry of 0 gives 3, 4, 6, and 6 carries into the next
    // delta run.
    std::uint8_t acc = last_delta_;
    for (auto& b : coded) {
        acc = static_cast<std::uint8_t>(acc + b);
        b = acc;
    }
    last_delta_ = acc;

    // Byte k of plane j sits at j * plane_size + k; the output takes byte k
    // of every plane in turn.  A short last plane simply runs out early.
    const std::size_t plane_size = len / planes;
    // More planes than bytes gives plane_size 0, and the bytes go out unreordered.
    if (plane_size == 0)
        return deliver(coded.data(), coded.size());
    std::vector<std::uint8_t> out;
    out.reserve(len);
    for (std::size_t pos = 0; pos < plane_size; ++pos)
        for (std::size_t start = 0; start < len; start += plane_size)
            if (start + pos < len)
                out.push_back(coded[start + pos]);
    if (out.size() != len)
        return false;
    return deliver(out.data(), out.size());
}

bool AceDecoder::Run::run_other(const AceMode& mode, std::optional<AceMode>& next)
{
    if (!exe_flush())
        return false;
    // The scratch buffer is allocated on first use in this Run and reused after that.
    if (scratch_.empty())
        scratch_.resize(kScratch);
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(size_ - produced_, kScratch));
    AceMode m;
    bool switched = false;
    std::size_t n;
    bool failed;
    if (mode.kind == AceMode::Picture) {
        n = picture_.decode(in_, scratch_.data(), want, m, switched);
        failed = picture_.failed();
    } else {
        n = sound_.decode(in_, scratch_.data(), want, m, switched);
        failed = sound_.failed();
    }
    if (failed)
        return false;
    // Sound and picture output enters the LZ77 window, so LZ77 matches after a switch back can
    // refer to it.
    lz_.append(scratch_.data(), n);
    if (!deliver(scratch_.data(), n))
        return false;
    if (switched)
        next = m;
    else if (n == 0)
        return false;
    return true;
}

} // namespace mxz::ace
