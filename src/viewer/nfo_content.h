#pragma once
// What the NFO window shows, built without a window: the rows of the page
// list, the key help table and the text of an album's NFO file.
#include <QList>
#include <QString>
#include <QStringList>

namespace mxz {

// A row of the page list: the page number left-padded with "0" to the width
// of the page count (so that text order equals number order), and the file
// name without folder and extension.
struct LignePage
{
    QString numero;
    QString nom;
};

// The rows for a page list (full paths of page files, or "Page 1", "Page 2",
// ... for a PDF album).  Files that are not pictures get no row but keep
// their number, so numbers stay page positions; a PDF-family album
// (album_visu ending in .pdf, .cbp or .mxp) also lists the names without
// extension.
QList<LignePage> lignes_liste_pages(const QStringList& pages, const QString& album_visu);

// A row of the key help: the key and what it does.
struct LigneAide
{
    QString touche;
    QString action;
};

// The viewer's keys in French when the interface language is "francais" or
// "français" (only A to Z folded), else in English; rows in their written
// order, texts exactly as the program has always shown them.
QList<LigneAide> table_aide(const QString& langue_courante);

// NFO files are a few kilobytes; only their first kNfoMaxBytes are shown.
inline constexpr qint64 kNfoMaxBytes = 1 << 20;

// The text of an NFO file: UTF-8 when valid, else code page 437 (box
// drawings).  Lines end with "\n" whatever the file used.  Only regular files
// are read (never a FIFO or device); past kNfoMaxBytes the text stops at the
// last whole line.  Empty when the file cannot be read.
QString lire_texte_nfo(const QString& path);

// The first position whose file name, without folder and extension, equals
// nom; 0 when none does.
int position_page(const QStringList& pages, const QString& nom);

// Widths of the page list's two columns for a list W pixels wide.
struct LargeursColonnes
{
    int premiere;
    int seconde;
};
LargeursColonnes largeurs_liste_pages(int w);
LargeursColonnes largeurs_aide(int w);

} // namespace mxz
