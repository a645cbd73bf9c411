/*
 * Cuts an HTML listing into pages with a single forward scan instead of a full parser. The helpers
 * match ASCII tag and attribute names, ignoring letter case. The constructor walks the text once:
 * it skips comments, treats script and style contents as raw text, keeps a stack of the table tags
 * still open, records the page of each named anchor and the end of the first body tag, and closes
 * a page only at a line break. page() then builds a page from the stored head, the reopened tables
 * and that page's slice of the text.
 */
#include "listing/apercu_pages.h"

#include <QStringList>

namespace mxz {

namespace {

// Only ASCII letters and digits count, so a name followed by "-", "_" or a non-ASCII letter is
// taken as ended: "<table-x" matches "table", while "<track" does not match "tr".
bool lettre(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// True when text holds word at position at, letter case aside.
bool mot_en(QStringView text, qsizetype at, QLatin1StringView word)
{
    // The bounds test comes first, so mid() never reads past the text and a negative position is
    // refused.
    return at >= 0 && at + word.size() <= text.size() &&
           text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// True when text holds the tag name `name` at position at, as a whole name.
bool nom_de_balise(QStringView text, qsizetype at, QLatin1StringView name)
{
    return mot_en(text, at, name) &&
           (at + name.size() == text.size() || !lettre(text[at + name.size()]));
}

// The value of the attribute name="..." (or '...', or bare) of one tag.
QString attribut_name(QStringView tag)
{
    // The scan starts at 1 so that tag[at - 1] always exists; the check on that character rejects
    // "xname". A "name" with no "=" after it lets the search go on. For `<a name = "p3">` the
    // result is p3; an unclosed quote gives an empty string, and a bare value stops at a space or
    // ">".
    for (qsizetype at = 1; at + 4 <= tag.size(); ++at) {
        if (!mot_en(tag, at, QLatin1StringView("name")) || lettre(tag[at - 1]))
            continue;
        qsizetype k = at + 4;
        while (k < tag.size() && tag[k].isSpace())
            ++k;
        if (k >= tag.size() || tag[k] != u'=')
            continue;
        ++k;
        while (k < tag.size() && tag[k].isSpace())
            ++k;
        if (k >= tag.size())
            return {};
        const QChar quote = tag[k];
        if (quote == u'"' || quote == u'\'') {
            const qsizetype end = tag.indexOf(quote, k + 1);
            return end < 0 ? QString() : tag.mid(k + 1, end - k - 1).toString();
        }
        qsizetype end = k;
        while (end < tag.size() && !tag[end].isSpace() && tag[end] != u'>')
            ++end;
        return tag.mid(k, end - k).toString();
    }
    return {};
}

// True when the line at position at starts a table row.
bool debut_de_ligne_de_table(QStringView text, qsizetype at)
{
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    if (nom_de_balise(text, at + 1, QLatin1StringView("tr")) &&
        mot_en(text, at, QLatin1StringView("<")))
        return true;
    // The pattern "</td></tr><tr" is 13 characters long, and it must be followed by a non-letter,
    // so that a longer tag name is not taken for a row start.
    return mot_en(text, at, QLatin1StringView("</td></tr><tr")) &&
           (at + 13 == text.size() || !lettre(text[at + 13]));
}

} // namespace

ApercuPages::ApercuPages(QString html, qsizetype taille_page) : html_(std::move(html))
{
    const QStringView text(html_);
    const qsizetype n = text.size();
    QStringList ouvertes; // the opening tags of the tables open here
    Page courante;
    QLatin1StringView brut; // "script" or "style" while inside one
    bool corps_vu = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'<') {
            // Inside script or style, only the matching closing tag leaves raw mode; any other "<"
            // moves on by one character. When "<" is the last character, the ternary reads that
            // "<" again rather than reading past the end.
            if (!brut.isEmpty()) {
                if (text[i + 1 < n ? i + 1 : i] == u'/' && nom_de_balise(text, i + 2, brut))
                    brut = {};
                ++i;
                continue;
            }
            if (mot_en(text, i, QLatin1StringView("<!--"))) {
                // An unterminated comment runs to the end of the text.
                const qsizetype end = text.indexOf(u"-->", i + 4);
                i = end < 0 ? n : end + 3;
                continue;
            }
            const bool fermante = i + 1 < n && text[i + 1] == u'/';
            const qsizetype nom = i + (fermante ? 2 : 1);
            // A tag without ">" runs to the end of the text.
            qsizetype end = text.indexOf(u'>', i);
            end = end < 0 ? n : end + 1;
            const QStringView balise = text.mid(i, end - i);
            if (!fermante && nom_de_balise(text, nom, QLatin1StringView("script")))
                brut = QLatin1StringView("script");
            else if (!fermante && nom_de_balise(text, nom, QLatin1StringView("style")))
                brut = QLatin1StringView("style");
            else if (nom_de_balise(text, nom, QLatin1StringView("table"))) {
                // Each opening table tag is kept whole, attributes included, so that it can be
                // reopened later; a closing tag with no table open is ignored.
                if (!fermante)
                    ouvertes.append(balise.toString());
                else if (!ouvertes.isEmpty())
                    ouvertes.removeLast();
            } else if (!fermante && nom_de_balise(text, nom, QLatin1StringView("a"))) {
                const QString ancre = attribut_name(balise);
                // The first anchor of a given name wins. pages_.size() is the index of the page
                // still being built.
                if (!ancre.isEmpty() && !ancres_.contains(ancre))
                    ancres_.insert(ancre, int(pages_.size()));
            } else if (!fermante && !corps_vu &&
                       nom_de_balise(text, nom, QLatin1StringView("body"))) {
                corps_vu = true;
                // A head that ran past the first page is not repeated.
                if (pages_.isEmpty())
                    fin_entete_ = end;
            }
            i = end;
            continue;
        }
        ++i;
        // A page ends only just after a line break, outside script and style; a break at the very
        // end of the text is left to the final page.
        if (c != u'\n' || !brut.isEmpty() || i >= n)
            continue;
        const qsizetype taille = i - courante.debut;
        if (taille < taille_page)
            continue;
        // While a table is open, a cut waits for a line that starts a row, up to twice the page
        // size. With taille_page 1000, a cut at 1500 characters waits if the next line is not a
        // row, and at 2000 it happens anyway.
        if (!ouvertes.isEmpty() && taille < 2 * taille_page && !debut_de_ligne_de_table(text, i))
            continue;
        courante.fin = i;
        pages_.append(courante);
        // Nested open tables are joined with "<tr><td>" so that each inner table lies in a cell of
        // the one around it; two open tables give "<table a><tr><td><table b>".
        courante = Page{i, 0, {}};
        for (qsizetype k = 0; k < ouvertes.size(); ++k)
            courante.reouverture += (k ? QStringLiteral("<tr><td>") : QString()) + ouvertes[k];
    }
    // The last page takes the rest of the text; an empty text still gives one page, from 0 to 0.
    courante.fin = n;
    pages_.append(courante);
}

QString ApercuPages::page(int k) const
{
    if (k < 0 || k >= pages_.size())
        return {};
    const Page& p = pages_[k];
    // The first page already holds its own head and opens no table again; a single page is
    // returned whole.
    if (k == 0)
        return pages_.size() == 1 ? html_ : html_.left(p.fin);
    QString out;
    // The reserve is exactly the length of the three parts joined below.
    out.reserve(fin_entete_ + p.reouverture.size() + (p.fin - p.debut));
    out += QStringView(html_).left(fin_entete_);
    out += p.reouverture;
    out += QStringView(html_).mid(p.debut, p.fin - p.debut);
    return out;
}

} // namespace mxz
