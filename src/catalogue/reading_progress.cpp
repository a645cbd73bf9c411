/*
 * Keeps each album's reading position in a hash keyed by locator, with an order number giving
 * recency. The file is a header line followed by one tab-separated line per album, newest first.
 * charger reads a bounded file and passes it to analyser, which numbers the lines down from kMax
 * and sets prochain_ above them. noter, marquer and retenir_sens all go through inserer, which
 * stamps the next order, marks the content changed and evicts the oldest beyond kMax. sauver
 * writes ecrire's bytes atomically, and only when something changed.
 */
#include "catalogue/reading_progress.h"

#include "platform/atomic_file.h"
#include "platform/name_codec.h"
#include "platform/regular_file.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace mxz {

namespace {

// The first line must equal this text exactly.
constexpr char kEnTete[] = "mxzzuvariru-progress 1";
// No album has more pages than this; a larger figure is a damaged line.
constexpr int kMaxPages = 10000000;

// A decimal number without sign, at most kMaxPages; -1 otherwise.
int lire_nombre(const char* p, const char* end)
{
    // At most eight digits are accepted, which keeps v within int: 99999999 fits. "10000001"
    // parses but exceeds kMaxPages, so it gives -1.
    if (p == end || end - p > 8)
        return -1;
    int v = 0;
    for (; p != end; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
        v = v * 10 + (*p - '0');
    }
    return v <= kMaxPages ? v : -1;
}

} // namespace

ProgressionLecture::ProgressionLecture(QString path) : path_(std::move(path)) {}

bool ProgressionLecture::charger()
{
    entrees_.clear();
    prochain_ = 1;
    modifie_ = false;
    // With no path nothing is read and nothing is marked changed, so sauver writes nothing either.
    if (path_.isEmpty())
        return false;
    QFile f(path_);
    QByteArray bytes;
    switch (read_bounded_file(f, kMaxOctets, bytes)) {
    case BoundedRead::Missing:
        // A FIFO or a device is left as it is (and was noted); a missing
        // file is made at the first save.
        return false;
    case BoundedRead::TooLarge:
        // An oversized file is marked changed, so the next save replaces it with the (empty)
        // content in memory.
        modifie_ = true;
        return false;
    case BoundedRead::Read:
        break;
    }
    // A damaged file still counts as loaded; only a foreign one counts as failure.
    return analyser(bytes) != Lecture::Etrangere;
}

bool ProgressionLecture::lire(const QByteArray& bytes)
{
    return analyser(bytes) == Lecture::Saine;
}

ProgressionLecture::Lecture ProgressionLecture::analyser(const QByteArray& bytes)
{
    entrees_.clear();
    prochain_ = 1;
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    const auto fin_de_ligne = [end](const char* q) {
        const void* nl = std::memchr(q, '\n', size_t(end - q));
        return nl ? static_cast<const char*>(nl) : end;
    };
    const char* eol = fin_de_ligne(p);
    // The header line is compared without stripping a CR, so a header ending in CR LF counts as
    // foreign.
    if (QByteArrayView(p, eol - p) != QByteArrayView(kEnTete)) {
        // Not a file of ours (or one written by a later version): ignored,
        // and written again in this version's form at the next save.
        modifie_ = !bytes.isEmpty();
        return Lecture::Etrangere;
    }
    // The file lists the most recent first; order numbers count down.
    entrees_.reserve(kMax);
    // The first line gets kMax and each kept line one less. With at most kMax entries every order
    // stays at 1 or above, and all are unique.
    quint64 ordre = kMax;
    // A stateless decoder decodes each line on its own, so one bad line cannot affect the next.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    bool sain = true;
    const auto suivante = [end](const char* fin) { return fin < end ? fin + 1 : end; };
    for (p = suivante(eol); p < end && entrees_.size() < kMax; p = suivante(eol)) {
        eol = fin_de_ligne(p);
        // A line that ends with CR LF (an editor's) ends before the CR.
        const char* const fin = eol > p && eol[-1] == '\r' ? eol - 1 : eol;
        const char* champs[4];
        const char* q = p;
        int n = 0;
        // page TAB pages TAB state TAB locator
        for (; n < 3; ++n) {
            const void* tab = std::memchr(q, '\t', size_t(fin - q));
            if (!tab)
                break;
            champs[n] = q;
            q = static_cast<const char*>(tab) + 1;
        }
        champs[3] = q;
        // A blank line, or one with fewer than three tabs, is dropped and makes the file unsound.
        if (n < 3) {
            sain = false;
            continue;
        }
        // champs[1] - 1 is the tab ending field 0. For "12\t40\t0\tX" this gives page 12, pages 40
        // and state 0.
        const int page = lire_nombre(champs[0], champs[1] - 1);
        const int pages = lire_nombre(champs[1], champs[2] - 1);
        const int etat = lire_nombre(champs[2], champs[3] - 1);
        // A page at or past a known count is refused: page 40 of 40 fails. A state above 5 and an
        // empty locator are refused too.
        if (page < 0 || pages < 0 || (pages > 0 && page >= pages) || etat < 0 || etat > 5 ||
            champs[3] == fin) {
            sain = false;
            continue;
        }
        const QString texte = utf8.decode(QByteArrayView(champs[3], fin - champs[3]));
        // resetState clears the error so that the next line is judged afresh.
        if (utf8.hasError()) {
            utf8.resetState();
            sain = false;
            continue;
        }
        // A locator twice: its first line is the most recent.
        const QString locator = decoder_nom(texte);
        // The first line holds the most recent entry, so later duplicates are dropped.
        if (entrees_.contains(locator)) {
            sain = false;
            continue;
        }
        // State 5 gives read (5 & 1) and direction 5 / 2 = 2, GaucheADroite.
        entrees_.insert(locator, Entree{PageRetenue{page, pages, (etat & 1) != 0,
                                                    SensLecture(etat / 2)},
                                        ordre--});
    }
    // The loop stopped at kMax entries with bytes left over.
    if (p < end)
        sain = false; // more albums than are kept
    // New entries must rank above every loaded one, whose orders are at most kMax.
    prochain_ = kMax + 1;
    // Dropped lines mark the content changed, so the next save writes only what was kept.
    modifie_ = !sain;
    return sain ? Lecture::Saine : Lecture::Abimee;
}


