#include "cdarchive/cd_replace.h"

#include "cdarchive/archive_folder.h"
#include "platform/atomic_file.h"
#include "platform/fs_path.h"
#include "platform/name_codec.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace mxz {

namespace {

// The new catalogue waits inside the folder of the new covers; a cover copy
// is always named NNNNNNN.ext, so the name cannot clash.
const QString kCatalogueAttente = QStringLiteral(".catalogue");

QString sans_barre(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString nom_de(const QString& folder)
{
    const QString f = sans_barre(folder);
    return f.mid(f.lastIndexOf(u'/') + 1);
}

bool nom_temporaire(const QString& name, QStringView prefix)
{
    static const QRegularExpression suffix(QStringLiteral("^[A-Za-z0-9]{6}$"));
    return name.startsWith(prefix) && suffix.match(name.mid(prefix.size())).hasMatch();
}

struct Journal
{
    QString cd;      // decoded
    QString nouveau; // folder names inside the archive folder
    QString ancien;  // empty when the CD had no image folder
};

QByteArray texte_journal(const Journal& j)
{
    return encoder_nom(j.cd).toUtf8() + '\n' + j.nouveau.toUtf8() + '\n' + j.ancien.toUtf8() + '\n';
}

// A journal cut short by a crash lacks its last line: nothing had been moved.
bool lire_journal(const QByteArray& text, Journal& j)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() != 4 || !lines[3].isEmpty())
        return false;
    j.cd = decoder_nom(QString::fromUtf8(lines[0]));
    j.nouveau = QString::fromUtf8(lines[1]);
    j.ancien = QString::fromUtf8(lines[2]);
    return !j.cd.isEmpty() && !nom_cd_interdit(j.cd) && nom_temporaire(j.nouveau, u".scan-") &&
           (j.ancien.isEmpty() || nom_temporaire(j.ancien, u".old-"));
}

void synchroniser_dossier(const QString& folder)
{
    const int dir = ::open(path_to_fs(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The journal of a running replacement, locked for as long as it lives.
class JournalOuvert
{
public:
    ~JournalOuvert() { fermer(); }

    bool creer(const QString& folder, const Journal& j)
    {
        QByteArray path = path_to_fs(folder) + ".swap-XXXXXX";
        fd_ = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd_ < 0)
            return false;
        path_ = path;
        // A start-up that opened the file before this lock sees it empty and
        // removes it: the check of its name below then fails.
        struct stat mine, named;
        const QByteArray texte = texte_journal(j);
        return ::flock(fd_, LOCK_EX) == 0 && write_all(fd_, texte.constData(), texte.size()) &&
               ::fsync(fd_) == 0 && ::fstat(fd_, &mine) == 0 &&
               ::stat(path_.constData(), &named) == 0 && mine.st_ino == named.st_ino &&
               mine.st_dev == named.st_dev;
    }

    void supprimer()
    {
        if (!path_.isEmpty())
            ::unlink(path_.constData());
        path_.clear();
        fermer();
    }

    // Leaves the journal for the next start (the lock goes with the process
    // or here).
    void fermer()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    QByteArray path_;
};

void signaler(const std::function<void(int)>& etape, int n)
{
    if (etape)
        etape(n);
}

// Finishes or undoes one replacement from its journal.  The new recording
// holds once its catalogue has left the folder of the new covers and that
// folder is still there or already in place.
void reprendre(const ArchiveFolder& archive, const Journal& j)
{
    const QString images = sans_barre(archive.images(j.cd));
    const QString nouveau = archive.path() + j.nouveau;
    const QString ancien = j.ancien.isEmpty() ? QString() : archive.path() + j.ancien;
    const bool nouveau_la = fs_is_dir(nouveau);
    if (nouveau_la && !fs_exists(nouveau + u'/' + kCatalogueAttente)) {
        if (!fs_exists(images))
            fs_rename(nouveau, images);
    } else if (!ancien.isEmpty() && fs_is_dir(ancien) && !fs_exists(images)) {
        // The old recording still holds: its covers come back.
        fs_rename(ancien, images);
    }
    if (!ancien.isEmpty() && fs_is_dir(ancien))
        supprimer_dossier(ancien);
    if (fs_is_dir(nouveau))
        supprimer_dossier(nouveau);
}

} // namespace

Remplacement remplacer_cd(const ArchiveFolder& archive, const QString& cd, const QString& nouveau,
                          const QByteArray& catalogue, const std::function<void(int)>& etape)
{
    const QString attente = sans_barre(nouveau) + u'/' + kCatalogueAttente;
    if (!write_file_atomically(attente, catalogue))
        return Remplacement::Echec;
    const QString images = sans_barre(archive.images(cd));
    QString ancien;
    if (fs_exists(images)) {
        ancien = dossier_temporaire(archive.path(), ".old-");
        if (ancien.isEmpty())
            return Remplacement::Echec;
    }
    JournalOuvert journal;
    const Journal j{cd, nom_de(nouveau), ancien.isEmpty() ? QString() : nom_de(ancien)};
    if (!journal.creer(archive.path(), j)) {
        journal.supprimer();
        supprimer_dossier(ancien);
        return Remplacement::Echec;
    }
    signaler(etape, 1);
    // A folder renamed onto an empty one replaces it.
    if (!ancien.isEmpty() && !fs_rename(images, sans_barre(ancien))) {
        journal.supprimer();
        supprimer_dossier(ancien);
        return Remplacement::Echec;
    }
    signaler(etape, 2);
    if (!fs_rename(attente, archive.catalogue(cd))) {
        // Should the old covers not come back now, the next start brings
        // them back.
        if (!ancien.isEmpty() && !fs_rename(sans_barre(ancien), images))
            journal.fermer();
        else
            journal.supprimer();
        return Remplacement::Echec;
    }
    synchroniser_dossier(archive.path());
    signaler(etape, 3);
    // The new recording holds from here; a folder that cannot take its name
    // now is put in place by the next start.
    if (!fs_rename(sans_barre(nouveau), images)) {
        journal.fermer();
        return Remplacement::Fait;
    }
    signaler(etape, 4);
    journal.supprimer();
    signaler(etape, 5);
    if (!ancien.isEmpty())
        supprimer_dossier(ancien);
    return Remplacement::Fait;
}

void reprendre_remplacements_cd(const ArchiveFolder& archive)
{
    QStringList journals;
    {
        std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(path_to_fs(archive.path()).constData()),
                                              ::closedir);
        if (!d)
            return;
        while (const dirent* e = ::readdir(d.get())) {
            const QString name = path_from_fs(e->d_name);
            if (nom_temporaire(name, u".swap-"))
                journals.append(name);
        }
    }
    for (const QString& name : journals) {
        const QByteArray path = path_to_fs(archive.path() + name);
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        // Locked: its run is alive.  No link left: its run finished meanwhile.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        QByteArray text(4096, '\0');
        const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
        text.truncate(n > 0 ? n : 0);
        Journal j;
        if (lire_journal(text, j))
            reprendre(archive, j);
        ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace mxz
