/*
 * Registers the program with a freedesktop-style desktop and makes it the default handler of the
 * album extensions, or gives that role back. Each file family has a class, a desktop id, an icon
 * and its extensions. enregistrer_classes writes the desktop entries, the icons and a MIME package
 * under the data home, each only when its content differs, then runs the cache helpers when
 * needed. associer_extension and dissocier_extension read mimeapps.list under the config home and
 * compare the default for the extension's canonical MIME type with the family's desktop id. Before
 * taking an extension over, the previous owner is kept in the settings file's [RegRestore]
 * section, and it is put back on release. echec_ tells which file made the last of these two calls
 * fail.
 */
#include "desktop/file_associations.h"

#include "desktop/mime_apps_list.h"
#include "platform/atomic_file.h"
#include "platform/detached_process.h"
#include "platform/fs_path.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

// Resources of a static library are registered by name, outside any namespace.
static void init_desktop_icons()
{
    // Must run before any icon is read from ":/desktop/".
    Q_INIT_RESOURCE(desktop_icons);
}

namespace mxz {

namespace {

// Our own types, with their globs and the family icon their files show.
struct OwnType
{
    const char* type;
    const char* ext;
    const char* comment;
};
// Every ext here also belongs to a family in familles_fichiers, which paquet_mime relies on when
// it dereferences famille_de(ext) unchecked.
const OwnType kOwnTypes[] = {
    {"application/x-mxz", "mxz", "Mxz Zuvariru zip album"},
    {"application/x-mxr", "mxr", "Mxz Zuvariru rar album"},
    {"application/x-mxa", "mxa", "Mxz Zuvariru ace album"},
    {"application/x-mxp", "mxp", "Mxz Zuvariru PDF album"},
    {"application/x-cba", "cba", "ACE comic book archive"},
    {"application/x-cbp", "cbp", "PDF comic book"},
    // Named as the shared MIME database names them; declared here too for
    // a desktop whose database lacks them.
    {"application/x-cb7", "cb7", "comic book archive (7z container)"},
    {"application/x-cbt", "cbt", "comic book archive (tar container)"},
};

// Our own files (entries, icons, the MIME package) are a few kilobytes;
// anything else under their names is replaced.
constexpr qint64 kMaxOwnFileBytes = 1024 * 1024;

QByteArray read_own_file(const QString& path)
{
    QFile f(path);
    QByteArray bytes;
    // A file not read whole (missing, unreadable or over the limit) gives an empty array, which
    // differs from any non-empty content, so the file gets rewritten.
    if (read_bounded_file(f, kMaxOwnFileBytes, bytes) != BoundedRead::Read)
        return {};
    return bytes;
}

QByteArray read_resource(const QString& path)
{
    QFile f(path);
    // An icon missing from the resources gives an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString xml_escape(QString s)
{
    // "&" is replaced first so the "&" of the entities added after it is not escaped again.
    return s.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'"', QStringLiteral("&quot;"));
}

} // namespace

QByteArray paquet_mime()
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const OwnType& t : kOwnTypes) {
        const QString ext = QString::fromLatin1(t.ext);
        // One block per own type; for "mxz": type application/x-mxz, the zip family's icon, glob
        // "*.mxz".
        x += QStringLiteral("  <mime-type type=\"%1\">\n"
                            "    <comment>%2</comment>\n"
                            "    <icon name=\"%3\"/>\n"
                            "    <glob pattern=\"*.%4\"/>\n"
                            "  </mime-type>\n")
                 .arg(QString::fromLatin1(t.type), xml_escape(QString::fromLatin1(t.comment)),
                      famille_de(ext)->icone, ext)
                 .toUtf8();
    }
    x += "</mime-info>\n";
    return x;
}

namespace {

// The first desktop id of an entry's value ("a.desktop;b.desktop;").
QString premier_id(const QString& value)
{
    // Blanks around ids are dropped and empty pieces skipped: " ;b.desktop" gives "b.desktop", and
    // a value of only separators gives an empty string.
    for (const QString& id : value.split(u';'))
        if (!id.trimmed().isEmpty())
            return id.trimmed();
    return {};
}

} // namespace

