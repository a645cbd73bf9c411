#pragma once
#include <QString>
#include <QStringList>

namespace mxz {

// The user's Profiles: each a list of fields (name; "1"/"0" CD catalogues
// referenced; "1"/"0" folders changed since the last scan; then the library
// folders), stored as one text per Profile joined by "?", all Profiles
// joined by "*".  Fields are held encoded, as stored (names may hold the
// separators); folders() decodes.
class Profiles
{
public:
    // Parses a stored value.  An empty value gives one new Profile; a
    // definition with fewer than three fields, or whose second field is not
    // "1" or "0" (folders only), gets a name "Profil<k>" and flags in front.
    void profils_lire(const QString& stored);
    // The stored value: every Profile's fields joined again.
    QString profils_joindre() const;

    int count() const { return int(fields_.size()); }
    const QStringList& fields(int k) const { return fields_[k]; }
    QStringList& fields(int k) { return fields_[k]; }
    QString definition(int k) const { return fields_[k].join(u'?'); }

    QString name(int k) const;
    bool cds_referenced(int k) const { return field(k, 1) == u"1"; }
    bool changed(int k) const { return field(k, 2) == u"1"; }
    void set_scanned(int k);
    QStringList folders(int k) const;

    void append(const QStringList& fields) { fields_.append(fields); }
    void remove(int k) { fields_.removeAt(k); }

    // Captions of the "Profils" menu, sorted, without exact duplicates:
    // the name, with "+" when CD catalogues are referenced.  A Profile
    // without folders is listed only when it references CD catalogues and
    // some exist.
    QStringList menu_captions(bool cd_catalogues_exist) const;
    // The first Profile whose name, or name + "+", equals the caption.
    int find_by_caption(const QString& caption) const;

private:
    QString field(int k, int i) const;
    QList<QStringList> fields_;
};

} // namespace mxz
