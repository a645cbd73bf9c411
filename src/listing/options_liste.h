#pragma once
#include <array>

namespace mxz {

// What the next listing holds and in which format, as the generator reads it.
struct ListingOptions
{
    bool series_only = false;
    bool show_size = true;
    bool show_nb = true;
    bool show_serie_size = true;
    bool html = true; // false: plain text
    bool effet_neige = false;
    bool miniatures = false;
    bool lanczos = false;
    bool lien_img_normale = false;
    bool cd_only = false;
    bool show_cd_size = true;
    bool show_cd_ser_nb = true;
    bool show_cd_alb_nb = true;

    // The CD listing replaces the library listing with thumbnails in HTML,
    // or when asked for alone.
    bool liste_cds() const { return (miniatures && html) || cd_only; }
};

// The listing options window's boxes: their checked and enabled states and
// the rules that chain them.  Setting a box from code runs its rule exactly
// as a click does whenever its state changes, so one click may tick, untick
// and grey several others.  A greyed box keeps its state, and the listing
// reads the state only.
class OptionsListe
{
public:
    enum Control
    {
        series_only,
        show_size,
        show_nb,
        show_serie_size,
        html,
        text,
        effet_neige,
        miniatures,
        lanczos,
        lien_img_normale,
        cd_only,
        show_cd_size,
        show_cd_ser_nb,
        show_cd_alb_nb,
        Ghtml, // the group of HTML options
        control_count
    };

    OptionsListe();

    bool checked(Control c) const { return checked_[c]; }
    bool enabled(Control c) const { return enabled_[c]; }

    // A click of the user: a check box toggles to on, a radio button
    // becomes the selected one (its rule runs even when it already was).
    void clic(Control c, bool on);

    ListingOptions options() const;

    // The rules, by the names the window gives its handlers.
    void miniaturesClick();
    void cd_onlyClick();
    void htmlClick();
    void textClick();

private:
    void set_checked(Control c, bool on);
    void set_enabled(Control c, bool on) { enabled_[c] = on; }
    void set_cd_summary_enabled(bool on);

    std::array<bool, control_count> checked_{};
    std::array<bool, control_count> enabled_{};
};

} // namespace mxz
