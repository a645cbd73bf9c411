#pragma once
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>

namespace mxz {

// The viewer's drawing settings ([viewer] keys) and the current zoom.
struct ReglagesVisu
{
    bool elargir = false; // "Toujours élargir"
    // Stored totals of the colour offsets.  The keys are crossed in the
    // settings file: `vert` is added to the blue channel, `bleu` to the green
    // one.
    int rouge = 0, vert = 0, bleu = 0;
    int rotation = 0;         // 0 upright, 1 quarter turn left, 2 quarter turn right
    bool qualite = true;      // Lanczos, else nearest neighbour
    bool double_page = false; // two pages side by side
    int largeur_dessin = -1;  // remembered drawing extent, -1 none
    float zoom = 1.0f;        // single precision: the zoom steps round as the viewer always has
};

// What the image control of a surface shows.
struct PageDessinee
{
    QImage image;    // the drawn bitmap (Format_RGB32)
    QPoint position; // the image control's left and top inside its surface
    int marge = 1;   // width of each side panel
};

// Draws a decoded page for a viewer window of size `ecran` (W x H):
//
// - the remembered extent first: when r.largeur_dessin is set, r.zoom is
//   chosen so that the page is drawn at that extent again (width upright,
//   height rotated);
// - upright: a page narrower than the window, at zoom 1, keeps its size and
//   is centred; a wider one is reduced to W - 2 (and remembered); a zoomed
//   page is drawn at truncate(base x zoom) wide, base being W - 2 for a page
//   wider than the window, else its width; "Toujours élargir" fits every page
//   to W - 2; pages less tall than the window are centred vertically;
// - rotated (1 left, 2 right): the same on the rotated page's height against
//   H, fitting to H; the page is centred horizontally by the side panels, and
//   a page turned right that is wider than the surface is aligned on its
//   right edge, where reading starts.
//
// Integer divisions and truncations follow the viewer's historic rounding.
// An empty page gives an empty drawing and leaves the settings alone.
PageDessinee dessiner_page(const QImage& page, QSize ecran, ReglagesVisu& r);

// Same, drawing into `sortie`, whose pixel buffer is reused when it has the
// drawn size and nobody else holds it (a page turn then touches no fresh
// memory for the result).
void dessiner_page(const QImage& page, QSize ecran, ReglagesVisu& r, PageDessinee& sortie);

// Two-page spread on a (W - 2) x H black surface: each page is fitted into a
// (W / 2 - 2) x H half keeping its ratio (reduced, never enlarged) and
// centred vertically; the first page ends at the spine, at the right edge of
// the left half, the second starts at x = W / 2.  `droite` may be null (the
// left page alone).  Rotation, zoom and "Toujours élargir" do not apply;
// marge 1, position (0, 0).  Empty pages leave their half black.
PageDessinee dessiner_double_page(const QImage& gauche, const QImage& droite, QSize ecran,
                                  ReglagesVisu& r);

// Adds the deltas to every pixel, each channel clamped to 0..255 on its own;
// repeated calls accumulate in `dessin` (clipped values stay clipped).
void ajuster_couleurs(QImage& dessin, int delta_rouge, int delta_bleu, int delta_vert);

// The colour around the page: the drawn bitmap's pixel at (8, 8), which
// continues the page's margin; black when the bitmap is smaller.
QColor couleur_fond(const QImage& dessin);

// Zoom steps; true when the zoom changed.  `disponible` is the available
// extent (W - 2 upright, H - 2 rotated), `dessine` the extent of the page as
// drawn now (image width upright, height rotated).  zoom_moins stops at 0.4;
// zoom_plus adds 0.1, or fills the available extent when a step would pass
// it, and never makes the page smaller.
bool zoom_moins(float& zoom);
bool zoom_plus(float& zoom, int disponible, int dessine);

// Overlay labels: their size from the measured text size (a rotated label
// stands on its side, with 12 pixels to spare), and their place inside the
// image control.
enum class Etiquette
{
    Page,
    Serie,
    Album
};
QSize taille_etiquette(QSize mesuree, int rotation);
QPoint place_etiquette(Etiquette e, int rotation, QSize ecran, int marge, QSize taille);

// The visible size of a surface between the two side panels of width
// `marge` (at least 1).
QSize zone_surface(QSize ecran, int marge);

// Where a label of size `taille` goes on the drawn page `d`, in the
// coordinates of its surface: the place above measured from the image's
// top-left corner (so that the labels of a page centred in the window lie on
// the page, not on the band around it), then kept inside the visible part of
// the image, or of the surface when the label does not fit in the image.
// Depends on the drawing alone, not on the size the surface had before.
QPoint place_etiquette_sur_page(Etiquette e, int rotation, QSize ecran, const PageDessinee& d,
                                QSize taille);

// Quarter turns of a 32-bit picture: a direct pixel copy (tiled for the
// cache).  `gauche` turns counter-clockwise.  The result reuses `dst`'s
// buffer when it can; an empty source gives an empty result.
void quart_de_tour(const QImage& src, QImage& dst, bool gauche);

} // namespace mxz
