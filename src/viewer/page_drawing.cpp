#include "viewer/page_drawing.h"

#include "album/imaging/image_buffer.h"
#include "album/imaging/image_limits.h"
#include "album/imaging/resampler.h"

#include <QRect>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mxz {

namespace {

// A size computed in floating point, truncated toward zero.  Stored extents
// and zooms come from the settings file, so the value is kept in a range
// where the integer arithmetic that follows cannot overflow (NaN gives 0).
qint64 tronquer(double v)
{
    if (!(v > 0.0))
        return 0;
    return v >= 1e9 ? qint64(1000000000) : qint64(v);
}

// The size a page is resampled to.  A side that truncates to 0 (a 65 535 x 1
// strip fitted to a 1 918-pixel width is 0.03 pixel tall) is kept one pixel
// thick, so that the page still shows as a line rather than vanishing or
// failing; a size beyond the picture limits (an extreme zoom or stored
// extent) is reduced in proportion until it fits.
QSize cible(qint64 w, qint64 h)
{
    w = std::max<qint64>(w, 1);
    h = std::max<qint64>(h, 1);
    if (!image_size_ok(w, h)) {
        const double s =
            std::min({double(kMaxImageSide) / double(w), double(kMaxImageSide) / double(h),
                      std::sqrt(double(kMaxImagePixels) / (double(w) * double(h)))});
        w = std::clamp<qint64>(qint64(double(w) * s), 1, kMaxImageSide);
        h = std::clamp<qint64>(qint64(double(h) * s), 1, kMaxImageSide);
        if (w * h > kMaxImagePixels)
            h = std::max<qint64>(1, kMaxImagePixels / w);
    }
    return QSize(int(w), int(h));
}

// The page as 32-bit pixels, sharing its buffer when it already is (the
// resampler and the quarter turn make any alpha opaque).
QImage en_rgb32(const QImage& page)
{
    if (page.format() == QImage::Format_RGB32 || page.format() == QImage::Format_ARGB32)
        return page;
    return page.convertToFormat(QImage::Format_RGB32);
}

bool redimensionner(const QImage& src, QImage& dst, QSize t, bool qualite)
{
    if (src.size() == t) {
        // Same size: both filters would copy every pixel unchanged, so the
        // page itself is shown (as opaque pixels).
        dst =
            src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32);
        return !dst.isNull();
    }
    return Resampler().resize(src, dst, t.width(), t.height(), qualite);
}

// Extent at which a zoomed page is drawn: truncate(base x zoom), the product
// of the integer base and the single-precision zoom taken exactly (a double
// holds it without rounding; a float product rounds 1000 x 0.9f up to 900
// where the exact product is 899.99997).  When the zoom was derived from a
// remembered extent over this same base, the result is that extent itself:
// the single-precision quotient can come out a hair short, and the next page
// would then shrink by one pixel, and so on.
qint64 etendue_zoomee(qint64 base, float zoom, int remembered, qint64 remembered_base)
{
    if (remembered > 0 && base == remembered_base)
        return remembered;
    return tronquer(double(base) * double(zoom));
}

} // namespace

