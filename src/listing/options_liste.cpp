/*
 * Holds the checked and enabled state of every listing option and the rules that link them. Each
 * user click goes through clic. set_checked runs the miniatures or cd_only rule only when the
 * state really changes, and the rules call set_checked themselves, so one click can cascade
 * through several boxes. options() copies the checked states, greyed or not, into the
 * ListingOptions the generator reads.
 */
#include "listing/options_liste.h"

namespace mxz {

OptionsListe::OptionsListe()
{
    // The defaults are HTML with sizes and counts ticked. The CD summary boxes are ticked but
    // greyed, as are lanczos and lien_img_normale, until thumbnails or cd_only are chosen.
    enabled_.fill(true);
    for (Control c :
         {show_size, show_nb, show_serie_size, html, show_cd_size, show_cd_ser_nb, show_cd_alb_nb})
        checked_[c] = true;
    for (Control c : {lanczos, lien_img_normale, show_cd_size, show_cd_ser_nb, show_cd_alb_nb})
        enabled_[c] = false;
}

ListingOptions OptionsListe::options() const
{
    ListingOptions o;
    // text and Ghtml are not copied: html false already means plain text.
    o.series_only = checked_[series_only];
    o.show_size = checked_[show_size];
    o.show_nb = checked_[show_nb];
    o.show_serie_size = checked_[show_serie_size];
    o.html = checked_[html];
    o.effet_neige = checked_[effet_neige];
    o.miniatures = checked_[miniatures];
    o.lanczos = checked_[lanczos];
    o.lien_img_normale = checked_[lien_img_normale];
    o.cd_only = checked_[cd_only];
    o.show_cd_size = checked_[show_cd_size];
    o.show_cd_ser_nb = checked_[show_cd_ser_nb];
    o.show_cd_alb_nb = checked_[show_cd_alb_nb];
    return o;
}

void OptionsListe::clic(Control c, bool on)
{
    if (c == html || c == text) {
        // Radio buttons: a click selects; the rule runs on every click.
        if (!on)
            return;
        checked_[html] = c == html;
        checked_[text] = c == text;
        if (c == html)
            htmlClick();
        else
            textClick();
        return;
    }
    set_checked(c, on);
}

void OptionsListe::set_checked(Control c, bool on)
{
    // This equality test ends the cascades. For example, miniaturesClick sets cd_only, which runs
    // cd_onlyClick; setting cd_only again to the same value runs nothing.
    if (checked_[c] == on)
        return;
    checked_[c] = on;
    if (c == miniatures)
        miniaturesClick();
    else if (c == cd_only)
        cd_onlyClick();
}

void OptionsListe::set_cd_summary_enabled(bool on)
{
    for (Control c : {show_cd_size, show_cd_ser_nb, show_cd_alb_nb})
        set_enabled(c, on);
}

void OptionsListe::miniaturesClick()
{
    // Tracing a tick: cd_only is forced on and greyed. set_checked(cd_only, true) then runs
    // cd_onlyClick, which unticks series_only before the lines below grey it and enable the CD
    // summary boxes.
    if (checked_[miniatures]) {
        set_enabled(lanczos, true);
        set_enabled(cd_only, false);
        set_checked(cd_only, true);
        set_enabled(series_only, false);
        set_enabled(lien_img_normale, true);
        set_cd_summary_enabled(true);
    } else {
        set_enabled(lien_img_normale, false);
        // cd_only is unticked before it is enabled again; its rule re-enables series_only, and the
        // lines below set the same states again.
        set_checked(cd_only, false);
        set_enabled(lanczos, false);
        set_enabled(cd_only, true);
        set_enabled(series_only, true);
        set_cd_summary_enabled(false);
    }
}

void OptionsListe::cd_onlyClick()
{
    if (checked_[cd_only]) {
        set_checked(series_only, false);
        set_enabled(series_only, false);
        set_cd_summary_enabled(true);
    } else {
        set_enabled(series_only, true);
        set_cd_summary_enabled(false);
    }
}

void OptionsListe::textClick()
{
    // Text greys every HTML option. Unticking miniatures runs its rule, which unticks cd_only and
    // greys lanczos. The last line unticks a cd_only that was ticked on its own.
    for (Control c : {Ghtml, effet_neige, lien_img_normale, miniatures, lanczos})
        set_enabled(c, false);
    set_enabled(cd_only, true);
    set_checked(miniatures, false);
    set_checked(cd_only, false);
}

void OptionsListe::htmlClick()
{
    // cd_only is cleared first. When miniatures is ticked, the branch below ticks it again, which
    // reruns cd_onlyClick.
    set_checked(cd_only, false);
    for (Control c : {Ghtml, effet_neige, lien_img_normale, miniatures})
        set_enabled(c, true);
    if (checked_[miniatures]) {
        set_enabled(lanczos, true);
        set_enabled(cd_only, false);
        set_checked(cd_only, true);
        set_cd_summary_enabled(true);
        // With thumbnails in HTML, show_size and show_nb are greyed as well, which miniaturesClick
        // does not do.
        for (Control c : {series_only, show_size, show_nb})
            set_enabled(c, false);
        set_enabled(lien_img_normale, true);
    } else {
        set_enabled(lien_img_normale, false);
        set_enabled(lanczos, false);
        set_enabled(cd_only, true);
        if (!checked_[cd_only])
            set_enabled(series_only, true);
        set_enabled(show_size, true);
        set_enabled(show_nb, true);
    }
}

} // namespace mxz
