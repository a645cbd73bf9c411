/*
 * Reads and writes the program's settings in an ini file in four groups loaded separately: layout,
 * preliminary, activation and viewer. Each read_* method sets its fields, replacing stored values
 * out of range, and then raises its *_read flag. write_all writes only the groups whose flag is
 * set, so a group never loaded keeps the file's values instead of getting defaults.
 * clamp_to_screen fits the layout fields into an available screen area.
 */
#include "app/app_settings.h"

#include "platform/ini_file.h"

#include <algorithm>
#include <cmath>

namespace mxz {

namespace {

// A share of the window: from 0 (read as 0.01) to below 1.
double read_ratio(const IniFile& ini, QStringView key, double def)
{
    // NaN, infinities, negatives and values of 1 or more fall back to def; exactly 0 becomes 0.01,
    // while 0.4 stays 0.4.
    const double r = ini.read_float(u"config", key, def);
    if (!std::isfinite(r) || r < 0 || r >= 1)
        return def;
    return r == 0 ? 0.01 : r;
}

int read_positive(const IniFile& ini, QStringView section, QStringView key, int def)
{
    const int v = ini.read_int(section, key, def);
    // Zero and negative values give def: a stored width of 0 reads as 640.
    return v > 0 ? v : def;
}

} // namespace

void AppSettings::read_layout(const IniFile& ini)
{
    ratio_panel_img = read_ratio(ini, u"ratio_panel_img", 0.5);
    ratio_panel_mxz = read_ratio(ini, u"ratio_panel_mxz", 0.25);
    // Width and height must be positive; top and left accept any int, negatives included.
    width = read_positive(ini, u"screen", u"width", 640);
    height = read_positive(ini, u"screen", u"height", 480);
    top = ini.read_int(u"screen", u"top", 0);
    left = ini.read_int(u"screen", u"left", 0);
    state = ini.read_int(u"screen", u"state", 0);
    if (state < 0 || state > 2)
        state = 0;
    layout_read = true;
}

void AppSettings::clamp_to_screen(const QRect& available)
{
    // An empty area leaves the geometry untouched; a non-empty one has width and height of at
    // least 1, as std::clamp needs lo <= hi.
    if (available.isEmpty())
        return;
    // The size is clamped first because the position bounds use it: with an area at 0,0 of
    // 1920x1080 and a width of 2000, width becomes 1920 and left is forced to 0.
    width = std::clamp(width, 1, available.width());
    height = std::clamp(height, 1, available.height());
    // 64-bit sums: a stored edge near the int limit must not overflow.
    left = int(std::clamp<qint64>(left, available.left(),
                                  qint64(available.left()) + available.width() - width));
    top = int(std::clamp<qint64>(top, available.top(),
                                 qint64(available.top()) + available.height() - height));
}

void AppSettings::read_preliminary(const IniFile& ini)
{
    // Missing lastBD keys read as empty strings.
    last_dir = ini.read_string(u"lastBD", u"dir", {});
    last_page = ini.read_string(u"lastBD", u"page", {});
    last_icon_string = ini.read_string(u"lastBD", u"last_icon_string", {});
    last_serie = ini.read_string(u"lastBD", u"serie", {});
    last_name = ini.read_string(u"lastBD", u"last_name", {});
    mxz = ini.read_string(u"config", u"mxz", {});
    activeprofil = ini.read_int(u"config", u"activeprofil", 0);
    alternative = ini.read_string(u"config", u"alternative", {});
    // Written as a float ("-1" or "-2"); anything but -1 is the default mode.
    racine = ini.read_float(u"config", u"racine", -2) == -1 ? -1 : -2;
    preliminary_read = true;
}

void AppSettings::read_activation(const IniFile& ini)
{
    affich = ini.read_bool(u"config", u"affich", true);
    auto_load = ini.read_bool(u"config", u"auto_load", false);
    packs = ini.read_bool(u"config", u"packs", false);
    status = ini.read_bool(u"Affichage", u"status", true);
    outils = ini.read_bool(u"Affichage", u"outils", true);
    menu = ini.read_bool(u"Affichage", u"Menu", true);
    langue = ini.read_string(u"langue", u"langue", QStringLiteral("English"));
    lanczos = ini.read_bool(u"config", u"lanczos", true);
    // Colours and font fields default to their current values, so what the object held stays when
    // a key is missing.
    serie_txt = ini.read_colour(u"font", u"SerieTxtColor", serie_txt);
    album_txt = ini.read_colour(u"font", u"AlbumTxtColor", album_txt);
    serie_active_txt = ini.read_colour(u"font", u"SerieActiveTxtColor", serie_active_txt);
    serie_back = ini.read_colour(u"font", u"SerieBackColor", serie_back);
    album_back = ini.read_colour(u"font", u"AlbumBackColor", album_back);
    // write_all uses the same key spelling; changing only one of them would lose the stored
    // colour.
    serie_active_back = ini.read_colour(u"font", u"SerueActiveBackColor", serie_active_back);
    album_lu_txt = ini.read_colour(u"font", u"AlbumReadTxtColor", album_lu_txt);
    album_en_cours_txt = ini.read_colour(u"font", u"AlbumStartedTxtColor", album_en_cours_txt);
    font_name = ini.read_string(u"font", u"ListFontName", font_name);
    list_font_size =
        std::clamp(ini.read_int(u"font", u"ListFontSize", list_font_size), 0, kMaxFontSize);
    charset = ini.read_int(u"font", u"Charset", charset);
    activation_read = true;
}

void AppSettings::read_viewer(const IniFile& ini)
{
    elargir = ini.read_bool(u"viewer", u"elargir", false);
    rouge = ini.read_int(u"viewer", u"rouge", 0);
    vert = ini.read_int(u"viewer", u"vert", 0);
    bleu = ini.read_int(u"viewer", u"bleu", 0);
    rotation_90 = ini.read_int(u"viewer", u"rotation_90", 0);
    duree_timer = ini.read_int(u"viewer", u"duree_timer", 4000);
    double_page = ini.read_bool(u"viewer", u"double_page", false);
    affnumpag = ini.read_bool(u"viewer", u"affnumpag", true);
    viewer_lanczos = ini.read_bool(u"viewer", u"lanczos", true);
    lg_zoom = ini.read_int(u"viewer", u"lg_zoom", -1);
    // Values no command could have stored get their defaults (a drawing
    // extent beyond any screen would only cost memory); offsets are kept
    // within a range where adding to them cannot overflow.
    if (rotation_90 < 0 || rotation_90 > 2)
        rotation_90 = 0;
    if (duree_timer <= 0)
        duree_timer = 4000;
    // Outside 1..kMaxDrawingExtent, lg_zoom becomes -1, the value a missing key also gives.
    if (lg_zoom <= 0 || lg_zoom > kMaxDrawingExtent)
        lg_zoom = -1;
    // Clamped rather than reset: an offset beyond the limit keeps its sign at kMaxColourOffset.
    rouge = std::clamp(rouge, -kMaxColourOffset, kMaxColourOffset);
    vert = std::clamp(vert, -kMaxColourOffset, kMaxColourOffset);
    bleu = std::clamp(bleu, -kMaxColourOffset, kMaxColourOffset);
    viewer_read = true;
}

void AppSettings::write_all(IniFile& ini) const
{
    // Keys are written in a fixed order, each guarded by its group's flag.
    if (activation_read) {
        ini.write_bool(u"Affichage", u"status", status);
        ini.write_bool(u"Affichage", u"outils", outils);
        ini.write_bool(u"Affichage", u"Menu", menu);
    }
    if (preliminary_read)
        ini.write_int(u"config", u"activeprofil", activeprofil);
    if (activation_read) {
        ini.write_bool(u"config", u"auto_load", auto_load);
        ini.write_bool(u"config", u"affich", affich);
        ini.write_bool(u"config", u"packs", packs);
    }
    // Stored as a float to match read_preliminary, which maps anything but -1 to -2.
    if (preliminary_read)
        ini.write_float(u"config", u"racine", racine);
    if (layout_read) {
        ini.write_float(u"config", u"ratio_panel_img", ratio_panel_img);
        ini.write_float(u"config", u"ratio_panel_mxz", ratio_panel_mxz);
    }
    if (activation_read) {
        ini.write_bool(u"config", u"lanczos", lanczos);
        ini.write_string(u"langue", u"langue", langue);
    }
    if (preliminary_read) {
        ini.write_string(u"lastBD", u"dir", last_dir);
        ini.write_string(u"lastBD", u"page", last_page);
        ini.write_string(u"lastBD", u"last_icon_string", last_icon_string);
        ini.write_string(u"lastBD", u"serie", last_serie);
        ini.write_string(u"lastBD", u"last_name", last_name);
    }
    if (viewer_read)
        write_viewer(ini);
    if (layout_read) {
        ini.write_int(u"screen", u"state", state);
        ini.write_int(u"screen", u"width", width);
        ini.write_int(u"screen", u"height", height);
        ini.write_int(u"screen", u"top", top);
        ini.write_int(u"screen", u"left", left);
    }
    // Guarded by mxz_parsed, not preliminary_read: reading mxz in read_preliminary does not by
    // itself get it written back.
    if (mxz_parsed)
        ini.write_string(u"config", u"mxz", mxz);
    // activeprofil, and the screen state just below, were already written above; these writes
    // store the same values again.
    if (preliminary_read)
        ini.write_int(u"config", u"activeprofil", activeprofil);
    if (layout_read)
        ini.write_int(u"screen", u"state", state);
    if (activation_read) {
        ini.write_colour(u"font", u"SerieTxtColor", serie_txt);
        ini.write_colour(u"font", u"AlbumTxtColor", album_txt);
        ini.write_colour(u"font", u"SerieActiveTxtColor", serie_active_txt);
        ini.write_colour(u"font", u"SerieBackColor", serie_back);
        ini.write_colour(u"font", u"AlbumBackColor", album_back);
        ini.write_colour(u"font", u"SerueActiveBackColor", serie_active_back);
        ini.write_colour(u"font", u"AlbumReadTxtColor", album_lu_txt);
        ini.write_colour(u"font", u"AlbumStartedTxtColor", album_en_cours_txt);
        ini.write_int(u"font", u"ListFontSize", list_font_size);
        ini.write_int(u"font", u"Charset", charset);
        ini.write_string(u"font", u"ListFontName", font_name);
    }
}

// Writes every viewer key; write_all calls it only once read_viewer has run.
void AppSettings::write_viewer(IniFile& ini) const
{
    // Written as 0 or 1 with write_int, while read_viewer reads the key with read_bool.
    ini.write_int(u"viewer", u"double_page", double_page ? 1 : 0);
    ini.write_bool(u"viewer", u"elargir", elargir);
    ini.write_int(u"viewer", u"lg_zoom", lg_zoom);
    ini.write_int(u"viewer", u"rouge", rouge);
    ini.write_int(u"viewer", u"vert", vert);
    ini.write_int(u"viewer", u"bleu", bleu);
    ini.write_int(u"viewer", u"rotation_90", rotation_90);
    ini.write_int(u"viewer", u"duree_timer", duree_timer);
    ini.write_bool(u"viewer", u"affnumpag", affnumpag);
    ini.write_bool(u"viewer", u"lanczos", viewer_lanczos);
}

} // namespace mxz
