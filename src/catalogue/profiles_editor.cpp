/*
 * Folds browser paths and builds the browser's rows, lists the drive box entries, and applies the
 * Profiles dialog's edits. Browser paths end with "/". Going up appends "../", which
 * dossier_parent folds by text before dossier_lignes lists the folder. The drive box lists home,
 * "/" and the mount points filtered from a /proc/self/mounts table, read fresh by the provider at
 * each call. ProfilesEditor edits each Profile's fields in place: field 0 is the encoded name,
 * field 1 is "1" or "0" for CDs, field 2 is set to "1" on changes, and fields 3 on are encoded
 * folders. prendre_sauvegardes takes the backups, and ajouter_profil and profil_supprime keep them
 * aligned by index.
 */
#include "catalogue/profiles_editor.h"

#include "catalogue/dir_cache.h"
#include "platform/fs_path.h"
#include "platform/name_codec.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace mxz {

// --- Folder browsing ---------------------------------------------------------

QString dossier_parent(const QString& path)
{
    // Ordinary shown paths such as "/BD/" come back untouched; only a trailing "/../", or "../"
    // alone, is folded.
    if (!path.endsWith(u"/../") && path != u"../")
        return path;
    // Resolved on the text alone: the browser never walks into links, so a
    // ".." always means the folder shown before.
    QStringList kept;
    // Empty parts from doubled slashes are skipped. For "/BD/Orion/../", the parts BD, Orion and
    // ".." leave kept = [BD], which gives "/BD/".
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..") {
            // A ".." above the root is dropped, so "/../" folds to "/".
            if (!kept.isEmpty())
                kept.removeLast();
        } else {
            kept.append(part);
        }
    }
    return kept.isEmpty() ? QStringLiteral("/") : u'/' + kept.join(u'/') + u'/';
}

QList<ListItem> dossier_lignes(const QString& folder)
{
    QList<ListItem> rows;
    // The ".." row is added before the folder is read, so it stays when listing fails. Its target
    // ends in "../" and is folded later by dossier_parent.
    rows.append(ListItem{QStringLiteral(".."), {folder + QStringLiteral("../")}, 2});
    QByteArray bytes = path_to_fs(folder);
    if (!bytes.endsWith('/'))
        bytes += '/';
    DirCache cache;
    for (const DirCache::Entry& e : cache.list(bytes)) {
        // Only entries the cache flags as folders become rows; files are skipped.
        if (!e.folder)
            continue;
        const QString name = path_from_fs(e.name);
        // Image 0 marks a sub-folder. Its target is the shown path plus the name and "/".
        rows.append(ListItem{name, {folder + name + u'/'}, 0});
    }
    return rows;
}

QString dossier_candidat(const QString& shown)
{
    // An empty path and "/" come back unchanged, so the root is never chopped to an empty string.
    if (shown.size() <= 1)
        return shown;
    return shown.endsWith(u'/') ? shown.chopped(1) : shown;
}

QString dossier_remonter(const QString& shown)
{
    // "/BD/" and "/BD" both give "/BD/../", which dossier_parent folds to "/".
    return (shown.endsWith(u'/') ? shown.chopped(1) : shown) + QStringLiteral("/../");
}

// --- Drive box ---------------------------------------------------------------

namespace {

// The table writes blanks, tabs, newlines and backslashes of paths as "\ooo".
QByteArray unescape_octal(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // A backslash needs three more bytes. The first digit is limited to 0-3 so the value fits
        // a byte: "\040" gives 0*64+4*8+0 = 32.
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out += char((a - '0') * 64 + (b - '0') * 8 + (d - '0'));
                i += 3;
                continue;
            }
        }
        // A backslash not followed by three valid octal digits is copied as it is.
        out += c;
    }
    return out;
}

bool under(const QString& path, QStringView tree)
{
    // The character right after the tree must be "/", so "/running" is not under "/run". at()
    // stays in range because startsWith without equality means the path is longer.
    return path == tree || (path.startsWith(tree) && path.at(tree.size()) == u'/');
}

bool system_tree(const QString& mount_point)
{
    // /run/media is tested before /run so that mounts below it escape the /run exclusion.
    if (under(mount_point, u"/run/media"))
        return false;
    for (QStringView tree : {u"/proc", u"/sys", u"/dev", u"/run", u"/boot", u"/snap"})
        if (under(mount_point, tree))
            return true;
    return false;
}

bool shared_file_system(const QByteArray& type)
{
    static const char* const network[] = {"nfs",      "nfs4",  "cifs",  "smb3",  "smbfs", "9p",
                                          "virtiofs", "sshfs", "davfs", "ncpfs", "afs"};
    for (const char* t : network)
        if (type == t)
            return true;
    // Any file-system type starting with "fuse." counts as shared.
    return type.startsWith("fuse.");
}

} // namespace

