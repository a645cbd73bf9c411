#pragma once
#include <QHash>
#include <QList>
#include <QString>

namespace mxz {

// The HTML preview of a listing cut into pages, so that a listing of
// thousands of Series shows at once: the preview's renderer reads a whole
// page before it shows anything, and a document of several megabytes takes
// it seconds.  Pages end at line breaks, where no table is open when one
// can be found; otherwise (a table longer than a page, such as the Series
// menu of a large library) before a line that starts a table row, and the
// next page opens the same tables again, so their rows still lie in a
// table.  Every page after the first repeats the document's head and body
// tag (style sheet, colours, background).  Script and style contents are
// never read as tags.
class ApercuPages
{
public:
    // Cuts html into pages of about taille_page characters (a page that
    // cannot end earlier may reach twice that, or run on to the next line
    // break).
    ApercuPages(QString html, qsizetype taille_page);
    ApercuPages() = default;

    int nombre() const { return int(pages_.size()); }
    // The HTML of page k (0 to nombre() - 1); a single page is the text itself.
    QString page(int k) const;
    // Where page k's own part lies in the text (the pages follow each other
    // and cover it whole).
    qsizetype debut(int k) const { return pages_.value(k).debut; }
    qsizetype fin(int k) const { return pages_.value(k).fin; }
    // The page holding the anchor <a name="ancre">, or -1.
    int page_de_ancre(const QString& ancre) const { return ancres_.value(ancre, -1); }

private:
    struct Page
    {
        qsizetype debut = 0;
        qsizetype fin = 0;
        QString reouverture; // the tables still open where the page starts
    };
    QString html_;
    qsizetype fin_entete_ = 0; // end of the body tag (0 when there is none)
    QList<Page> pages_;
    QHash<QString, int> ancres_;
};

} // namespace mxz
