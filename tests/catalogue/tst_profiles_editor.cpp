/*
 * Tests the folder-browsing helpers, folder listing, mount-table parsing, the drive list and
 * ProfilesEditor. The editor is built on a Profiles object and changes its definitions in place,
 * so each edit is checked by reading back p.definition, p.folders or p.profils_joindre. A
 * definition is a name and two flag fields, then its folders, all separated by '?', and profiles
 * are joined by '*'. For undo, prendre_sauvegardes must come before the edits, and profil_supprime
 * must follow each Profiles::remove so that the backups keep the same indices as the profiles.
 */
#include "catalogue/profiles.h"
#include "catalogue/profiles_editor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mxz;

namespace {

// Turns each row into caption|first sub item|image so a whole listing compares as plain strings.
QStringList rows_text(const QList<ListItem>& rows)
{
    QStringList out;
    for (const ListItem& r : rows)
        out.append(r.caption + u'|' + r.sub_item(0) + u'|' + QString::number(r.image));
    // Sorted so the comparison does not depend on the order in which the folder was read.
    out.sort();
    return out;
}

} // namespace

class TstProfilesEditor : public QObject
{
    Q_OBJECT
private slots:
    // shown is a folder with a trailing slash, up is the folder that its ".." row leads to, and
    // candidate is shown without the trailing slash; for example "/BD/" goes up to "/" and gives
    // the candidate "/BD".
    void browsing_paths_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("candidate");
        QTest::newRow("two levels") << "/BD/Orion/" << "/BD/" << "/BD/Orion";
        QTest::newRow("one level") << "/BD/" << "/" << "/BD";
        QTest::newRow("root stays") << "/" << "/" << "/";
        // With nothing shown, going up still lands on "/", while the candidate stays empty.
        QTest::newRow("nothing shown") << "" << "/" << "";
        // Dots and question marks inside names are plain characters; only a whole ".." segment
        // goes up a level.
        QTest::newRow("odd names") << "/a b/.x/...?/" << "/a b/.x/" << "/a b/.x/...?";
    }
    void browsing_paths()
    {
        QFETCH(QString, shown);
        QFETCH(QString, up);
        QFETCH(QString, candidate);
        // The up row's path only reaches the folder above once dossier_parent resolves it.
        QCOMPARE(dossier_parent(dossier_remonter(shown)), up);
        QCOMPARE(dossier_candidat(shown), candidate);
        // A path without ".." is browsed as it stands.
        QCOMPARE(dossier_parent(shown), shown);
    }

    void parent_of_the_dotdot_row()
    {
        // The ".." row of a folder leads to its parent, however deep.
        QCOMPARE(dossier_parent(QStringLiteral("/BD/Orion/../")), QStringLiteral("/BD/"));
        // Each ".." removes one level: the first drops Orion and the second drops BD, which leaves
        // "/".
        QCOMPARE(dossier_parent(QStringLiteral("/BD/Orion/../../")), QStringLiteral("/"));
        // Going up from the root stays at the root.
        QCOMPARE(dossier_parent(QStringLiteral("/../")), QStringLiteral("/"));
    }

    // The tree holds a nested folder, a hidden folder, a folder with wildcard characters, a
    // regular file, a symlink to a real folder and a dangling symlink.
    void rows_are_real_folders_only()
    {
        QTemporaryDir dir;
        const QString root = dir.path() + u'/';
        QVERIFY(QDir(root).mkpath("Orion/t1"));
        QVERIFY(QDir(root).mkpath(".cache"));
        QVERIFY(QDir(root).mkpath("we?ird*"));
        QFile f(root + "album.cbz");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QFile::link(root + "Orion", root + "link_to_orion"));
        QVERIFY(QFile::link(root + "nowhere", root + "dangling"));

        // Only the ".." row (image 2) and the three real folders (image 0) are expected, each with
        // its path and a trailing slash; the file and both symlinks are left out.
        QCOMPARE(rows_text(dossier_lignes(root)),
                 (QStringList{"..|" + root + "../|2", ".cache|" + root + ".cache/|0",
                              "Orion|" + root + "Orion/|0", "we?ird*|" + root + "we?ird*/|0"}));
        // A folder that cannot be read still lets the user go up.
        QCOMPARE(rows_text(dossier_lignes(root + "missing/")),
                 QStringList{"..|" + root + "missing/../|2"});
    }

    void mount_table()
    {
        // The table follows the /proc/mounts layout: device, mount point, type, with "\040"
        // standing for a space; proc, "/", /boot/efi, tmpfs, /run/lock, the repeated disc line,
        // the garbage line and the blank line are all expected to be dropped.
        const QByteArray table = "proc /proc proc rw 0 0\n"
                                 "/dev/sda2 / ext4 rw 0 0\n"
                                 "/dev/sda1 /boot/efi vfat rw 0 0\n"
                                 "tmpfs /tmp tmpfs rw 0 0\n"
                                 "/dev/sdb1 /media/ann/MY\\040DISC iso9660 ro 0 0\n"
                                 "/dev/sdc1 /run/media/ann/KEY vfat rw 0 0\n"
                                 "/dev/sdd1 /run/lock ext4 rw 0 0\n"
                                 "server:/bd /mnt/nas nfs4 rw 0 0\n"
                                 "ann@host: /home/ann/remote fuse.sshfs rw 0 0\n"
                                 "/dev/sdb1 /media/ann/MY\\040DISC iso9660 ro 0 0\n"
                                 "garbage\n"
                                 "\n";
        // The kept mount points appear in table order, with the escape decoded to a space.
        QCOMPARE(points_de_montage(table),
                 (QStringList{"/media/ann/MY DISC", "/run/media/ann/KEY", "/mnt/nas",
                              "/home/ann/remote"}));
    }

    void drive_box_lists_home_then_root_then_mounted_folders()
    {
        QTemporaryDir dir;
        const QString disc = dir.filePath("disc");
        QVERIFY(QDir().mkpath(disc));
        QFile file(dir.filePath("hosts"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // One mount point is a real folder, one is a regular file and one does not exist; only the
        // folder should be listed.
        const QByteArray table = ("/dev/sr0 " + disc + " iso9660 ro 0 0\n"
                                  "/dev/vda " + dir.filePath("hosts") + " ext4 rw 0 0\n"
                                  "/dev/sdz9 /nonexistent-mount ext4 rw 0 0\n")
                                     .toUtf8();
        // The home folder comes first, then "/", then the mounted folders.
        QCOMPARE(lecteurs(QStringLiteral("/home/ann"), table),
                 (QStringList{"/home/ann", "/", disc}));
        // A home at the root is listed once.
        QCOMPARE(lecteurs(QStringLiteral("/"), {}), QStringList{"/"});
    }

    void folders_are_added_once_and_stored_encoded()
    {
        Profiles p;
        // One profile named A with no flags set and a single folder.
        p.profils_lire(QStringLiteral("A?0?0?/bd"));
        ProfilesEditor e(p);
        // '?' and '*' in the folder are stored as %3F and %2A so that they cannot split the
        // fields, and the third field changes from 0 to 1.
        QCOMPARE(e.ajouter_dossier(0, QStringLiteral("/bd/what?*")), ProfilesEditor::Ajout::Ajoute);
        QCOMPARE(p.definition(0), QStringLiteral("A?0?1?/bd?/bd/what%3F%2A"));
        QCOMPARE(p.folders(0), (QStringList{"/bd", "/bd/what?*"}));

        // After set_scanned, adding the same folder again reports DejaSelectionne and adds no
        // duplicate entry.
        p.set_scanned(0);
        QCOMPARE(e.ajouter_dossier(0, QStringLiteral("/bd/what?*")),
                 ProfilesEditor::Ajout::DejaSelectionne);
        QVERIFY(p.changed(0)); // still marked, as a re-selection asks for a rescan
        QCOMPARE(p.folders(0).size(), 2);
        // An empty folder, and profile index 1 when only index 0 exists, are both refused.
        QCOMPARE(e.ajouter_dossier(0, QString()), ProfilesEditor::Ajout::Refuse);
        QCOMPARE(e.ajouter_dossier(1, QStringLiteral("/x")), ProfilesEditor::Ajout::Refuse);

        // Removal returns true only for a folder that the profile holds; the name field is never
        // matched as a folder.
        QVERIFY(e.enlever_dossier(0, QStringLiteral("/bd/what?*")));
        QVERIFY(!e.enlever_dossier(0, QStringLiteral("/elsewhere")));
        QVERIFY(!e.enlever_dossier(0, QStringLiteral("A"))); // the name is no folder
        // Removing the folder does not reset the third field.
        QCOMPARE(p.definition(0), QStringLiteral("A?0?1?/bd"));

        e.set_cds_archives(0, true);
        QVERIFY(p.cds_referenced(0));
        // Switching cds archives on and then off leaves the definition as it was before.
        e.set_cds_archives(0, false);
        QCOMPARE(p.definition(0), QStringLiteral("A?0?1?/bd"));
    }

    void undo_restores_each_profile_from_its_own_backup()
    {
        Profiles p;
        // Three profiles, the first with its second field set.
        p.profils_lire(QStringLiteral("A?1?0?/a*B?0?0?/b*C?0?0?/c"));
        ProfilesEditor e(p);
        // Backups are taken here, before any edit they are meant to undo.
        e.prendre_sauvegardes();
        e.ajouter_dossier(1, QStringLiteral("/b2"));
        e.enlever_dossier(2, QStringLiteral("/c"));
        // The catalogue deletes Profile A; B and C move down one place.
        p.remove(0);
        // After this call, the backups of B and C sit at indices 0 and 1, as their profiles now
        // do.
        e.profil_supprime(0);
        // The new profile takes the next index, 2, with the definition "Profil3?1?1".
        const int added = e.ajouter_profil();
        QCOMPARE(added, 2);
        QCOMPARE(p.definition(2), QStringLiteral("Profil3?1?1"));
        e.ajouter_dossier(added, QStringLiteral("/new"));

        // B gets its removed addition undone and C gets /c back; the added profile returns to the
        // definition it had when it was created, without /new.
        e.restaurer_sauvegardes();
        QCOMPARE(p.profils_joindre(), QStringLiteral("B?0?0?/b*C?0?0?/c*Profil3?1?1"));
    }

    void names_are_stored_encoded()
    {
        Profiles p;
        p.profils_lire(QStringLiteral("A?1?0*B?0?0"));
        ProfilesEditor e(p);
        // '?' and '*' in a name are percent-encoded in the stored text and decoded again when it
        // is read back.
        e.appliquer_noms({QStringLiteral("Kids?*"), QStringLiteral("B")});
        const QString stored = p.profils_joindre();
        QCOMPARE(stored, QStringLiteral("Kids%3F%2A?1?0*B?0?0"));
        Profiles again;
        again.profils_lire(stored);
        QCOMPARE(again.count(), 2);
        QCOMPARE(again.name(0), QStringLiteral("Kids?*"));
    }

    void duplicate_names_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("duplicate");
        // Comparison is case-sensitive, so "Kids" and "kids" count as different names.
        QTest::newRow("distinct") << QStringList{"Kids", "Adults", "kids"} << false;
        QTest::newRow("same") << QStringList{"Kids", "Adults", "Kids"} << true;
        // Two empty names count as a duplicate, while one name or none can never be a duplicate.
        QTest::newRow("two empty") << QStringList{"", ""} << true;
        QTest::newRow("one") << QStringList{"Kids"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void duplicate_names()
    {
        QFETCH(QStringList, names);
        QFETCH(bool, duplicate);
        QCOMPARE(ProfilesEditor::noms_en_double(names), duplicate);
    }
};

QTEST_GUILESS_MAIN(TstProfilesEditor)
#include "tst_profiles_editor.moc"