void quart_de_tour(const QImage& src_in, QImage& dst, bool gauche)
{
    if (src_in.isNull()) {
        dst = QImage();
        return;
    }
    const QImage src = en_rgb32(src_in);
    const int w = src.width(), h = src.height();
    if (dst.cacheKey() == src.cacheKey())
        dst = QImage();
    if (!prepare_rgb32(dst, h, w))
        return;
    const auto* s = reinterpret_cast<const quint32*>(src.constBits());
    auto* d = reinterpret_cast<quint32*>(dst.bits());
    const qsizetype sl = src.bytesPerLine() / 4, dl = dst.bytesPerLine() / 4;
    // (x, y) goes to (y, w - 1 - x) turning left, to (h - 1 - y, x) turning
    // right.  Square tiles keep both the rows read and the columns written
    // in the first-level cache.
    constexpr int kTuile = 32;
    auto pixels = [&](int x0, int x1, int y0, int y1) {
        for (int ty = y0; ty < y1; ty += kTuile) {
            const int y_fin = std::min(y1, ty + kTuile);
            for (int tx = x0; tx < x1; tx += kTuile) {
                const int x_fin = std::min(x1, tx + kTuile);
                for (int y = ty; y < y_fin; ++y) {
                    const quint32* ligne = s + qsizetype(y) * sl;
                    if (gauche) {
                        quint32* col = d + qsizetype(w - 1 - tx) * dl + y;
                        for (int x = tx; x < x_fin; ++x, col -= dl)
                            *col = ligne[x] | 0xFF000000u;
                    } else {
                        quint32* col = d + qsizetype(tx) * dl + (h - 1 - y);
                        for (int x = tx; x < x_fin; ++x, col += dl)
                            *col = ligne[x] | 0xFF000000u;
                    }
                }
            }
        }
    };
#if defined(__SSE2__)
    // Blocks of 4 x 4 pixels are transposed in registers: four loads and four
    // stores of sixteen bytes instead of sixteen scattered stores.
    const int w4 = w & ~3, h4 = h & ~3;
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    for (int ty = 0; ty < h4; ty += kTuile) {
        const int y_fin = std::min(h4, ty + kTuile);
        for (int tx = 0; tx < w4; tx += kTuile) {
            const int x_fin = std::min(w4, tx + kTuile);
            for (int y = ty; y < y_fin; y += 4) {
                const quint32* p = s + qsizetype(y) * sl;
                for (int x = tx; x < x_fin; x += 4) {
                    auto charger = [&](qsizetype l) {
                        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + l * sl + x));
                    };
                    const __m128i a = charger(0), b = charger(1), c = charger(2), e = charger(3);
                    const __m128i ab_lo = _mm_unpacklo_epi32(a, b),
                                  ce_lo = _mm_unpacklo_epi32(c, e);
                    const __m128i ab_hi = _mm_unpackhi_epi32(a, b),
                                  ce_hi = _mm_unpackhi_epi32(c, e);
                    // Column i of the block: the pixels (x + i, y .. y + 3).
                    const __m128i cols[4] = {
                        _mm_unpacklo_epi64(ab_lo, ce_lo), _mm_unpackhi_epi64(ab_lo, ce_lo),
                        _mm_unpacklo_epi64(ab_hi, ce_hi), _mm_unpackhi_epi64(ab_hi, ce_hi)};
                    for (int i = 0; i < 4; ++i) {
                        const __m128i v = _mm_or_si128(cols[i], opaque);
                        if (gauche)
                            _mm_storeu_si128(
                                reinterpret_cast<__m128i*>(d + qsizetype(w - 1 - x - i) * dl + y),
                                v);
                        else
                            _mm_storeu_si128(
                                reinterpret_cast<__m128i*>(d + qsizetype(x + i) * dl + (h - 4 - y)),
                                _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)));
                    }
                }
            }
        }
    }
    pixels(w4, w, 0, h);
    pixels(0, w4, h4, h);
#else
    pixels(0, w, 0, h);
#endif
}