const QList<FamilleFichiers>& familles_fichiers()
{
    // Built once. Each extension belongs to one family only, so famille_de finds a single family
    // per extension.
    static const QList<FamilleFichiers> f{
        {QStringLiteral("MxzZuvariruZipArchive"),
         QStringLiteral("mxzzuvariru-zip.desktop"),
         QStringLiteral("mxzzuvariru-zip"),
         {QStringLiteral("zip"), QStringLiteral("cbz"), QStringLiteral("mxz")}},
        {QStringLiteral("MxzZuvariruRarArchive"),
         QStringLiteral("mxzzuvariru-rar.desktop"),
         QStringLiteral("mxzzuvariru-rar"),
         {QStringLiteral("rar"), QStringLiteral("cbr"), QStringLiteral("mxr")}},
        {QStringLiteral("MxzZuvariruAceArchive"),
         QStringLiteral("mxzzuvariru-ace.desktop"),
         QStringLiteral("mxzzuvariru-ace"),
         {QStringLiteral("ace"), QStringLiteral("cba"), QStringLiteral("mxa")}},
        {QStringLiteral("MxzZuvariruPdfArchive"),
         QStringLiteral("mxzzuvariru-pdf.desktop"),
         QStringLiteral("mxzzuvariru-pdf"),
         {QStringLiteral("pdf"), QStringLiteral("cbp"), QStringLiteral("mxp")}},
        {QStringLiteral("MxzZuvariru7zArchive"),
         QStringLiteral("mxzzuvariru-7z.desktop"),
         QStringLiteral("mxzzuvariru-7z"),
         {QStringLiteral("7z"), QStringLiteral("cb7")}},
        {QStringLiteral("MxzZuvariruTarArchive"),
         QStringLiteral("mxzzuvariru-tar.desktop"),
         QStringLiteral("mxzzuvariru-tar"),
         {QStringLiteral("tar"), QStringLiteral("cbt")}},
    };
    return f;
}

const FamilleFichiers* famille_de(const QString& ext)
{
    // A linear search; an unknown extension gives nullptr.
    for (const FamilleFichiers& f : familles_fichiers())
        if (f.extensions.contains(ext))
            return &f;
    return nullptr;
}

QString type_mime(const QString& ext)
{
    static const QHash<QString, QString> known{
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
        {QStringLiteral("cbz"), QStringLiteral("application/vnd.comicbook+zip")},
        {QStringLiteral("rar"), QStringLiteral("application/vnd.rar")},
        {QStringLiteral("cbr"), QStringLiteral("application/vnd.comicbook-rar")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("ace"), QStringLiteral("application/x-ace")},
        {QStringLiteral("7z"), QStringLiteral("application/x-7z-compressed")},
        {QStringLiteral("cb7"), QStringLiteral("application/x-cb7")},
        {QStringLiteral("tar"), QStringLiteral("application/x-tar")},
        {QStringLiteral("cbt"), QStringLiteral("application/x-cbt")},
    };
    const auto it = known.constFind(ext);
    // Extensions not listed get "application/x-" + ext: "mxz" gives "application/x-mxz", matching
    // the names in kOwnTypes.
    return it != known.constEnd() ? *it : QStringLiteral("application/x-") + ext;
}

QStringList extensions_associables()
{
    // Extensions come family by family: zip, cbz, mxz, then rar and so on.
    QStringList all;
    for (const FamilleFichiers& f : familles_fichiers())
        all += f.extensions;
    return all;
}

