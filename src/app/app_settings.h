#pragma once
#include <QColor>
#include <QRect>
#include <QString>

namespace mxz {

class IniFile;

// Every value the settings file holds, with its default.  The main window
// reads them in three batches (creation, preliminary loading, first
// activation) and writes them all in one pass at exit.
struct AppSettings
{
    // [config]
    QString mxz; // every Profile, "*"-joined
    int activeprofil = 0;
    QString alternative;    // external viewers, "?"-joined
    int racine = -2;        // series mode
    bool affich = true;     // keep cover proportions
    bool auto_load = false; // rescan at start instead of loading the list
    bool packs = false;
    bool lanczos = true; // quality cover
    double ratio_panel_img = 0.5;
    double ratio_panel_mxz = 0.25;
    // [Affichage]
    bool status = true, outils = true, menu = true;
    // [screen]
    int width = 640, height = 480, top = 0, left = 0, state = 0;
    // [lastBD]
    QString last_dir, last_page, last_icon_string, last_serie, last_name;
    // [langue]
    QString langue = QStringLiteral("English");
    // [font]
    QColor serie_txt = QColor(255, 255, 0), album_txt = QColor(0, 255, 0),
           serie_active_txt = QColor(192, 192, 192), serie_back = Qt::black, album_back = Qt::black,
           serie_active_back = Qt::black;
    // Text of the albums read (grey) and of those being read (aqua) in the
    // album list, both readable on its default black background.
    QColor album_lu_txt = QColor(128, 128, 128), album_en_cours_txt = QColor(0, 255, 255);
    int list_font_size = 0; // 0: the current size
    int charset = 1;        // default character set
    QString font_name;      // empty: the current face
    // [viewer]
    bool elargir = false;
    int rouge = 0, vert = 0, bleu = 0;
    int rotation_90 = 0;
    int duree_timer = 4000;
    bool double_page = false;
    bool affnumpag = true;
    bool viewer_lanczos = true;
    int lg_zoom = -1;

    // A run writes back only the keys it read: each batch below is set by
    // its read, and a batch that was not read leaves its keys in the file as
    // they are, however the run ends (a run started with a file never reads
    // the main window's toggles, bars, language and font; one ended during
    // start-up may not have read them yet).
    bool layout_read = false;      // ratios and [screen]
    bool preliminary_read = false; // [lastBD], activeprofil, racine
    bool activation_read = false;  // toggles, bars, language, colours, font
    // Set once the Profiles were parsed in this run.  A run started with a
    // file never parses them: the stored value is then left as it is.
    bool mxz_parsed = false;
    // Set once the viewer's keys were read in this run; a run that never
    // opened the viewer leaves them as they are.
    bool viewer_read = false;

    // Largest list font size the font window offers.
    static constexpr int kMaxFontSize = 46;
    // Largest remembered drawing extent of the viewer, in pixels.
    static constexpr int kMaxDrawingExtent = 32767;
    static constexpr int kMaxColourOffset = 1000000;

    // Creation: the split ratios (a stored 0 becomes 0.01) and the window
    // placement.  Values out of their range, unparsable or not finite give
    // the default.
    void read_layout(const IniFile& ini);
    // Keeps the window's size and place within the screen's available area.
    void clamp_to_screen(const QRect& available);
    // Preliminary loading: [lastBD] and the [config] texts.
    void read_preliminary(const IniFile& ini);
    // First activation: toggles, bars, language, colours and list font.
    void read_activation(const IniFile& ini);
    // The viewer's own keys.
    void read_viewer(const IniFile& ini);
    // Exit: every key this run read, in the order the file has always had
    // them.
    void write_all(IniFile& ini) const;
    // The viewer's keys alone (a run started with a file writes only these).
    void write_viewer(IniFile& ini) const;
};

} // namespace mxz
