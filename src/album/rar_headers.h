#pragma once
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace mxz {

// What the block headers of one rar volume say, read without decompressing
// anything.  Used to decide how a volume set must be opened (a volume that
// ends between two files can start a new reading) and what is lost when a
// solid archive is damaged.  Archives with encrypted headers, self-extracting
// ones and anything that is not RAR 4 or RAR 5 come back with version 0.
struct EntetesRar
{
    int version = 0;           // 4 (RAR 1.5 to 4) or 5; 0 when unknown
    bool solide = false;       // the archive header's solid flag
    bool suite_apres = false;  // its last file goes on in the next volume
    bool volume_apres = false; // its end block says another volume follows
    QStringList noms;          // RAR 5 only: file and folder names, archive order
    QStringList chiffrees;     // RAR 5 only: names of the encrypted files
    // RAR 4 only: for each file header (folders left out), whether it holds
    // a symbolic link.
    QList<bool> liens;
};

EntetesRar lire_entetes_rar(const QString& volume);
// The same from an open device (read from its start).
EntetesRar lire_entetes_rar(QIODevice& volume);

} // namespace mxz