QStringList points_de_montage(const QByteArray& table)
{
    QStringList out;
    for (const QByteArray& line : table.split('\n')) {
        // simplified() collapses runs of blanks, so fields are device, mount point and type. The
        // empty line after the last newline has too few fields and is skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QByteArray& device = fields[0];
        // The mount point is unescaped before decoding, so an escaped blank becomes part of the
        // path.
        const QString point = path_from_fs(unescape_octal(fields[1]));
        // "/" is left out because lecteurs always adds it itself.
        if (!point.startsWith(u'/') || point == u"/" || system_tree(point))
            continue;
        // A mount whose device is not under /dev/ and whose type is not shared is dropped; a
        // "tmpfs" device of type "tmpfs" is one.
        if (!device.startsWith("/dev/") && !shared_file_system(fields[2]))
            continue;
        // A point mounted more than once keeps only its first place in the table.
        if (!out.contains(point))
            out.append(point);
    }
    return out;
}

QStringList lecteurs(const QString& home, const QByteArray& mounts_table)
{
    QStringList out;
    if (!home.isEmpty())
        out.append(home);
    // "/" is skipped only when the home path is "/" itself.
    if (!out.contains(u"/"))
        out.append(QStringLiteral("/"));
    for (const QString& point : points_de_montage(mounts_table)) {
        // Files bound over files (a container's /etc/hosts) are not drives.
        if (!out.contains(point) && fs_is_dir(point))
            out.append(point);
    }
    return out;
}

QByteArray lire_table_montage()
{
    QFile f(QStringLiteral("/proc/self/mounts"));
    // An unreadable table yields an empty array, so the drive box falls back to home and "/".
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A proc file reports no size; read until it ends.
    return f.readAll();
}

LecteursProvider lecteurs_systeme()
{
    // The table is read again each time the provider is called, so mounts made since are seen.
    return [] { return lecteurs(QDir::homePath(), lire_table_montage()); };
}

// --- Editing the Profiles ----------------------------------------------------

void ProfilesEditor::prendre_sauvegardes()
{
    // Earlier backups are discarded; backup k is Profile k's fields.
    backups_.clear();
    for (int k = 0; k < profiles_.count(); ++k)
        backups_.append(profiles_.fields(k));
}

void ProfilesEditor::restaurer_sauvegardes()
{
    // Only indexes present in both lists are restored; a Profile without a backup keeps its
    // current fields.
    const int n = std::min(profiles_.count(), int(backups_.size()));
    for (int k = 0; k < n; ++k)
        profiles_.fields(k) = backups_[k];
}

void ProfilesEditor::marquer_change(int k)
{
    QStringList& f = profiles_.fields(k);
    // Missing fields up to index 2 are filled with "1", so a short list also gets field 1 set to
    // "1".
    while (f.size() < 3)
        f.append(QStringLiteral("1"));
    f[2] = QStringLiteral("1");
}

ProfilesEditor::Ajout ProfilesEditor::ajouter_dossier(int k, const QString& folder)
{
    if (!valide(k) || folder.isEmpty())
        return Ajout::Refuse;
    // The Profile is marked before the search, so a folder already there still marks it changed.
    marquer_change(k);
    const QString stored = encoder_nom(folder);
    QStringList& f = profiles_.fields(k);
    // Folders are compared in encoded form, from field 3 on.
    for (int i = 3; i < f.size(); ++i)
        if (f[i] == stored)
            return Ajout::DejaSelectionne;
    f.append(stored);
    return Ajout::Ajoute;
}

bool ProfilesEditor::enlever_dossier(int k, const QString& folder)
{
    if (!valide(k))
        return false;
    // The Profile is marked changed even when the folder is not found.
    marquer_change(k);
    const QString stored = encoder_nom(folder);
    QStringList& f = profiles_.fields(k);
    for (int i = 3; i < f.size(); ++i) {
        if (f[i] == stored) {
            f.removeAt(i);
            return true;
        }
    }
    return false;
}

void ProfilesEditor::set_cds_archives(int k, bool referenced)
{
    if (!valide(k))
        return;
    QStringList& f = profiles_.fields(k);
    // Only field 1 is ensured here; field 2 is not added.
    while (f.size() < 2)
        f.append(QString());
    f[1] = referenced ? QStringLiteral("1") : QStringLiteral("0");
}

int ProfilesEditor::ajouter_profil()
{
    const int k = profiles_.count();
    // With three Profiles, k is 3 and the new one is "Profil4" at index 3.
    const QStringList fields{QStringLiteral("Profil%1").arg(k + 1), QStringLiteral("1"),
                             QStringLiteral("1")};
    profiles_.append(fields);
    // Undoing the other edits leaves a new Profile as it was created.
    if (backups_.size() == k)
        backups_.append(fields);
    return k;
}

void ProfilesEditor::profil_supprime(int d)
{
    // Later backups shift down one place, as the catalogue's Profiles do. An out-of-range index is
    // ignored.
    if (d >= 0 && d < backups_.size())
        backups_.removeAt(d);
}

void ProfilesEditor::appliquer_noms(const QStringList& names)
{
    // Surplus names, or surplus Profiles, are left alone.
    const int n = std::min(profiles_.count(), int(names.size()));
    for (int k = 0; k < n; ++k) {
        QStringList& f = profiles_.fields(k);
        if (f.isEmpty())
            f.append(QString());
        f[0] = encoder_nom(names[k]);
    }
}

bool ProfilesEditor::noms_en_double(const QStringList& names)
{
    // Names are compared exactly, case included; an empty list has no duplicates.
    QSet<QString> seen;
    for (const QString& name : names) {
        if (seen.contains(name))
            return true;
        seen.insert(name);
    }
    return false;
}

} // namespace mxz