bool ProgressionLecture::sauver()
{
    if (!modifie_ || path_.isEmpty())
        return true;
    // On failure modifie_ stays set, so a later save tries again.
    if (!write_file_atomically(path_, ecrire()))
        return false;
    modifie_ = false;
    return true;
}

QByteArray ProgressionLecture::ecrire() const
{
    QByteArray out(kEnTete);
    out += '\n';
    for (const QString& locator : locators()) {
        const PageRetenue& r = entrees_.constFind(locator).value().p;
        // Read and right to left gives 1 + 2*1 = 3.
        const int etat = (r.lu ? 1 : 0) + 2 * int(r.sens);
        QByteArray ligne = QByteArray::number(r.page) + '\t' + QByteArray::number(r.pages) + '\t' +
                           QByteArray::number(etat) + '\t' + encoder_nom(locator).toUtf8() + '\n';
        // What is written must read back: the oldest albums give way.
        if (out.size() + ligne.size() >= kMaxOctets)
            break;
        out += ligne;
    }
    return out;
}

void ProgressionLecture::inserer(const QString& locator, const PageRetenue& p)
{
    // An existing locator is replaced and becomes the newest.
    entrees_.insert(locator, Entree{p, prochain_++});
    modifie_ = true;
    // The oldest entry is found by a linear scan of the orders; one insert pushes the count at
    // most one past kMax.
    while (entrees_.size() > kMax) {
        auto plus_ancienne = entrees_.begin();
        for (auto it = entrees_.begin(); it != entrees_.end(); ++it)
            if (it.value().ordre < plus_ancienne.value().ordre)
                plus_ancienne = it;
        entrees_.erase(plus_ancienne);
    }
}

void ProgressionLecture::noter(const QString& locator, int page, int pages, bool fin)
{
    if (locator.isEmpty())
        return;
    // A negative page becomes 0. With 40 pages, page 50 becomes 39 and is taken as read. With no
    // known count, the page is capped at kMaxPages so that the line reads back.
    pages = std::clamp(pages, 0, kMaxPages);
    page = std::max(page, 0);
    if (pages > 0)
        page = std::min(page, pages - 1);
    else
        page = std::min(page, kMaxPages);
    inserer(locator, PageRetenue{page, pages, fin || (pages > 0 && page == pages - 1),
                                 sens(locator)});
}

void ProgressionLecture::marquer(const QString& locator, bool lu)
{
    if (locator.isEmpty())
        return;
    if (!lu) {
        // The direction is saved before removal. If one was chosen, the album comes back unread at
        // page 0 as the newest entry; otherwise it is simply forgotten.
        const SensLecture garde = sens(locator);
        if (entrees_.remove(locator))
            modifie_ = true;
        if (garde != SensLecture::Album)
            inserer(locator, PageRetenue{0, 0, false, garde});
        return;
    }
    // An album already known keeps its page and direction; an unknown one is stored at page 0 of
    // 0.
    PageRetenue r = entree(locator).value_or(PageRetenue{});
    r.lu = true;
    inserer(locator, r);
}

void ProgressionLecture::retenir_sens(const QString& locator, bool droite_a_gauche)
{
    if (locator.isEmpty())
        return;
    // Page and read mark are kept; only the direction changes, and the album becomes the newest.
    PageRetenue r = entree(locator).value_or(PageRetenue{});
    r.sens = droite_a_gauche ? SensLecture::DroiteAGauche : SensLecture::GaucheADroite;
    inserer(locator, r);
}

SensLecture ProgressionLecture::sens(const QString& locator) const
{
    const auto it = entrees_.constFind(locator);
    return it == entrees_.cend() ? SensLecture::Album : it.value().p.sens;
}

std::optional<PageRetenue> ProgressionLecture::entree(const QString& locator) const
{
    const auto it = entrees_.constFind(locator);
    if (it == entrees_.cend())
        return std::nullopt;
    return it.value().p;
}

int ProgressionLecture::page_retenue(const QString& locator) const
{
    const auto it = entrees_.constFind(locator);
    return it == entrees_.cend() ? 0 : it.value().p.page;
}

EtatLecture ProgressionLecture::etat(const QString& locator) const
{
    const auto it = entrees_.constFind(locator);
    if (it == entrees_.cend())
        return EtatLecture::NonLu;
    if (it.value().p.lu)
        return EtatLecture::Lu;
    // An unread entry at page 0, such as one kept only for its direction, counts as unread.
    return it.value().p.page > 0 ? EtatLecture::EnCours : EtatLecture::NonLu;
}

QStringList ProgressionLecture::locators() const
{
    std::vector<std::pair<quint64, QString>> ordre;
    ordre.reserve(size_t(entrees_.size()));
    for (auto it = entrees_.cbegin(); it != entrees_.cend(); ++it)
        ordre.emplace_back(it.value().ordre, it.key());
    // Orders are unique, so sorting them in descending order gives a strict newest-first order.
    std::sort(ordre.begin(), ordre.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList out;
    out.reserve(qsizetype(ordre.size()));
    for (auto& o : ordre)
        out << o.second;
    return out;
}

} // namespace mxz
