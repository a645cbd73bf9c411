#pragma once
#include "app/window_shell.h"
#include "listing/options_liste.h"

#include <array>

class QAbstractButton;
class QGroupBox;

namespace mxz {

// The listing options window: boxes the user ticks before a listing.  It has
// no OK button; the listing reads options() when it runs, and the states
// last until the program ends.
class Toption_liste : public QDialog
{
    Q_OBJECT
public:
    explicit Toption_liste(QWidget* parent = nullptr);

    ListingOptions options() const { return etat_.options(); }
    const OptionsListe& etat() const { return etat_; }
    QAbstractButton* bouton(OptionsListe::Control c) const { return boutons_[c]; }

private:
    void FormCreate();
    void clic(OptionsListe::Control c, bool on);
    // Shows the states of the rules on the boxes.
    void afficher();

    OptionsListe etat_;
    std::array<QAbstractButton*, OptionsListe::control_count> boutons_{};
    QGroupBox* Ghtml_ = nullptr;
};

} // namespace mxz
