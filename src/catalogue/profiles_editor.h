#pragma once
#include "catalogue/profiles.h"
#include "platform/list_model.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mxz {

// --- Folder browsing -----------------------------------------------------
//
// The browser shows one folder at a time, as a path ending with "/".  Going
// up is asked for by appending "../" to the shown path; that form is folded
// back to the parent before anything is read, so the shown path never holds
// "..".

// Folds every trailing "/../" into the parent folder: "/BD/Orion/../" gives
// "/BD/", and going up from the root stays at "/".
QString dossier_parent(const QString& path);

// The rows of the browser for a folder path ending with "/": a ".." row
// (image 2) and one row per real sub-folder (a link to a folder is not one),
// each with the folder's path + name + "/" as sub-item 0.  Files are not
// shown.  Rows come in file-system order; the list sorts them.  An
// unreadable folder gives the ".." row alone, so the user can always leave.
QList<ListItem> dossier_lignes(const QString& folder);

// The library folder the browser proposes for a shown path: the path without
// its final "/"; the root stays "/".  Empty when nothing is shown.
QString dossier_candidat(const QString& shown);

// The path that Backspace browses: one level above the shown one.
QString dossier_remonter(const QString& shown);

// --- Drive box -------------------------------------------------------------

// Mount points worth offering from a table in the /proc/self/mounts layout,
// in table order, without duplicates and without "/": those backed by a
// device or a network or user-space file system, outside the system trees
// (/proc, /sys, /dev, /run other than /run/media, /boot, /snap).
QStringList points_de_montage(const QByteArray& table);

// The drive box: the home folder, "/", then the mount points (those that are
// folders), each once.
QStringList lecteurs(const QString& home, const QByteArray& mounts_table);

// Reads the mount table of this process; an unreadable table gives nothing.
QByteArray lire_table_montage();

// Where the drive box takes its entries from; replaceable so that tests can
// feed their own.
using LecteursProvider = std::function<QStringList()>;
// The user's home folder, "/" and the mount points of /proc/self/mounts.
LecteursProvider lecteurs_systeme();

// --- Editing the Profiles ----------------------------------------------------

// The edits the Profiles dialog makes, on the catalogue's Profiles.  Folders
// come in and go out decoded; the Profiles hold them encoded.
//
// The backups are the Profiles as they were when the dialog was shown.  They
// follow Profiles added or deleted during the showing, so that undoing the
// other edits restores each Profile from its own backup, never a
// neighbour's.
class ProfilesEditor
{
public:
    explicit ProfilesEditor(Profiles& profiles) : profiles_(profiles) {}

    void prendre_sauvegardes();
    void restaurer_sauvegardes();
    int sauvegardes() const { return int(backups_.size()); }

    enum class Ajout
    {
        Ajoute,
        DejaSelectionne,
        Refuse
    };
    // Adds a library folder to Profile k, marking it changed (even when the
    // folder was there already).  Refuse: no such Profile or an empty path.
    Ajout ajouter_dossier(int k, const QString& folder);
    // Removes the first field of Profile k equal to the folder, marking the
    // Profile changed.  False when the folder is not among its fields.
    bool enlever_dossier(int k, const QString& folder);

    void set_cds_archives(int k, bool referenced);

    // Appends a new Profile "Profil<n>" (n = count after adding), CDs
    // referenced, to be scanned; returns its index.
    int ajouter_profil();
    // Forgets the backup of a Profile the catalogue just deleted.
    void profil_supprime(int d);

    // Names given in the dialog become the Profiles' names.
    void appliquer_noms(const QStringList& names);

    // True when two names are the same text.
    static bool noms_en_double(const QStringList& names);

private:
    bool valide(int k) const { return k >= 0 && k < profiles_.count(); }
    void marquer_change(int k);

    Profiles& profiles_;
    QList<QStringList> backups_;
};

} // namespace mxz
