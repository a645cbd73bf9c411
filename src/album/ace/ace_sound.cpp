/*
 * Decodes the sound mode into bytes. decode takes a channel for each output byte from the
 * variant's four-byte pattern. It asks next_value for a folded difference and adds that to a guess
 * from the channel's history, and adjust then updates that history with the result. next_value
 * reads a block of Huffman tables, then draws symbols from one of three tables per channel, chosen
 * by the channel's run state and recent magnitudes. Channel state, tables and the block count all
 * persist across decode calls until reset.
 */
#include "album/ace/ace_sound.h"

#include <cstdlib>

namespace mxz::ace {

namespace {

// Symbols below this are zero-run lengths; symbols from here up to kModeSwitch - 1 are values
// 0..255.
constexpr int kRunCodes = 32;
constexpr int kModeSwitch = 256 + kRunCodes;
constexpr int kNumCodes = kModeSwitch + 1;
constexpr int kCodeWidth = 10;

// Channels each variant uses; code_count_ is three tables for each.
constexpr int kChannelsUsed[4] = {1, 2, 3, 3};
// Which channel each byte of a four-byte group belongs to, per variant.
constexpr int kChannelOf[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 2}, {1, 0, 2, 0}};

// Reads the low byte as two's complement, so 0xFF gives -1 and 0x80 gives -128.
int signed_byte(int v)
{
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(v & 0xFF));
}

// Number of significant bits, e.g. 5 gives 3 and 0 gives 0.
int bit_length(unsigned v)
{
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Size class of a byte difference, symmetric around zero.
struct Quantizer
{
    // Indexed by a byte difference: q[5] and q[251] (that is, -5) are both 3, q[128] is 8, q[0]
    // stays 0.
    int q[256] = {};
    Quantizer()
    {
        for (int i = 1; i <= 128; ++i)
            q[i] = q[256 - i] = bit_length(static_cast<unsigned>(i));
    }
};

// Built once on first use and shared by every channel.
const Quantizer& quantizer()
{
    static const Quantizer qz;
    return qz;
}

} // namespace

void AceSound::reset(int kind)
{
    // Kinds outside the four Sound modes fall back to the 8-bit mono layout.
    variant_ = kind - AceMode::Sound8;
    if (variant_ < 0 || variant_ > 3)
        variant_ = 0;
    code_count_ = kChannelsUsed[variant_] * 3;
    for (auto& c : channels_)
        c = Channel{};
    block_left_ = 0;
    failed_ = false;
}

// Coefficients are in eighths: the last byte weighs 8, so all-zero coefficients predict the last
// byte unchanged; the result wraps to a byte.
int AceSound::predicted(const Channel& c) const
{
    const int sum = 8 * c.last_byte + c.coefficient[0] * c.dif_history[0] +
                    c.coefficient[1] * c.dif_history[1] + c.coefficient[2] * c.dif_history[2] +
                    c.coefficient[3] * c.dif_history[3];
    return (sum >> 3) & 0xFF;
}

// Rebuilds the history from the decoded sample. It must run after every sample, in output order,
// because the next guess depends on it.
void AceSound::adjust(Channel& c, int sample)
{
    const auto& q = quantizer().q;
    ++c.byte_count;
    // Differences are signed bytes: a step from 0x00 to 0xFF is -1, not 255.
    const int dif = signed_byte(predicted(c) - sample) * 8;
    // Pairs 2k and 2k+1 score lowering or raising coefficient k, and slot 8 scores leaving
    // everything as is.
    c.error_sum[0] += std::abs(dif - c.dif_history[0]);
    c.error_sum[1] += std::abs(dif + c.dif_history[0]);
    c.error_sum[2] += std::abs(dif - c.dif_history[1]);
    c.error_sum[3] += std::abs(dif + c.dif_history[1]);
    c.error_sum[4] += std::abs(dif - c.dif_history[2]);
    c.error_sum[5] += std::abs(dif + c.dif_history[2]);
    c.error_sum[6] += std::abs(dif - c.dif_history[3]);
    c.error_sum[7] += std::abs(dif + c.dif_history[3]);
    c.error_sum[8] += std::abs(dif);
    // Size classes of the predictor's error and of the plain step from the last byte. decode uses
    // the last byte instead of the prediction while the first total is larger.
    c.pred_dif_count[0] += q[(dif >> 3) & 0xFF];
    c.pred_dif_count[1] += q[(c.last_byte - sample) & 0xFF];
    c.last_delta = signed_byte(sample - c.last_byte);
    c.last_byte = sample;

    if ((c.byte_count & 0x1F) == 0) {
        // Every 32 bytes, nudge the coefficient whose variant would have
        // erred least (ties go to the lower index).
        int best = 0xFFFF;
        // Slot 8 means the unchanged predictor won, so no coefficient moves; the sums are cleared
        // either way.
        int best_pos = 8;
        for (int i = 8; i >= 0; --i) {
            if (c.error_sum[i] <= best) {
                best = c.error_sum[i];
                best_pos = i;
            }
            c.error_sum[i] = 0;
        }
        if (best_pos != 8) {
            const int k = best_pos >> 1;
            if ((best_pos & 1) == 0) {
                // Coefficients stay within -17..17.
                if (c.coefficient[k] >= -16)
                    --c.coefficient[k];
            } else if (c.coefficient[k] <= 16) {
                ++c.coefficient[k];
            }
        }
        // Every 256 bytes, each count drops by the value stored at the previous such point, and
        // the new count is stored.
        if ((c.byte_count & 0xFF) == 0)
            for (int i = 0; i < 2; ++i) {
                c.pred_dif_count[i] -= c.last_pred_dif_count[i];
                c.last_pred_dif_count[i] = c.pred_dif_count[i];
            }
    }
    // History holds the latest step, its change from the step before, and the two older changes.
    c.dif_history[3] = c.dif_history[2];
    c.dif_history[2] = c.dif_history[1];
    c.dif_history[1] = c.last_delta - c.dif_history[0];
    c.dif_history[0] = c.last_delta;
}