QString exec_desktop(const QString& program)
{
    // A path without reserved characters goes as it is: some launchers
    // (xdg-mime's generic lookup among them) take the Exec value's first
    // word as the program without removing quotes, and then find nothing.
    static const QString reserved = QStringLiteral(" \t\n\r\"'\\><~|&;$*?#()`");
    // For example, "/usr/bin/mxz" becomes "/usr/bin/mxz %f". An empty program takes the quoted
    // path below and becomes "\"\" %f".
    if (!program.isEmpty() && std::none_of(program.begin(), program.end(),
                                           [](QChar c) { return reserved.contains(c); })) {
        QString plain = program;
        return plain.replace(u'%', QStringLiteral("%%")) + QStringLiteral(" %f");
    }
    // Inside double quotes a backslash goes before ", `, $ and \; a "%" is
    // doubled as every field code is; then the value's own escaping doubles
    // each backslash again.
    QString quoted;
    // A traced example: the path a\b c becomes "a\\b c" within quotes, then "a\\\\b c" once the
    // value's own escaping has doubled each backslash.
    for (QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    QString value;
    // Backslash, newline, tab and carriage return become the string escapes a desktop entry value
    // reads back.
    for (QChar c : quoted) {
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value + QStringLiteral(" %f");
}

FileAssociations::FileAssociations(QString data_home, QString config_home, QString program,
                                   QString settings_file, QStringList data_dirs)
    : data_home_(std::move(data_home)), config_home_(std::move(config_home)),
      program_(std::move(program)), settings_file_(std::move(settings_file)),
      data_dirs_(std::move(data_dirs))
{
    // The cache helpers run as detached processes; a caller may replace lancer to run them another
    // way.
    lancer = [](const QString& p, const QStringList& args) {
        return start_detached(p, args, QString());
    };
}

static QString xdg_home(const char* variable, const char* fallback)
{
    // For example, with XDG_DATA_HOME unset or relative, the data home is the home folder plus
    // "/.local/share".
    const QString v = qEnvironmentVariable(variable);
    // Relative values are to be ignored.
    if (v.startsWith(u'/'))
        return v;
    return QDir::homePath() + QLatin1String(fallback);
}

QString FileAssociations::data_home_from_environment()
{
    return xdg_home("XDG_DATA_HOME", "/.local/share");
}

QString FileAssociations::config_home_from_environment()
{
    return xdg_home("XDG_CONFIG_HOME", "/.config");
}

QStringList FileAssociations::data_dirs_from_environment()
{
    QStringList dirs;
    // Empty and relative pieces are dropped; if none remain, the two standard folders are used.
    for (const QString& d : qEnvironmentVariable("XDG_DATA_DIRS").split(u':'))
        if (d.startsWith(u'/'))
            dirs << d;
    if (dirs.isEmpty())
        dirs << QStringLiteral("/usr/local/share") << QStringLiteral("/usr/share");
    return dirs;
}

QString FileAssociations::mimeapps_path() const
{
    return config_home_ + QStringLiteral("/mimeapps.list");
}

QString FileAssociations::desktop_entry_path(const FamilleFichiers& f) const
{
    return data_home_ + QStringLiteral("/applications/") + f.desktop_id;
}

QString FileAssociations::mime_package_path() const
{
    return data_home_ + QStringLiteral("/mime/packages/mxzzuvariru.xml");
}

QByteArray FileAssociations::desktop_entry(const FamilleFichiers& f) const
{
    // No MimeType key (see the class comment).
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Mxz Zuvariru\n"
                          "Comment=Read this album in Mxz Zuvariru\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(exec_desktop(program_), f.icone)
        .toUtf8();
}

bool FileAssociations::ecrire_si_change(const QString& path, const QByteArray& content,
                                        bool& changed)
{
    // Identical content means no write, and changed is left as it was. changed is only ever set
    // here, never cleared, so one flag can gather several files.
    if (QFile::exists(path) && read_own_file(path) == content)
        return true;
    // Missing parent folders are created first; a failure there writes nothing.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (!write_file_atomically(path, content))
        return false;
    changed = true;
    return true;
}

bool FileAssociations::enregistrer_classes()
{
    init_desktop_icons();
    bool ok = true;
    bool entries_changed = false;
    bool mime_changed = false;
    for (const FamilleFichiers& f : familles_fichiers()) {
        // ok only gathers failures, so every file is still tried after one fails.
        ok &= ecrire_si_change(desktop_entry_path(f), desktop_entry(f), entries_changed);
        // Icons are written the same way, but their change starts no helper.
        bool icon_changed = false;
        const QByteArray png =
            read_resource(QStringLiteral(":/desktop/48/") + f.icone + QStringLiteral(".png"));
        ok &= ecrire_si_change(data_home_ + QStringLiteral("/icons/hicolor/48x48/apps/") + f.icone +
                                   QStringLiteral(".png"),
                               png, icon_changed);
    }
    ok &= ecrire_si_change(mime_package_path(), paquet_mime(), mime_changed);
    // A cache older than what it is built from (a helper that did not run
    // to its end last time) is refreshed too.
    const auto stale = [](const QString& cache, const QStringList& sources) {
        const QFileInfo c(cache);
        if (!c.exists())
            return true;
        for (const QString& s : sources)
            if (QFileInfo(s).lastModified() > c.lastModified())
                return true;
        return false;
    };
    mime_changed |= stale(data_home_ + QStringLiteral("/mime/mime.cache"), {mime_package_path()});
    QStringList entries;
    for (const FamilleFichiers& f : familles_fichiers())
        entries << desktop_entry_path(f);
    entries_changed |= stale(data_home_ + QStringLiteral("/applications/mimeinfo.cache"), entries);
    // The helpers are optional: a desktop without them still reads the files.
    if (mime_changed) {
        // Each helper runs only when it is found on the path, and its result is not checked.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!tool.isEmpty())
            lancer(tool, {data_home_ + QStringLiteral("/mime")});
    }
    if (entries_changed) {
        const QString tool =
            QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        if (!tool.isEmpty())
            lancer(tool, {data_home_ + QStringLiteral("/applications")});
    }
    return ok;
}

FileAssociations::ListeLue FileAssociations::lire_liste() const
{
    const QString path = mimeapps_path();
    struct stat st
    {
    };
    // lstat looks at the path itself, not at the target of a link.
    if (::lstat(path_to_fs(path).constData(), &st) != 0) {
        // Missing: the first write creates it.  Any other failure (a
        // folder that cannot be searched) leaves it alone.
        const bool absent = errno == ENOENT;
        // A missing file counts as readable and writable with empty content; any other error
        // counts as neither.
        return {absent, absent, {}};
    }
    ListeLue l;
    QFile f(path);
    // A list over kMaxListBytes or not read whole counts as neither readable nor writable.
    if (read_bounded_file(f, kMaxListBytes, l.contenu) != BoundedRead::Read)
        return {};
    l.lisible = true;
    // A file whose owner may not write it is left alone, even by a user
    // the system would let through.
    const QFileInfo info(path);
    l.modifiable = info.isWritable() && (info.permissions() & QFileDevice::WriteOwner);
    return l;
}

MimeAliases FileAssociations::aliases() const
{
    // The data home comes first, then the system data folders.
    return MimeAliases::from_data_folders(QStringList{data_home_} + data_dirs_);
}

QString FileAssociations::type_associe(const QString& ext) const
{
    return aliases().canonical(type_mime(ext));
}

bool FileAssociations::ecrire_liste(const MimeAppsList& list)
{
    // A failed folder creation or write sets echec_ to the association list.
    if (!QDir().mkpath(config_home_) || !write_file_atomically(mimeapps_path(), list.content())) {
        echec_ = Echec::liste_associations;
        return false;
    }
    return true;
}

std::optional<QString> FileAssociations::proprietaire(const QString& ext) const
{
    const MimeAliases a = aliases();
    // An unreadable list gives empty content, so no owner is found.
    return MimeAppsList(lire_liste().contenu, a).default_for(a.canonical(type_mime(ext)));
}

bool FileAssociations::associer_extension(const QString& ext, const QString& classe)
{
    echec_ = Echec::aucun;
    const FamilleFichiers* f = famille_de(ext);
    // An unknown extension, or a class other than its family's, returns false with echec_ left at
    // aucun.
    if (!f || f->classe != classe)
        return false;
    const ListeLue lue = lire_liste();
    if (!lue.lisible) {
        echec_ = Echec::liste_associations;
        return false;
    }
    const MimeAliases a = aliases();
    const QString type = a.canonical(type_mime(ext));
    MimeAppsList list(lue.contenu, a);
    const std::optional<QString> owner = list.default_for(type);
    // Already ours: true, and nothing is written.
    if (owner && premier_id(*owner) == f->desktop_id)
        return true;
    if (!lue.modifiable) {
        echec_ = Echec::liste_associations;
        return false;
    }
    // The previous owner's whole value is saved before the list changes. If the save fails, the
    // list is left untouched.
    if (owner) {
        IniFile ini(settings_file_);
        ini.write_string(u"RegRestore", ext, *owner);
        if (!ini.save()) {
            echec_ = Echec::reglages;
            return false;
        }
    }
    list.set_default(type, f->desktop_id);
    return ecrire_liste(list);
}

bool FileAssociations::dissocier_extension(const QString& ext, const QString& classe)
{
    echec_ = Echec::aucun;
    const FamilleFichiers* f = famille_de(ext);
    if (!f || f->classe != classe)
        return false;
    const ListeLue lue = lire_liste();
    if (!lue.lisible) {
        echec_ = Echec::liste_associations;
        return false;
    }
    const MimeAliases a = aliases();
    const QString type = a.canonical(type_mime(ext));
    MimeAppsList list(lue.contenu, a);
    const std::optional<QString> owner = list.default_for(type);
    // An extension another program owns is left alone.
    if (!owner || premier_id(*owner) != f->desktop_id)
        return true;
    if (!lue.modifiable) {
        echec_ = Echec::liste_associations;
        return false;
    }
    const QString before = IniFile(settings_file_).read_string(u"RegRestore", ext, QString());
    // With nothing saved the default is removed; otherwise the saved owner is set back. The
    // [RegRestore] entry stays as it is.
    if (before.trimmed().isEmpty())
        list.remove_default(type);
    else
        list.set_default(type, before);
    return ecrire_liste(list);
}

QStringList FileAssociations::lire_associations() const
{
    // Results follow this fixed order, not the families' order.
    static const char* const order[] = {"ace", "cba", "mxa", "zip", "cbz", "mxz", "cbr", "mxr",
                                        "rar", "pdf", "cbp", "mxp", "7z",  "cb7", "tar", "cbt"};
    const MimeAliases a = aliases();
    const MimeAppsList list(lire_liste().contenu, a);
    QStringList owned;
    for (const char* e : order) {
        const QString ext = QString::fromLatin1(e);
        const std::optional<QString> owner = list.default_for(a.canonical(type_mime(ext)));
        // famille_de is never null here, since every extension in order belongs to a family.
        if (owner && premier_id(*owner) == famille_de(ext)->desktop_id)
            owned << ext;
    }
    return owned;
}

} // namespace mxz
