#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace mxz {

// Where the reader stopped in each album opened, kept in a small file of the
// home folder (one line per album, the most recent first) so that an album
// opens again at the page it was left at, and the album list can tell read,
// started and unread albums apart.
//
// Albums are keyed by their locator as the list file holds it.  A locator
// may hold any character; in the file it is written through the name
// encoder of the list files, so that each album stays on one line.
//
// The file is read once at start and written back whole, atomically, at exit
// and when the user marks an album.  It keeps the kMax most recent albums.
// The third field of a line holds the read mark plus twice the direction
// chosen (0 none, 1 right to left, 2 left to right): 0 to 5.
//
// A file that is not a regular one (a FIFO, a device) is neither read nor
// replaced, as for the settings file; a file too large, binary or from
// another program is ignored, and lines that do not read are dropped: the
// next save writes what was kept.
enum class EtatLecture
{
    NonLu,   // never left past its first page
    EnCours, // left at some page after the first
    Lu       // left on its last page, or marked read
};

// The reading direction the reader chose for an album.
enum class SensLecture
{
    Album,         // none: the album's own (its metadata), else left to right
    DroiteAGauche,
    GaucheADroite
};

struct PageRetenue
{
    int page = 0;   // page shown when the viewer closed, from 0
    int pages = 0;  // page count of the album then, 0 when unknown
    bool lu = false;
    SensLecture sens = SensLecture::Album;
};

class ProgressionLecture
{
public:
    static constexpr int kMax = 10000;
    // A file this size or larger is no file of ours.
    static constexpr qint64 kMaxOctets = 32 * 1024 * 1024;

    explicit ProgressionLecture(QString path = {});

    const QString& path() const { return path_; }
    void set_path(const QString& path) { path_ = path; }

    // Reads the file (its earlier content in memory is dropped).  False when
    // nothing could be read: no file, a special file, or a file refused.
    bool charger();
    // Writes the file when something changed since it was read or written,
    // or when what was read was not sound.  False when the write failed (the
    // file keeps its old content).
    bool sauver();
    bool modifie() const { return modifie_; }

    // The same from and to bytes: lire() replaces the content with what
    // `bytes` holds and says whether all of it was sound; ecrire() gives
    // what sauver() writes.
    bool lire(const QByteArray& bytes);
    QByteArray ecrire() const;

    // The viewer closed on `page` (from 0) of an album of `pages` pages
    // (0: unknown); `fin` says the last page was on screen (in double-page
    // mode the page given is the left one).  The album becomes the most
    // recent one; the oldest beyond kMax are forgotten.
    void noter(const QString& locator, int page, int pages, bool fin = false);
    // Marks an album read (it keeps its page) or unread (it is forgotten,
    // but for the direction chosen for it).
    void marquer(const QString& locator, bool lu);
    // The direction chosen for an album, kept with its page.
    void retenir_sens(const QString& locator, bool droite_a_gauche);
    SensLecture sens(const QString& locator) const;

    std::optional<PageRetenue> entree(const QString& locator) const;
    // The page the album was left at, 0 when it is not known.
    int page_retenue(const QString& locator) const;
    EtatLecture etat(const QString& locator) const;

    int count() const { return int(entrees_.size()); }
    // The locators from the most recent.
    QStringList locators() const;

private:
    enum class Lecture
    {
        Etrangere, // no file of ours: nothing read
        Abimee,    // some lines dropped
        Saine
    };
    Lecture analyser(const QByteArray& bytes);

    struct Entree
    {
        PageRetenue p;
        quint64 ordre = 0; // larger: more recent
    };
    void inserer(const QString& locator, const PageRetenue& p);

    QString path_;
    QHash<QString, Entree> entrees_;
    quint64 prochain_ = 1;
    bool modifie_ = false;
};

} // namespace mxz