int AceSound::next_value(AceBitReader& in, int channel, AceMode& mode)
{
    Channel& c = channels_[channel];
    // In state 2 a run is being played out, and no symbol is read.
    if (c.state != 2) {
        // A new block begins once the previous one's symbol count is spent: all tables first, then
        // the 15-bit count.
        if (block_left_ == 0) {
            if (in.overrun())
                return -2;
            for (int i = 0; i < code_count_; ++i)
                if (!codes_[i].read(in, kCodeWidth, kNumCodes))
                    return -2;
            block_left_ = in.read(15);
            if (in.overrun())
                return -2;
        }
        --block_left_;
        // State 0 uses table 0, or table 1 once recent values were large; state 1 (right after a
        // run) uses table 2; each channel owns three consecutive tables.
        int model = c.state << 1;
        if (model == 0)
            model += c.adapt_use;
        model += 3 * channel;
        if (model >= code_count_)
            return -2;
        in.refill();
        c.code = codes_[model].decode(in);
        if (c.code < 0)
            return -2;
        if (c.code == kModeSwitch) {
            mode = AceMode::read(in);
            return -1;
        }
    }
    int value = 0;
    if (c.state == 0) {
        // The decayed sum gives recent values 7/8 of their weight at each step; above 40 the
        // second table takes over.
        if (c.code >= kRunCodes) {
            value = c.code - kRunCodes;
            c.adapt_count = ((c.adapt_count * 7) >> 3) + value;
            c.adapt_use = c.adapt_count > 40 ? 1 : 0;
        } else {
            // A run symbol r yields r+1 zeros, then one value read from the post-run table. With r
            // = 2: zeros while code goes 2→1→0, one more as state turns 1, then state 1 reads.
            c.state = 2;
        }
    } else if (c.state == 1) {
        value = c.code;
        c.state = 0;
    }
    if (c.state == 2) {
        if (c.code == 0)
            c.state = 1;
        else
            --c.code;
        value = 0;
    }
    // Unfolds the difference: 0→0, 1→255 (-1), 2→1, 3→254 (-2).
    return (value & 1) ? 255 - (value >> 1) : (value >> 1);
}

std::size_t AceSound::decode(AceBitReader& in, std::uint8_t* out, std::size_t want, AceMode& mode,
                             bool& switched)
{
    switched = false;
    std::size_t n = 0;
    while (n < want && !failed_) {
        // The channel pattern is taken from n, counted from this call's first byte.
        const int channel = kChannelOf[variant_][n & 3];
        const int v = next_value(in, channel, mode);
        // A mode switch ends the call with the bytes decoded so far; the caller reads `mode`.
        if (v == -1) {
            switched = true;
            break;
        }
        if (v < 0 || in.overrun()) {
            failed_ = true;
            break;
        }
        Channel& c = channels_[channel];
        const int guess = c.pred_dif_count[0] > c.pred_dif_count[1] ? c.last_byte : predicted(c);
        // Example: guess 200 with v 255 (-1) gives sample 199.
        const int sample = (v + guess) & 0xFF;
        out[n++] = static_cast<std::uint8_t>(sample);
        adjust(c, sample);
    }
    return n;
}

} // namespace mxz::ace