void dessiner_page(const QImage& page, QSize ecran, ReglagesVisu& r, PageDessinee& sortie)
{
    sortie.position = QPoint(0, 0);
    sortie.marge = 1;
    if (page.isNull() || page.width() <= 0 || page.height() <= 0) {
        // An undecodable page: nothing to measure, nothing to divide by.
        sortie.image = QImage();
        return;
    }
    const qint64 W = ecran.width(), H = ecran.height();
    const qint64 w = page.width(), h = page.height();
    const int rotation = (r.rotation == 1 || r.rotation == 2) ? r.rotation : 0;
    const bool tourne = rotation != 0;
    // The page as it stands once turned (w' x h').
    const qint64 tw = tourne ? h : w, th = tourne ? w : h;

    // Remembered extent.  A stored value below 1 means none (the settings
    // file may hold anything).  The extent is compared with the page's own
    // along the same axis: its width upright, its height once turned, which
    // is the width it had before turning.
    if (r.largeur_dessin < 1)
        r.largeur_dessin = -1;
    const int memorise = r.largeur_dessin;
    const qint64 base_memorisee = tourne ? std::min(th, H - 2) : std::min(w, W - 2);
    if (memorise != -1 && base_memorisee > 0)
        r.zoom = float(memorise) / float(base_memorisee);
    const bool zoome = r.zoom != 1.0f;
    auto retenir = [&](qint64 d) { r.largeur_dessin = int(std::min<qint64>(d, kMaxImageSide)); };
    const int mem = base_memorisee > 0 ? memorise : -1;

    QSize taille{int(tw), int(th)}; // drawn size; the page's own when not resampled
    int gauche = 0, haut = 0, marge = 1;
    if (!tourne) {
        if (w < W || zoome) {
            if (r.elargir) {
                taille = cible(W - 2, h * (W - 2) / w);
            } else if (zoome) {
                const qint64 base = w > W ? W - 2 : w;
                const qint64 d = etendue_zoomee(base, r.zoom, mem, base_memorisee);
                taille = cible(d, d * h / w);
                retenir(d);
                marge = int(std::max<qint64>(0, (W - taille.width()) / 2));
            } else {
                marge = int(std::max<qint64>(0, (W - w) / 2));
            }
        } else {
            taille = cible(W - 2, h * (W - 2) / w);
            retenir(W - 2);
        }
        haut = taille.height() < H ? int((H - taille.height()) / 2) : 0;
    } else {
        if (th < H || zoome) {
            if (r.elargir) {
                taille = cible(tw * H / th, H);
            } else if (zoome) {
                const qint64 base = th > H ? H - 2 : th;
                const qint64 d = etendue_zoomee(base, r.zoom, mem, base_memorisee);
                taille = cible(d * tw / th, d);
                retenir(d);
                haut = int((H - taille.height()) / 2);
            } else {
                haut = int((H - th) / 2);
            }
        } else {
            taille = cible(tw * H / th, H);
            retenir(H);
            if (rotation == 2)
                haut = int((H - taille.height()) / 2);
        }
        if (rotation == 2 && taille.width() > W - 2)
            gauche = int(W - taille.width() - 2);
        marge = taille.width() < W - 2 ? int((W - 2 - taille.width()) / 2) : 1;
    }

    const QImage src = en_rgb32(page);
    bool ok = true;
    if (!tourne) {
        ok = redimensionner(src, sortie.image, taille, r.qualite);
    } else if (taille == QSize(int(tw), int(th))) {
        quart_de_tour(src, sortie.image, rotation == 1);
    } else if (qint64(taille.width()) * taille.height() < w * h) {
        // Reducing: resample the upright page, then turn the smaller result.
        QImage reduite;
        ok = redimensionner(src, reduite, taille.transposed(), r.qualite);
        if (ok)
            quart_de_tour(reduite, sortie.image, rotation == 1);
    } else {
        QImage tournee;
        quart_de_tour(src, tournee, rotation == 1);
        ok = redimensionner(tournee, sortie.image, taille, r.qualite);
    }
    if (!ok || sortie.image.isNull()) {
        // Out of memory: an empty page, as for one that does not decode.
        sortie.image = QImage();
        return;
    }
    sortie.position = QPoint(gauche, haut);
    sortie.marge = marge;
}

PageDessinee dessiner_page(const QImage& page, QSize ecran, ReglagesVisu& r)
{
    PageDessinee sortie;
    dessiner_page(page, ecran, r, sortie);
    return sortie;
}

