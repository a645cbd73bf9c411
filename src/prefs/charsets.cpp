/*
 * Holds the fixed table of character sets offered in the font window. It converts between list
 * index, stored value and writing system. The chosen value does not travel in a font: it travels
 * as the jeu_caracteres property on each widget, read by jeu_de and written by set_jeu.
 */
#include "prefs/charsets.h"

#include <QVariant>

#include <array>

namespace mxz {

namespace {

using WS = QFontDatabase::WritingSystem;

// Sets that only differ by code page from the Western one list the Latin
// typefaces; the default, ANSI, Macintosh, Eastern European and OEM sets put
// no restriction on the list.
constexpr std::array<JeuCaracteres, 19> kJeux{{
    {"Arabe", 178, WS::Arabic},
    {"ANSI", 0, WS::Any},
    {"Baltique", 186, WS::Latin},
    {"Chinois traditionnel (taïwan)", 136, WS::TraditionalChinese},
    {"DEFAULT - La fonte est choisie en se basant seulement sur le nom et la taille", 1, WS::Any},
    {"Comprend les marques diacritiques pour les pays de l'Europe de l'Est", 238, WS::Any},
    {"Chinois simplifié (mainland china)", 134, WS::SimplifiedChinese},
    {"Grec", 161, WS::Greek},
    {"Coréen (Wansung)", 129, WS::Korean},
    {"Hébreux", 177, WS::Hebrew},
    {"Coréen (Johab)", 130, WS::Korean},
    {"Macintosh", 77, WS::Any},
    {"OEM - Dépend de la page de code du système d'exploitation", 255, WS::Any},
    {"Cyrillique", 204, WS::Cyrillic},
    {"Japonais shift-JIS", 128, WS::Japanese},
    {"Jeu symbole standard", 2, WS::Symbol},
    {"Thaï", 222, WS::Thai},
    {"Turc", 162, WS::Latin},
    {"Vietnamien", 163, WS::Vietnamese},
}};

} // namespace

std::span<const JeuCaracteres> jeux_caracteres()
{
    return kJeux;
}

int valeur_jeu(int index)
{
    // Worked example: valeur_jeu(13) is 204, the Cyrillic entry.
    return index >= 0 && index < int(kJeux.size()) ? kJeux[size_t(index)].valeur : 1;
}

int index_jeu(int valeur)
{
    // Linear search through the table. For 204 it returns 13, and ecriture_jeu(204) then gives
    // Cyrillic.
    for (size_t i = 0; i < kJeux.size(); ++i)
        if (kJeux[i].valeur == valeur)
            return int(i);
    return -1;
}

QFontDatabase::WritingSystem ecriture_jeu(int valeur)
{
    const int i = index_jeu(valeur);
    return i < 0 ? WS::Any : kJeux[size_t(i)].ecriture;
}

int jeu_de(const QObject* o, int defaut)
{
    bool ok = false;
    // A widget never given the property holds an invalid QVariant, whose toInt leaves ok false, so
    // defaut is returned. A null object also leaves ok false.
    const int v = o ? o->property("jeu_caracteres").toInt(&ok) : 0;
    return ok ? v : defaut;
}

void set_jeu(QObject* o, int valeur)
{
    if (o)
        o->setProperty("jeu_caracteres", valeur);
}

} // namespace mxz
