#pragma once
#include <QFontDatabase>
#include <QObject>
#include <QString>

#include <span>

namespace mxz {

// One entry of the character-set list of the font window: its caption, the
// numeric value stored in the settings file (the classic GDI value), and the
// writing system whose typefaces the font list offers for it.
struct JeuCaracteres
{
    const char* libelle; // UTF-8
    int valeur;
    QFontDatabase::WritingSystem ecriture;
};

// The 19 character sets, in the order the list shows them.
std::span<const JeuCaracteres> jeux_caracteres();

// The value of entry `index`; 1 (the default set) for an index out of range.
int valeur_jeu(int index);

// The first entry whose value is `valeur`, or -1.
int index_jeu(int valeur);

// The writing system for a stored value; Any for a value not in the list.
QFontDatabase::WritingSystem ecriture_jeu(int valeur);

// Fonts here carry no character set: the widgets whose font follows the list
// font hold it as a property.  `defaut` when none was set.
int jeu_de(const QObject* o, int defaut = 1);
void set_jeu(QObject* o, int valeur);

} // namespace mxz