PageDessinee dessiner_double_page(const QImage& gauche, const QImage& droite, QSize ecran,
                                  ReglagesVisu& r)
{
    PageDessinee sortie;
    const qint64 W = ecran.width(), H = ecran.height();
    if (!image_size_ok(W - 2, H))
        return sortie;
    QImage surface(int(W - 2), int(H), QImage::Format_RGB32);
    if (surface.isNull())
        return sortie;
    surface.fill(0xFF000000u);
    const qint64 moitie = W / 2 - 2;
    auto poser = [&](const QImage& page, bool a_gauche) {
        if (page.isNull() || moitie < 1)
            return;
        const qint64 w = page.width(), h = page.height();
        qint64 pw = w, ph = h;
        if (w > moitie || h > H) {
            if (w * H > h * moitie) {
                pw = moitie;
                ph = std::max<qint64>(1, h * moitie / w);
            } else {
                ph = H;
                pw = std::max<qint64>(1, w * H / h);
            }
        }
        QImage dessin;
        if (!redimensionner(en_rgb32(page), dessin, QSize(int(pw), int(ph)), r.qualite))
            return;
        // The pages meet at the spine: the left one ends where its half
        // does, the right one starts at the middle of the window.
        const qint64 x = a_gauche ? moitie - pw : W / 2;
        const qint64 y = (H - ph) / 2;
        for (qint64 l = 0; l < ph; ++l)
            std::memcpy(surface.scanLine(int(y + l)) + x * 4, dessin.constScanLine(int(l)),
                        size_t(pw) * 4);
    };
    poser(gauche, true);
    poser(droite, false);
    sortie.image = std::move(surface);
    return sortie;
}

void ajuster_couleurs(QImage& dessin, int delta_rouge, int delta_bleu, int delta_vert)
{
    if (dessin.isNull() || (delta_rouge == 0 && delta_bleu == 0 && delta_vert == 0))
        return;
    if (dessin.format() != QImage::Format_RGB32 && dessin.format() != QImage::Format_ARGB32)
        dessin = dessin.convertToFormat(QImage::Format_RGB32);
    // Beyond +-255 every value clips anyway.
    const int dr = std::clamp(delta_rouge, -255, 255);
    const int dg = std::clamp(delta_vert, -255, 255);
    const int db = std::clamp(delta_bleu, -255, 255);
    // One table per channel, its value already in place in the pixel word.
    std::array<quint32, 256> tr{}, tg{}, tb{};
    for (int i = 0; i < 256; ++i) {
        tr[size_t(i)] = quint32(std::clamp(i + dr, 0, 255)) << 16;
        tg[size_t(i)] = quint32(std::clamp(i + dg, 0, 255)) << 8;
        tb[size_t(i)] = quint32(std::clamp(i + db, 0, 255));
    }
    auto par_table = [&](quint32 v) {
        return (v & 0xFF000000u) | tr[(v >> 16) & 0xFF] | tg[(v >> 8) & 0xFF] | tb[v & 0xFF];
    };
#if defined(__SSE2__)
    // Each channel moves one way, so a saturating add of the positive
    // deltas followed by a saturating subtract of the negative ones clamps
    // exactly as the tables do, sixteen bytes at a time.
    auto octets = [](int r, int g, int b) {
        return int(quint32(std::max(r, 0)) << 16 | quint32(std::max(g, 0)) << 8 |
                   quint32(std::max(b, 0)));
    };
    const __m128i plus = _mm_set1_epi32(octets(dr, dg, db));
    const __m128i moins = _mm_set1_epi32(octets(-dr, -dg, -db));
#endif
    const int w = dessin.width();
    for (int y = 0; y < dessin.height(); ++y) {
        auto* p = reinterpret_cast<quint32*>(dessin.scanLine(y));
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= w; x += 4) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
            v = _mm_subs_epu8(_mm_adds_epu8(v, plus), moins);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x), v);
        }
#endif
        for (; x < w; ++x)
            p[x] = par_table(p[x]);
    }
}

