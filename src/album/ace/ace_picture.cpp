/*
 * Decodes picture-mode runs: rows of width_ bytes made of planes_ interleaved channels, with each
 * byte predicted from its neighbours in this row and the one above and corrected by a Rice-coded
 * error. reset() reads the width and plane count and clears the models. decode() hands out the
 * bytes of the current row, and when the row is used up it reads a flag that either starts
 * decode_line() or ends the run with a mode switch. Per context, pixel() tracks the mean error,
 * which sets the Rice parameter, and the costs of four predictors.
 */
#include "album/ace/ace_picture.h"

#include <cstdlib>

namespace mxz::ace {

namespace {

// The largest context index is 81 * 4 + 9 * 4 + 4 = 364; there are two sets, one for the first
// plane and one for the others.
constexpr int kContexts = 365;
constexpr int kRescaleAt = 128;
constexpr int kMaxWidth = 1 << 20;
constexpr int kMaxPlanes = 64;
constexpr std::uint32_t kMaxRiceValue = 1u << 24;

int bit_length(unsigned v)
{
    int n = 0;
    while (v) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Golomb-Rice: `low` plain bits, then one more 2^low for each leading 1 bit.
// Returns false when the value grows absurd (garbage input).
bool read_rice(AceBitReader& in, int low, std::uint32_t& value)
{
    // The value is k * 2^low plus the first low bits, where k is the number of 1 bits before the
    // closing 0.
    value = in.read(low);
    while (in.read(1) == 1) {
        value += 1u << low;
        if (value > kMaxRiceValue || in.overrun())
            return false;
    }
    return true;
}

} // namespace

AcePicture::AcePicture()
{
    // Cost of a difference read as signed: 0..127 map to 2i and 128..255 (negative) to 2 * (256 -
    // i) - 1, so +3 costs 3 bits and -1 costs 1 bit.
    for (int i = 0; i < 128; ++i)
        dif_width_[i] = bit_length(static_cast<unsigned>(2 * i));
    for (int i = 128; i < 256; ++i)
        dif_width_[i] = bit_length(static_cast<unsigned>(2 * (256 - i) - 1));
    for (int i = -255; i <= 255; ++i) {
        int q;
        if (i <= -21)
            q = -4;
        else if (i <= -7)
            q = -3;
        else if (i <= -3)
            q = -2;
        else if (i <= -1)
            q = -1;
        else if (i == 0)
            q = 0;
        else if (i < 3)
            q = 1;
        else if (i < 7)
            q = 2;
        else if (i < 21)
            q = 3;
        else
            q = 4;
        quant_[255 + i] = q;
    }
}

bool AcePicture::reset(AceBitReader& in)
{
    std::uint32_t w = 0;
    std::uint32_t p = 0;
    // Set first, so a rejected header leaves the decoder failed.
    failed_ = true;
    if (!read_rice(in, 12, w) || !read_rice(in, 2, p))
        return false;
    if (w > kMaxWidth || p > kMaxPlanes)
        return false;
    width_ = static_cast<int>(w);
    planes_ = static_cast<int>(p);
    contexts_.assign(2 * kContexts, Context{});
    // The planes_ extra bytes let the loop read last_[planes_ + col] for the last columns.
    last_.assign(static_cast<std::size_t>(width_ + planes_), 0);
    line_.assign(static_cast<std::size_t>(width_ + planes_), 0);
    line_pos_ = static_cast<std::size_t>(width_); // nothing left over
    a_ = b_ = c_ = d_ = x_ = 0;
    failed_ = false;
    return true;
}

// a_ is above, b_ is left and c_ is above-left, as decode_line shifts them in; predictor 3 is the
// planar a + b - c.
int AcePicture::predict(int which) const
{
    switch (which) {
    case 0:
        return a_;
    case 1:
        return b_;
    case 2:
        return (a_ + b_) >> 1;
    default:
        return (a_ + b_ - c_) & 0xFF;
    }
}

int AcePicture::pixel(AceBitReader& in, Context& ctx)
{
    ++ctx.used;
    // With an average of 40 after 4 uses, the ratio 10 gives a 4-bit Rice parameter.
    const int ratio = ctx.average / ctx.used;
    const int low = bit_length(static_cast<unsigned>(ratio));
    if (low > 24)
        return -1;
    std::uint32_t raw = 0;
    if (!read_rice(in, low, raw))
        return -1;
    // Folds the sign back in: raw 4 gives +2 and raw 5 gives -3.
    const int epsilon = (raw & 1) ? -static_cast<int>(raw >> 1) - 1 : static_cast<int>(raw >> 1);
    const int value = (predict(ctx.predictor) + epsilon) & 0xFF;

    int best = 0;
    bool halve = false;
    for (int i = 0; i < 4; ++i) {
        ctx.errors[i] += dif_width_[(value - predict(i)) & 0xFF];
        if (i == 0 || ctx.errors[i] < ctx.errors[best])
            best = i;
        if (ctx.errors[i] & 0x80)
            halve = true;
    }
    if (halve)
        for (int& e : ctx.errors)
            e >>= 1;
    ctx.predictor = best;
    ctx.average += std::abs(epsilon);
    if (ctx.used == kRescaleAt) {
        ctx.used >>= 1;
        ctx.average >>= 1;
    }
    return value;
}

bool AcePicture::decode_line(AceBitReader& in)
{
    const std::size_t size = static_cast<std::size_t>(width_ + planes_);
    std::vector<std::uint8_t>& data = line_;
    std::fill(data.begin(), data.end(), 0);
    auto at_or_wrap = [size](const std::vector<std::uint8_t>& v, int i) -> int {
        // Index -1 means the last element (the format's reference reads it).
        return v[i < 0 ? size - 1 : static_cast<std::size_t>(i)];
    };
    for (int plane = 0; plane < planes_; ++plane) {
        int model = 0;
        int relation = 0;
        // Each later plane reads a 2-bit relation to the previous plane: 0 means none, 1 means its
        // value, 2 means its value times 11/16, and 3 is damaged data.
        if (plane > 0) {
            model = 1;
            relation = static_cast<int>(in.read(2));
            if (relation == 3)
                return false;
        }
        const int above = last_[static_cast<std::size_t>(plane)];
        const int above_prev = at_or_wrap(last_, plane - 1);
        d_ = above;
        if (relation == 0) {
            a_ = b_ = c_ = x_ = 0;
        } else {
            a_ = b_ = c_ = x_ = 128;
            // For example, a previous-plane value of 160 with relation 2 gives base 110, so d_
            // rises by 18 (mod 256).
            const int base = relation == 1 ? above_prev : (above_prev * 11) >> 4;
            d_ = (d_ - (base - 128)) & 0xFF;
        }
        for (int col = plane; col < width_; col += planes_) {
            // Shifts one step right: the old above becomes above-left, the old above-right becomes
            // above, and the last pixel becomes left.
            c_ = a_;
            a_ = d_;
            b_ = x_;
            const std::size_t up = static_cast<std::size_t>(planes_ + col);
            d_ = last_[up];
            if (relation != 0) {
                const int prev = last_[up - 1];
                const int base = relation == 1 ? prev : (prev * 11) >> 4;
                d_ -= base - 128;
            }
            d_ &= 0xFF;
            // Combines three quantized gradients in base 9; abs folds each context together with
            // its mirror, giving 0..364.
            const int ctx = std::abs(81 * quant_[255 + d_ - a_] + 9 * quant_[255 + a_ - c_] +
                                     quant_[255 + c_ - b_]);
            const int v = pixel(in, contexts_[static_cast<std::size_t>(model * kContexts + ctx)]);
            if (v < 0)
                return false;
            x_ = v;
            // For plane p > 0 this is the previous plane's output for the same pixel, decoded just
            // before.
            const int left = at_or_wrap(data, col - 1);
            int out = x_;
            if (relation == 1)
                out = (x_ + left - 128) & 0xFF;
            else if (relation == 2)
                out = (x_ + ((left * 11) >> 4) - 128) & 0xFF;
            data[static_cast<std::size_t>(col)] = static_cast<std::uint8_t>(out);
        }
        if (in.overrun())
            return false;
    }
    last_ = data;
    return true;
}

std::size_t AcePicture::decode(AceBitReader& in, std::uint8_t* out, std::size_t want, AceMode& mode,
                               bool& switched)
{
    switched = false;
    std::size_t n = 0;
    const std::size_t width = static_cast<std::size_t>(width_);
    while (n < want && !failed_) {
        // Hands out the rest of the held row first; the planes_ extra bytes are never output.
        if (line_pos_ < width) {
            std::size_t k = width - line_pos_;
            if (k > want - n)
                k = want - n;
            for (std::size_t i = 0; i < k; ++i)
                out[n + i] = line_[line_pos_ + i];
            n += k;
            line_pos_ += k;
            continue;
        }
        if (in.overrun()) {
            failed_ = true;
            break;
        }
        // Flag 1 starts another row; 0 ends the run with a mode switch.
        if (in.read(1) == 0) {
            mode = AceMode::read(in);
            switched = true;
            break;
        }
        if (!decode_line(in)) {
            failed_ = true;
            break;
        }
        line_pos_ = 0;
    }
    return n;
}

} // namespace mxz::ace
