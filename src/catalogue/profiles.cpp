/*
 * Holds each Profile as a list of still-encoded fields, parsing the stored text by splitting on
 * "*" and then within each definition, and rejoining it the same way. Accessors check the Profile
 * index and field count and fall back to an empty text, and the menu captions are sorted through
 * collation keys and rid of exact duplicates.
 */
#include "catalogue/profiles.h"

#include "platform/list_model.h"
#include "platform/joined_list.h"
#include "platform/name_codec.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace mxz {

void Profiles::profils_lire(const QString& stored)
{
    fields_.clear();
    QStringList defs = stored.isEmpty() ? QStringList{QString()} : separer_liste(stored, u'*');
    for (int k = 0; k < defs.size(); ++k) {
        QStringList f = separer_liste(defs[k]);
        const QString name = QStringLiteral("Profil%1").arg(k + 1);
        // Missing flags get defaults in front: a lone "/bd" as the first definition becomes
        // Profil1, "1", "1", "/bd"; a second field that is no flag gives Profil<k>, "0", "1" in
        // front.
        if (f.size() < 3)
            f = QStringList{name, QStringLiteral("1"), QStringLiteral("1")} + f;
        else if (f[1] != u"1" && f[1] != u"0")
            f = QStringList{name, QStringLiteral("0"), QStringLiteral("1")} + f;
        fields_.append(f);
    }
}

QString Profiles::profils_joindre() const
{
    QStringList defs;
    for (int k = 0; k < count(); ++k)
        defs.append(definition(k));
    return defs.join(u'*');
}

QString Profiles::field(int k, int i) const
{
    if (k < 0 || k >= count() || i >= fields_[k].size())
        return QString();
    return fields_[k][i];
}

QString Profiles::name(int k) const
{
    return decoder_nom(field(k, 0));
}

void Profiles::set_scanned(int k)
{
    // Out-of-range indexes and definitions without a third field are left untouched.
    if (k >= 0 && k < count() && fields_[k].size() > 2)
        fields_[k][2] = QStringLiteral("0");
}

QStringList Profiles::folders(int k) const
{
    QStringList out;
    if (k < 0 || k >= count())
        return out;
    for (int i = 3; i < fields_[k].size(); ++i)
        out.append(decoder_nom(fields_[k][i]));
    return out;
}

QStringList Profiles::menu_captions(bool cd_catalogues_exist) const
{
    QStringList captions;
    for (int k = 0; k < count(); ++k) {
        // Skipped: Profiles with no folder fields, unless they reference CD catalogues and some
        // exist.
        if (fields_[k].size() <= 3 && !(cds_referenced(k) && cd_catalogues_exist))
            continue;
        captions.append(name(k) + (cds_referenced(k) ? QStringLiteral("+") : QString()));
    }
    // The lists' collation, through one sort key per caption; only exact
    // duplicates are dropped.
    const QCollator collator = list_collator(QLocale::system());
    std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
    keys.reserve(captions.size());
    for (qsizetype i = 0; i < captions.size(); ++i)
        keys.emplace_back(collator.sortKey(captions[i]), i);
    // stable_sort keeps equal-collating captions in their original order; the duplicate test below
    // is by exact text, so captions that only collate equal both stay.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    QStringList sorted;
    sorted.reserve(captions.size());
    QSet<QString> seen;
    for (const auto& k : keys)
        if (!seen.contains(captions[k.second])) {
            seen.insert(captions[k.second]);
            sorted.append(captions[k.second]);
        }
    return sorted;
}

int Profiles::find_by_caption(const QString& caption) const
{
    // The first Profile in stored order whose name matches either way wins.
    for (int k = 0; k < count(); ++k)
        if (name(k) == caption || name(k) + u'+' == caption)
            return k;
    return -1;
}

} // namespace mxz