QColor couleur_fond(const QImage& dessin)
{
    if (dessin.width() <= 8 || dessin.height() <= 8)
        return QColor(Qt::black);
    const QRgb p = dessin.pixel(8, 8);
    return QColor(qRed(p), qGreen(p), qBlue(p));
}

bool zoom_moins(float& zoom)
{
    const float avant = zoom;
    const double x = zoom - 0.1;
    if (x > 0.4)
        zoom = float(x);
    else if (zoom > 0.41)
        zoom = 0.4f;
    return zoom != avant;
}

bool zoom_plus(float& zoom, int disponible, int dessine)
{
    if (!(zoom > 0.0f))
        return false;
    const float avant = zoom;
    const float b = float(dessine) / zoom; // the page's extent at zoom 1.0
    if (disponible > (zoom + 0.1) * b)
        zoom = float(zoom + 0.1);
    else if (disponible > dessine)
        zoom = float(disponible) / b;
    return zoom != avant;
}

QSize taille_etiquette(QSize mesuree, int rotation)
{
    if (rotation == 1 || rotation == 2)
        return QSize(mesuree.height(), mesuree.width() + 12);
    return mesuree;
}

QPoint place_etiquette(Etiquette e, int rotation, QSize ecran, int marge, QSize taille)
{
    const int W = ecran.width(), H = ecran.height();
    const int lw = taille.width(), lh = taille.height();
    switch (rotation) {
    case 1:
        switch (e) {
        case Etiquette::Page:
            return {5, 10};
        case Etiquette::Serie:
            return {13, H - lh - 10};
        case Etiquette::Album:
            return {40, H - lh - 10};
        }
        break;
    case 2:
        switch (e) {
        case Etiquette::Page:
            return {W - lw - 5, H - lh - 10};
        case Etiquette::Serie:
            return {W - lw - 10, 13};
        case Etiquette::Album:
            return {W - lw - 40, 13};
        }
        break;
    default:
        break;
    }
    switch (e) {
    case Etiquette::Page:
        return {W - 2 * marge - lw - 10, 5};
    case Etiquette::Serie:
        return {10, 13};
    case Etiquette::Album:
        return {10, 40};
    }
    return {};
}

QSize zone_surface(QSize ecran, int marge)
{
    const int m = std::max(1, marge);
    return QSize(std::max(0, ecran.width() - 2 * m), std::max(0, ecran.height()));
}

QPoint place_etiquette_sur_page(Etiquette e, int rotation, QSize ecran, const PageDessinee& d,
                                QSize taille)
{
    const QSize zone = zone_surface(ecran, d.marge);
    // The table's places are taken from the image's corner where the image
    // is moved into the surface to centre it; an image aligned on the right
    // edge (a wide page turned right) keeps the surface's corner.
    const QPoint coin(std::max(0, d.position.x()), std::max(0, d.position.y()));
    QPoint p = place_etiquette(e, rotation, ecran, d.marge, taille) + coin;
    const QRect surface(QPoint(0, 0), zone);
    const QRect image = QRect(d.position, d.image.size()).intersected(surface);
    // Inside the visible part of the image, along each axis where the label
    // fits in it; otherwise inside the surface.
    const auto garder = [](int v, int debut, int longueur, int taille_etiquette) {
        return std::clamp(v, debut, std::max(debut, debut + longueur - taille_etiquette));
    };
    if (!image.isEmpty() && image.width() >= taille.width())
        p.setX(garder(p.x(), image.left(), image.width(), taille.width()));
    else
        p.setX(garder(p.x(), 0, zone.width(), taille.width()));
    if (!image.isEmpty() && image.height() >= taille.height())
        p.setY(garder(p.y(), image.top(), image.height(), taille.height()));
    else
        p.setY(garder(p.y(), 0, zone.height(), taille.height()));
    return p;
}

} // namespace mxz
