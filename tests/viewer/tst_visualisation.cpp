// The viewer window driven offscreen with real albums: navigation, scrolling,
// wheel, clicks, slide show, colour keys, closing and bad input.
#include "album/album_access.h"
#include "album/album_locator.h"
#include "album/album_opening.h"
#include "app/app_settings.h"
#include "fixture_writers.h"
#include "i18n/message_table.h"
#include "platform/name_codec.h"
#include "viewer/nfo_form.h"
#include "viewer/surface_form.h"
#include "viewer/visualisation_form.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QWheelEvent>

#include <array>
#include <functional>
#include <memory>
#include <utility>

using namespace mxz;
using fixtures::Entry;

namespace {

QColor couleur_page(int i)
{
    return QColor::fromHsv((i * 37) % 360, 255, 230);
}

QByteArray png(const QImage& img)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

QByteArray png(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return png(img);
}

// Pages p01.jpg ... of distinct colours.
QList<Entry> pages(int n, int w = 40, int h = 60)
{
    QList<Entry> res;
    for (int i = 0; i < n; ++i)
        res << Entry{QStringLiteral("p%1.jpg").arg(i + 1, 2, 10, QLatin1Char('0')),
                     fixtures::jpeg(w, h, couleur_page(i))};
    return res;
}

bool proche(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
           std::abs(a.blue() - b.blue()) < 24;
}

// A viewer bound to a work folder of its own, as the main window binds it.
struct Banc
{
    QTemporaryDir dir;
    std::unique_ptr<AlbumAccess> acces;
    std::unique_ptr<TVisualisation> v;
    AppSettings settings;
    MessageTable messages;
    DernierAlbum dernier;
    bool ouverte = false, a_lire = true, premier = false;
    QString argument = QStringLiteral(" ");
    QString langue = QStringLiteral("English");
    QString locator;
    QList<int> notes;
    QStringList avertissements;
    bool fermee = false;

    Banc()
    {
        QDir().mkpath(dir.filePath("tmp"));
        acces = std::make_unique<AlbumAccess>(dir.filePath("tmp"));
        acces->set_avertir([this](const QString& t, const QString&) { avertissements << t; });
        v = std::make_unique<TVisualisation>();
        HoteVisionneuse& h = v->hote;
        h.acces = acces.get();
        h.settings = &settings;
        h.messages = &messages;
        h.dernier = &dernier;
        h.visionneuse_ouverte = &ouverte;
        h.reglages_visu_a_lire = &a_lire;
        h.premier_demarrage = &premier;
        h.fichier_argument = &argument;
        h.langue_courante = &langue;
        h.dossier_programme = dir.path();
        h.album_selectionne = [this] { return locator; };
        h.noter_album_recent = [this](int p) { notes << p; };
        h.apres_fermeture = [this] { fermee = true; };
        h.avertir = [this](const QString& t, const QString&) { avertissements << t; };
        v->set_taille_ecran(QSize(800, 600));
    }

    QString zip(const QString& name, const QList<Entry>& entries)
    {
        const QString path = dir.filePath(name);
        fixtures::write_zip(path, entries, fixtures::ZipMethod::Store);
        return path;
    }

    void ouvrir(const QString& album) { ouvrir_locator(encoder_nom(album)); }
    void ouvrir_locator(const QString& loc)
    {
        locator = loc;
        v->afficher();
        // Page 1 comes first; the rest of the album follows.
        QTRY_VERIFY(!v->occupe && !v->extraction_en_cours());
    }
    void touche(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(v.get(), Qt::Key(key), mods);
        QTRY_VERIFY(!v->occupe);
    }
    void molette(int notches)
    {
        for (int i = 0; i < std::abs(notches); ++i) {
            const QPoint pos(400, 300);
            QWheelEvent e(pos, v->mapToGlobal(pos), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(v.get(), &e);
            QTRY_VERIFY(!v->occupe);
        }
    }
    QColor centre() const
    {
        const QImage& img = v->dessin_affiche();
        return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
    }
};

} // namespace

class TstVisualisation : public QObject
{
    Q_OBJECT
private slots:
    // Every move of the key table, with the state it leaves: the page on
    // screen, the cursor, the direction and the page prepared beside it.
    void key_trail()
    {
        struct Step
        {
            const char* what;
            int key;
            int page, curseur;
            bool avant;
            int preparee;
        };
        const Step steps[] = {
            {"right", Qt::Key_Right, 2, 2, true, 2},
            {"right again", Qt::Key_Right, 3, 3, true, 3},
            {"left turns back", Qt::Key_Left, 2, 0, false, 0},
            {"left shows the prepared page", Qt::Key_Left, 1, -1, false, -1},
            {"right after going back", Qt::Key_Right, 2, 2, true, 2},
            {"end", Qt::Key_End, 20, 18, false, 18},
            {"home", Qt::Key_Home, 1, 1, true, 1},
            {"page down", Qt::Key_PageDown, 11, 11, true, 11},
            {"page down past the end", Qt::Key_PageDown, 20, 18, false, 18},
            {"page up", Qt::Key_PageUp, 10, 8, false, 8},
            {"page up to the cover", Qt::Key_PageUp, 1, 1, true, 1},
            {"left on the cover", Qt::Key_Left, 1, 1, true, 1},
        };
        Banc b;
        b.ouvrir(b.zip("a.cbz", pages(20)));
        QCOMPARE(b.v->page_affichee, 1);
        QCOMPARE(b.v->page_preparee(), 1);
        for (const Step& s : steps) {
            b.touche(s.key);
            const TVisualisation& v = *b.v;
            const QByteArray msg = QByteArray(s.what) + ": page " +
                                   QByteArray::number(v.page_affichee) + " curseur " +
                                   QByteArray::number(v.curseur_page) + " preparee " +
                                   QByteArray::number(v.page_preparee());
            QVERIFY2(v.page_affichee == s.page && v.curseur_page == s.curseur &&
                         v.sens_avant == s.avant && v.page_preparee() == s.preparee,
                     msg.constData());
            // The surface on screen holds that very page.
            QVERIFY2(proche(b.centre(), couleur_page(s.page - 1)), msg.constData());
        }
    }

    // Page 1 is on screen before the album is extracted.
    void cover_first()
    {
        Banc b;
        const QString album = b.zip("a.cbz", pages(6));
        QList<int> counts;
        QObject::connect(b.v.get(), &TVisualisation::page_montree, b.v.get(),
                         [&] { counts << b.v->nb_pages; });
        b.ouvrir(album);
        QVERIFY(counts.size() >= 2);
        QCOMPARE(counts.first(), 0);
        QCOMPARE(counts.last(), 6);
        QCOMPARE(b.v->page_affichee, 1);
        QCOMPARE(b.v->page_preparee(), 1);
        QVERIFY(proche(b.centre(), couleur_page(0)));
    }

    void edges_of_short_albums()
    {
        Banc b;
        b.ouvrir(b.zip("one.cbz", pages(1)));
        for (int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                        Qt::Key_End, Qt::Key_Space}) {
            b.touche(key);
            QCOMPARE(b.v->page_affichee, 1);
        }
        QVERIFY(b.v->Vis_pag->texte() == u"1/1" || b.v->Vis_pag2->texte() == u"1/1");

        // On page 15 of 20, and on page 11, Page Down shows the last page.
        for (int from : {15, 11}) {
            Banc c;
            c.ouvrir(c.zip("b.cbz", pages(20)));
            for (int i = 1; i < from; ++i)
                c.touche(Qt::Key_Right);
            QCOMPARE(c.v->page_affichee, from);
            c.touche(Qt::Key_PageDown);
            QCOMPARE(c.v->page_affichee, 20);
            QVERIFY(proche(c.centre(), couleur_page(19)));
        }
    }

    void wheel_turns_at_the_fifth_notch()
    {
        Banc b;
        b.ouvrir(b.zip("a.cbz", pages(5)));
        b.molette(-4);
        QCOMPARE(b.v->page_affichee, 1);
        QCOMPARE(b.v->crans_molette, -4);
        b.molette(-1);
        QCOMPARE(b.v->page_affichee, 2);
        // A notch the other way restarts the count.
        b.molette(-3);
        b.molette(1);
        QCOMPARE(b.v->crans_molette, 1);
        b.molette(-4);
        QCOMPARE(b.v->page_affichee, 2);
        b.molette(-1);
        QCOMPARE(b.v->page_affichee, 3);
        // Going back: the fifth notch up shows the previous page.
        b.molette(5);
        QCOMPARE(b.v->page_affichee, 2);
    }

    void tall_pages_scroll_and_go_back_to_their_end()
    {
        Banc b;
        b.ouvrir(b.zip("tall.cbz", pages(3, 400, 1200)));
        TVisualisation& v = *b.v;
        QCOMPARE(v.dessin_affiche().size(), QSize(400, 1200));
        QCOMPARE(v.marge, 200);
        // Space scrolls by a quarter of the page, then to the end, then turns.
        b.touche(Qt::Key_Space);
        QCOMPARE(v.decalage, 300);
        b.touche(Qt::Key_Space);
        QCOMPARE(v.decalage, 600);
        b.touche(Qt::Key_Space);
        QCOMPARE(v.page_affichee, 2);
        QCOMPARE(v.decalage, 0);
        // The wheel at the start of page 2: four notches count, the fifth
        // shows page 1 scrolled to its end.
        b.molette(4);
        QCOMPARE(v.page_affichee, 2);
        b.molette(1);
        QCOMPARE(v.page_affichee, 1);
        QCOMPARE(v.decalage, 1200 - 600 - 1);
        // A wheel notch inside the page scrolls by a thirtieth of it.
        b.molette(1);
        QCOMPARE(v.decalage, 599 - 40);
        // "C" scrolls back by a quarter, then turns back at the start.
        b.touche(Qt::Key_C);
        QCOMPARE(v.decalage, 559 - 300);
    }

    void clicks_and_the_menu_closing_click()
    {
        Banc b;
        b.ouvrir(b.zip("a.cbz", pages(4)));
        TVisualisation& v = *b.v;
        QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(400, 300));
        QTRY_VERIFY(!v.occupe);
        QCOMPARE(v.page_affichee, 2);
        // The click that closed the pop-up menu turns nothing.
        v.menu_ouvert = true;
        QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(400, 300));
        QTRY_VERIFY(!v.occupe);
        QCOMPARE(v.page_affichee, 2);
        QVERIFY(!v.menu_ouvert);
        // The side panels fill the margins beside a narrow page: left goes
        // back, right forward.
        QVERIFY(v.marge > 100);
        QCOMPARE(v.childAt(QPoint(v.marge / 2, 300)), v.left);
        QCOMPARE(v.childAt(QPoint(800 - v.marge / 2, 300)), v.right);
        QTest::mouseClick(v.left, Qt::LeftButton, {}, QPoint(0, 10));
        QTRY_VERIFY(!v.occupe);
        QCOMPARE(v.page_affichee, 1);
        QTest::mouseClick(v.right, Qt::LeftButton, {}, QPoint(0, 10));
        QTRY_VERIFY(!v.occupe);
        QCOMPARE(v.page_affichee, 2);
    }

    void slide_show_runs_to_the_last_page()
    {
        Banc b;
        b.ouvrir(b.zip("a.cbz", pages(6)));
        TVisualisation& v = *b.v;
        // The duration box: whole milliseconds only, 0 or less ignored.
        QVERIFY(!v.appliquer_duree(QStringLiteral("abc")));
        QVERIFY(!v.appliquer_duree(QStringLiteral("0.0001")));
        QCOMPARE(b.avertissements.size(), 2);
        QCOMPARE(b.avertissements.last(), QStringLiteral("Veuillez entrer un nombre entier"));
        QVERIFY(v.appliquer_duree(QStringLiteral("-3")));
        QCOMPARE(v.Timer_slide->interval(), 4000);
        QVERIFY(v.appliquer_duree(QStringLiteral("0.02")));
        QCOMPARE(v.Timer_slide->interval(), 20);
        b.touche(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(v.action("SlideShow1")->isChecked());
        QTRY_COMPARE(v.page_affichee, 6);
        QTRY_VERIFY(!v.action("SlideShow1")->isChecked());
        QVERIFY(!v.Timer_slide->isActive());
        QCOMPARE(b.settings.duree_timer, 20);
    }

    void colour_keys_clamp_and_accumulate()
    {
        Banc b;
        b.ouvrir(b.zip("c.cbz", {Entry{"p1.png", png(40, 60, QColor(10, 20, 253))},
                                 Entry{"p2.png", png(40, 60, QColor(10, 20, 100))}}));
        TVisualisation& v = *b.v;
        b.touche(Qt::Key_5, Qt::KeypadModifier); // blue + 5
        QCOMPARE(b.centre(), QColor(10, 20, 255));
        b.touche(Qt::Key_2, Qt::KeypadModifier);
        b.touche(Qt::Key_2, Qt::KeypadModifier);
        // Clipped values stay clipped: 255 - 10, not 253 - 5.
        QCOMPARE(b.centre(), QColor(10, 20, 245));
        b.touche(Qt::Key_3, Qt::KeypadModifier); // green - 5
        b.touche(Qt::Key_1, Qt::KeypadModifier); // red - 5
        b.touche(Qt::Key_1, Qt::KeypadModifier);
        b.touche(Qt::Key_1, Qt::KeypadModifier);
        QCOMPARE(b.centre(), QColor(0, 15, 245));
        // The stored keys are crossed: "vert" holds the blue offset.
        QCOMPARE(v.reglages.vert, -5);
        QCOMPARE(v.reglages.bleu, -5);
        QCOMPARE(v.reglages.rouge, -15);
        QCOMPARE(b.settings.vert, -5);
        // The background continues the page.
        QCOMPARE(v.palette().color(QPalette::Window), b.centre());
        // The next page gets the totals once.
        b.touche(Qt::Key_Right);
        QCOMPARE(b.centre(), QColor(0, 15, 95));
        // "Paramètres par défaut" reads the page on screen again, plain.
        v.action("Dfaut1")->trigger();
        QTRY_VERIFY(!v.saut_demande && !v.occupe);
        QCOMPARE(v.page_affichee, 2);
        QCOMPARE(b.centre(), QColor(10, 20, 100));
        QCOMPARE(v.reglages.vert, 0);
        b.touche(Qt::Key_5, Qt::KeypadModifier);
        QCOMPARE(b.centre(), QColor(10, 20, 105));
        // Keypad 0 draws both pages again without offsets.
        b.touche(Qt::Key_0, Qt::KeypadModifier);
        QCOMPARE(b.centre(), QColor(10, 20, 100));
        b.touche(Qt::Key_Left);
        QCOMPARE(b.centre(), QColor(10, 20, 253));
    }

    void zoom_and_rotation_redraw_without_reading_again()
    {
        Banc b;
        b.ouvrir(b.zip("z.cbz", pages(2, 400, 300)));
        TVisualisation& v = *b.v;
        QCOMPARE(v.dessin_affiche().size(), QSize(400, 300));
        // The album's files are gone: a redraw works from the kept copy.
        QDir(b.dir.filePath("tmp")).removeRecursively();
        QDir().mkpath(b.dir.filePath("tmp"));
        b.touche(Qt::Key_Minus, Qt::KeypadModifier);
        QVERIFY(std::abs(v.dessin_affiche().width() - 360) <= 1);
        b.touche(Qt::Key_9, Qt::KeypadModifier);
        QCOMPARE(v.dessin_affiche().width(), 400);
        b.touche(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(v.dessin_affiche().size(), QSize(300, 400));
        QVERIFY(v.action("Rotationdroite1")->isChecked());
        QCOMPARE(v.Vis_pag->angle(), 270);
        QCOMPARE(b.settings.rotation_90, 2);
        // "Toujours élargir" refuses the zoom keys with the message.
        b.touche(Qt::Key_N, Qt::ControlModifier);
        b.touche(Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(v.dessin_affiche().width(), 798);
        b.touche(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(b.avertissements.last(),
                 QStringLiteral("Vous devez désactiver la fonction \"Toujours élargir\" pour pouvoir réutiliser le zoom"));
        QCOMPARE(v.dessin_affiche().width(), 798);
    }

    void closing_records_the_page_and_empties_the_work_folder()
    {
        Banc b;
        b.ouvrir(b.zip("a.cbz", pages(8)));
        b.touche(Qt::Key_Right);
        b.touche(Qt::Key_Right);
        QVERIFY(b.ouverte);
        QVERIFY(!QDir(b.dir.filePath("tmp")).isEmpty());
        b.touche(Qt::Key_Escape);
        QVERIFY(!b.v->isVisible());
        QVERIFY(!b.ouverte);
        QVERIFY(b.fermee);
        QCOMPARE(b.notes, QList<int>{2});
        QCOMPARE(b.dernier.page, 2);
        QVERIFY(QDir(b.dir.filePath("tmp")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

        // Resume mode opens the stored page again.
        b.v->hote.mode_reprise = [] { return true; };
        b.dernier.dir = b.locator;
        b.ouvrir_locator(b.locator);
        QCOMPARE(b.v->page_affichee, 3);
        QVERIFY(proche(b.centre(), couleur_page(2)));
        // A stored page past the end (the album changed) opens the last one.
        b.touche(Qt::Key_Escape);
        b.dernier.page = 50;
        b.ouvrir_locator(b.locator);
        QCOMPARE(b.v->page_affichee, 8);
    }

    void page_list_and_save_names()
    {
        Banc b;
        b.dernier.serie = QStringLiteral("Nuit");
        b.dernier.nom = QStringLiteral("Tome 1");
        b.ouvrir(b.zip("a.cbz", pages(12)));
        for (int i = 1; i < 7; ++i)
            b.touche(Qt::Key_Right);
        QCOMPARE(b.v->nom_planche(), QStringLiteral("Nuit - Tome 1 - p07"));
        // A jump as the page list asks it.
        b.v->sauter_a(10);
        QTRY_COMPARE(b.v->page_affichee, 11);
        QTRY_VERIFY(!b.v->occupe);
        QVERIFY(proche(b.centre(), couleur_page(10)));
        QCOMPARE(b.v->page_preparee(), 11);

        const QString refused = b.dir.filePath("page.png");
        b.v->sauver_planche_sous(refused);
        QVERIFY(!QFile::exists(refused));
        QCOMPARE(b.avertissements.last(),
                 QStringLiteral("Les formats disponibles en enregistrement sont uniquement Bmp ou Jpg"));
        // Saved as drawn: rotated.
        b.touche(Qt::Key_L, Qt::ControlModifier);
        const QString bmp = b.dir.filePath("page.bmp");
        b.v->sauver_planche_sous(bmp);
        QCOMPARE(QImage(bmp).size(), b.v->dessin_affiche().size());
        QCOMPARE(QImage(bmp).size(), QSize(60, 40));
    }

    // L, N and F1 open the NFO window in its three modes; the page list
    // jumps to the chosen page.
    void page_list_nfo_and_help_keys()
    {
        Banc b;
        // The window belongs to the main window, as in the program.
        QWidget principale;
        Tnfo nfo(&principale);
        b.v->hote.nfo = &nfo;
        QList<Entry> e = pages(12);
        e << Entry{"info.nfo", QByteArray("Scan \xc9\xcd\xbb team\n")};
        b.ouvrir(b.zip("n.cbz", e));
        // While shown from the viewer, the window is the viewer's: the
        // window manager keeps it above the viewer, not above the main window.
        int au_viewer = 0;
        const auto quand_visible = [&b, &au_viewer](std::function<void(Tnfo*)> act) {
            auto* t = new QTimer;
            QObject::connect(t, &QTimer::timeout, t, [t, act, &b, &au_viewer] {
                if (auto* w = dynamic_cast<Tnfo*>(QApplication::activeModalWidget())) {
                    t->deleteLater();
                    if (w->parentWidget() == b.v.get() && w->windowHandle() &&
                        w->windowHandle()->transientParent() == b.v->windowHandle())
                        ++au_viewer;
                    act(w);
                }
            });
            t->start(10);
        };
        int rows = 0;
        quand_visible([&rows](Tnfo* w) {
            rows = w->Liste->model()->rowCount();
            const QModelIndex row7 = w->Liste->model()->index(6, 0);
            w->Liste->setCurrentIndex(row7);
            QTest::keyClick(w->Liste, Qt::Key_Return);
        });
        b.touche(Qt::Key_L);
        QCOMPARE(rows, 12);
        QTRY_COMPARE(b.v->page_affichee, 7);
        QTRY_VERIFY(!b.v->occupe);
        QVERIFY(proche(b.centre(), couleur_page(6)));

        QString texte;
        quand_visible([&texte](Tnfo* w) {
            texte = w->nfo_viewer->toPlainText();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        b.touche(Qt::Key_N);
        QCOMPARE(texte, QStringLiteral("Scan ╔═╗ team\n"));

        QString premiere;
        quand_visible([&premiere](Tnfo* w) {
            premiere = w->Liste->model()->index(0, 0).data().toString();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        b.touche(Qt::Key_F1);
        QVERIFY(!premiere.isEmpty());
        QCOMPARE(b.v->mode_nfo, QStringLiteral("aide"));
        QCOMPARE(b.v->page_affichee, 7);
        QCOMPARE(au_viewer, 3);
        // Closed, it goes back to the main window (its help command shows it too).
        QCOMPARE(nfo.parentWidget(), &principale);

        // An album without NFO says so.
        Banc c;
        c.ouvrir(c.zip("sans.cbz", pages(2)));
        c.touche(Qt::Key_N);
        QCOMPARE(c.avertissements.last(), QStringLiteral("Cette bd ne contient pas de nfo"));
    }

    // The language stored in the settings file is the viewer's to read only
    // in a run started with a file; in a normal run the main window holds
    // the user's choice, which an opened album must not replace.
    void language_read_only_when_started_with_a_file()
    {
        struct Cas
        {
            const char* quoi;
            bool avec_fichier;
            const char* langue_apres;
        };
        const Cas cas[] = {
            {"normal run", false, "Français"},
            {"started with a file", true, "Deutsch"},
        };
        for (const Cas& c : cas) {
            Banc b;
            const QString ini = b.dir.filePath("mxzzuvariru.ini");
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[langue]\nlangue=Deutsch\n[viewer]\nduree_timer=3000\n");
            f.close();
            b.v->hote.fichier_reglages = ini;
            b.langue = QStringLiteral("Français");
            const QString album = b.zip("a.cbz", pages(2));
            if (c.avec_fichier)
                b.argument = album;
            b.ouvrir(album);
            QVERIFY2(b.langue == QString::fromUtf8(c.langue_apres), c.quoi);
            // The viewer's own keys are read in both runs.
            QVERIFY2(b.v->Timer_slide->interval() == 3000, c.quoi);
        }
    }

    // The labels of the page on screen: placed from the page as drawn, on
    // the page itself, whatever the surface held before.
    void labels_sit_on_the_drawn_page()
    {
        const auto etiquettes = [](const TVisualisation& v) {
            return v.surface_visible_est_view()
                       ? std::array<EtiquetteRotative*, 3>{v.serie_lb2, v.album_lb2, v.Vis_pag2}
                       : std::array<EtiquetteRotative*, 3>{v.serie_lb, v.album_lb, v.Vis_pag};
        };
        {
            // A narrow page, then one nearly as wide as the window, shown
            // by the surface that held the narrow one: the page number goes
            // to the right edge of the wide page, 10 pixels in.
            Banc b;
            b.ouvrir(b.zip("a.cbz", {Entry{"p1.png", png(400, 500, Qt::red)},
                                     Entry{"p2.png", png(400, 500, Qt::green)},
                                     Entry{"p3.png", png(796, 500, Qt::blue)}}));
            b.touche(Qt::Key_Right);
            b.touche(Qt::Key_Right);
            const TVisualisation& v = *b.v;
            QCOMPARE(v.page_affichee, 3);
            QCOMPARE(v.marge, 2);
            EtiquetteRotative* page = etiquettes(v)[2];
            QCOMPARE(page->texte(), QStringLiteral("3/3"));
            QVERIFY(page->isVisible());
            QCOMPARE(page->geometry().right() + 1, 800 - 2 * 2 - 10);
            // 5 pixels below the top of the page, which is centred.
            QCOMPARE(page->geometry().top(), 50 + 5);
        }
        {
            // A landscape page is centred in the window: the Series and
            // Album labels shown at the opening lie on it, not on the band
            // above it.
            Banc b;
            b.ouvrir(b.zip("l.cbz", {Entry{"p1.png", png(800, 300, Qt::white)},
                                     Entry{"p2.png", png(800, 300, Qt::white)}}));
            const TVisualisation& v = *b.v;
            QCOMPARE(v.dessin_affiche().size(), QSize(798, 299));
            QCOMPARE(v.position_affichee(), QPoint(0, 150));
            const auto e = etiquettes(v);
            QVERIFY(e[0]->isVisible() && e[1]->isVisible());
            QCOMPARE(e[0]->pos(), QPoint(10, 150 + 13));
            QCOMPARE(e[1]->pos(), QPoint(10, 150 + 40));
            const QRect page(v.position_affichee(), v.dessin_affiche().size());
            for (EtiquetteRotative* l : e)
                QVERIFY2(page.contains(l->geometry()), qPrintable(l->objectName()));
        }
    }

    // Zoom - and Zoom + step from the zoom of the page on screen, not from
    // that of the neighbour page drawn after it.
    void zoom_steps_from_the_page_on_screen()
    {
        Banc b;
        // A wide page fitted to the width (798, remembered), then a narrow
        // one drawn at that same width, so at zoom 1.995.
        b.ouvrir(b.zip("z.cbz", {Entry{"p1.png", png(1600, 1200, Qt::red)},
                                 Entry{"p2.png", png(400, 300, Qt::green)}}));
        TVisualisation& v = *b.v;
        QCOMPARE(v.dessin_affiche().width(), 798);
        QCOMPARE(v.zoom_affiche(), 1.0f);
        const float attendus[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.4f};
        for (float z : attendus) {
            b.touche(Qt::Key_Minus, Qt::KeypadModifier);
            QVERIFY2(std::abs(v.zoom_affiche() - z) < 1e-5f, qPrintable(QString::number(v.zoom_affiche())));
            // The extent is truncate(798 x zoom), the product taken exactly.
            QCOMPARE(v.dessin_affiche().width(), int(798.0 * double(v.zoom_affiche())));
            QCOMPARE(b.centre(), QColor(Qt::red));
        }
        b.touche(Qt::Key_Plus, Qt::KeypadModifier);
        QVERIFY(std::abs(v.zoom_affiche() - 0.5f) < 1e-5f);
        // The neighbour keeps the width of the page on screen.
        b.touche(Qt::Key_Right);
        QCOMPARE(b.centre(), QColor(Qt::green));
        const int largeur = v.dessin_affiche().width();
        b.touche(Qt::Key_Minus, Qt::KeypadModifier);
        QVERIFY(v.dessin_affiche().width() < largeur);
    }

    // Keys pressed while the album is still being extracted are kept: the
    // pages they ask for are shown once written, moves add up, and a jump
    // replaces what was asked before it.
    void keys_during_the_extraction_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("page");
        // 1: when page 1, read alone, appears; 2: when page 1 is shown again
        // from the extracted album (a page change of the opening).
        QTest::addColumn<int>("showing");
        QTest::newRow("three turns") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 4
                                     << 1;
        QTest::newRow("turns and back") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}
                                        << 2 << 1;
        QTest::newRow("last page") << QList<int>{Qt::Key_Right, Qt::Key_End} << 120 << 1;
        QTest::newRow("last page, then back") << QList<int>{Qt::Key_End, Qt::Key_Left} << 119 << 1;
        QTest::newRow("turn during the opening's change") << QList<int>{Qt::Key_Right} << 2 << 2;
        QTest::newRow("space and turns during it")
            << QList<int>{Qt::Key_Space, Qt::Key_Right, Qt::Key_Left} << 2 << 2;
    }

    void keys_during_the_extraction()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, page);
        QFETCH(int, showing);
        Banc b;
        const QString album = b.zip("long.cbz", pages(120, 400, 600));
        bool envoyees = false;
        int montrees = 0;
        bool dossier_libre = false;
        // The keys leave as soon as page 1 is on screen, before the rest of
        // the album is written.  Meanwhile no other reader may use the work
        // folder.
        connect(b.v.get(), &TVisualisation::page_montree, b.v.get(), [&](int) {
            if (b.v->extraction_en_cours() && !b.acces->occupe())
                dossier_libre = true;
            if (++montrees != showing || std::exchange(envoyees, true))
                return;
            for (int k : keys) {
                QCoreApplication::postEvent(b.v.get(),
                                            new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier));
                QCoreApplication::postEvent(b.v.get(),
                                            new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier));
            }
        });
        b.locator = encoder_nom(album);
        b.v->afficher();
        QTRY_VERIFY(envoyees && !b.v->extraction_en_cours());
        QTRY_COMPARE(b.v->page_affichee, page);
        QTRY_VERIFY(!b.v->occupe);
        // The page drawn is the one the list holds at that place.
        const QImage attendue(b.v->liste_pages.value(page - 1));
        QVERIFY(!attendue.isNull());
        QVERIFY(proche(b.centre(), attendue.pixelColor(attendue.width() / 2, attendue.height() / 2)));
        QCOMPARE(b.v->nb_pages, 120);
        QVERIFY(b.avertissements.isEmpty());
        QVERIFY(!dossier_libre);
        QVERIFY(!b.acces->occupe());
    }

    // Closing while the album is being extracted stops the extraction and
    // leaves the work folder empty; the next album opens as usual.
    void closing_during_the_extraction()
    {
        Banc b;
        const QString album = b.zip("long.cbz", pages(300, 400, 600));
        bool fermeture = false;
        connect(b.v.get(), &TVisualisation::page_montree, b.v.get(), [&](int) {
            if (std::exchange(fermeture, true))
                return;
            QCoreApplication::postEvent(
                b.v.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        b.locator = encoder_nom(album);
        b.v->afficher();
        QTRY_VERIFY(b.fermee);
        QVERIFY(!b.v->extraction_en_cours());
        QVERIFY(!b.acces->occupe());
        QVERIFY(QDir(b.dir.filePath("tmp")).isEmpty());
        QCOMPARE(b.notes, QList<int>{0});
        QVERIFY(b.avertissements.isEmpty());
        // Nothing the stopped extraction posted reaches the next opening.
        b.fermee = false;
        b.ouvrir(b.zip("short.cbz", pages(3)));
        QCOMPARE(b.v->nb_pages, 3);
        b.touche(Qt::Key_Right);
        QCOMPARE(b.v->page_affichee, 2);
        QVERIFY(proche(b.centre(), couleur_page(1)));
        b.touche(Qt::Key_Escape);
        QVERIFY(QDir(b.dir.filePath("tmp")).isEmpty());
    }

    void bad_pages_and_bad_albums()
    {
        {
            // An undecodable page shows empty and the next one still turns.
            Banc b;
            QList<Entry> e = pages(3);
            e[1].data = "not a picture";
            b.ouvrir(b.zip("bad.cbz", e));
            b.touche(Qt::Key_Right);
            QCOMPARE(b.v->page_affichee, 2);
            QVERIFY(b.v->dessin_affiche().isNull());
            b.touche(Qt::Key_Right);
            QCOMPARE(b.v->page_affichee, 3);
            QVERIFY(proche(b.centre(), couleur_page(2)));
        }
        {
            // No page at all: 1/0, and Esc closes.
            Banc b;
            b.ouvrir(b.zip("empty.cbz", {Entry{"readme.txt", "hello"}}));
            QCOMPARE(b.v->nb_pages, 0);
            QVERIFY(b.v->Vis_pag->texte() == u"1/0" || b.v->Vis_pag2->texte() == u"1/0");
            b.touche(Qt::Key_Right);
            b.touche(Qt::Key_Escape);
            QVERIFY(!b.v->isVisible());
        }
        {
            // A truncated archive shows the pages it still holds.
            Banc b;
            const QString path = b.zip("cut.cbz", pages(6, 200, 300));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.resize(f.size() * 2 / 3);
            f.close();
            b.ouvrir(path);
            QVERIFY(b.v->nb_pages >= 1);
            QVERIFY(b.v->nb_pages < 6);
            QVERIFY(proche(b.centre(), couleur_page(0)));
            b.touche(Qt::Key_Escape);
        }
        {
            // Extreme shapes draw without overflow.
            Banc b;
            b.ouvrir(b.zip("thin.cbz", {Entry{"a.png", png(65535, 1, Qt::red)},
                                        Entry{"b.png", png(1, 65535, Qt::blue)}}));
            QVERIFY(!b.v->dessin_affiche().isNull());
            QCOMPARE(b.v->dessin_affiche().width(), 798);
            b.touche(Qt::Key_Right);
            QCOMPARE(b.v->page_affichee, 2);
        }
    }

    void every_album_kind_opens()
    {
        Banc b;
        // A folder of pictures.
        const QString folder = b.dir.filePath("Tome 2/");
        QDir().mkpath(folder);
        const QList<Entry> p = pages(3);
        for (const Entry& e : p) {
            QFile f(folder + e.name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(e.data);
        }
        b.ouvrir(folder);
        QCOMPARE(b.v->nb_pages, 3);
        b.touche(Qt::Key_End);
        QVERIFY(proche(b.centre(), couleur_page(2)));
        b.touche(Qt::Key_Escape);
        // Files of a folder album are the user's own: closing leaves them.
        QVERIFY(QFile::exists(folder + "p01.jpg"));

        // A RAR volume set.
        const QStringList vols = fixtures::write_stored_rar(b.dir.filePath("vol"), pages(4),
                                                            fixtures::RarNaming::NewParts, 1500);
        QVERIFY(vols.size() > 1);
        b.ouvrir(vols.first());
        QCOMPARE(b.v->nb_pages, 4);
        b.touche(Qt::Key_End);
        QVERIFY(proche(b.centre(), couleur_page(3)));
        b.touche(Qt::Key_Escape);

        // A pack member: only its folder's pages.
        QList<Entry> pack;
        for (const Entry& e : pages(2))
            pack << Entry{"Tome 1/" + e.name, e.data};
        for (const Entry& e : pages(5))
            pack << Entry{"Tome 2/" + e.name, e.data};
        const QString archive = b.zip("pack.cbz", pack);
        b.ouvrir_locator(locator_pack(archive, QStringLiteral("Tome 2/p01.jpg")));
        QCOMPARE(b.v->nb_pages, 5);
        b.touche(Qt::Key_Escape);

        // A PDF, page by page.
        const QString pdf = b.dir.filePath("a.pdf");
        QVERIFY(fixtures::qt_pdf(pdf, {Qt::red, Qt::green, Qt::blue}));
        b.ouvrir(pdf);
        QCOMPARE(b.v->nb_pages, 3);
        QVERIFY(!b.v->dessin_affiche().isNull());
        b.touche(Qt::Key_Right);
        b.touche(Qt::Key_Right);
        QCOMPARE(b.v->page_affichee, 3);
        QVERIFY(!b.v->dessin_affiche().isNull());
        b.touche(Qt::Key_Escape);
    }

    // Right to left: the arrows and the side panels swap, Space and a click
    // on the page keep going forward; the album's direction comes from the
    // host, and the reader's toggle is handed back to be remembered.
    void right_to_left()
    {
        Banc b;
        QStringList demandes;
        QList<std::pair<QString, bool>> retenus;
        b.v->hote.lecture_droite_a_gauche = [&](const QString& loc) {
            demandes << loc;
            return true;
        };
        b.v->hote.retenir_sens = [&](const QString& loc, bool rtl) { retenus.append({loc, rtl}); };
        b.ouvrir(b.zip("m.cbz", pages(8)));
        TVisualisation& v = *b.v;
        QCOMPARE(demandes, QStringList{b.locator});
        QVERIFY(v.droite_a_gauche());
        QVERIFY(v.action("DroiteAGauche")->isChecked());
        const struct
        {
            int key;
            int page;
        } pas[] = {{Qt::Key_Left, 2}, {Qt::Key_Left, 3},  {Qt::Key_Right, 2},
                   {Qt::Key_Space, 3}, {Qt::Key_End, 8}, {Qt::Key_Right, 7}};
        for (const auto& p : pas) {
            b.touche(p.key);
            QCOMPARE(v.page_affichee, p.page);
        }
        QTest::mouseClick(v.left, Qt::LeftButton, {}, QPoint(0, 10));
        QTRY_VERIFY(!v.occupe);
        QCOMPARE(v.page_affichee, 8);
        QTest::mouseClick(v.right, Qt::LeftButton, {}, QPoint(0, 10));
        QTRY_VERIFY(!v.occupe);
        QCOMPARE(v.page_affichee, 7);
        QTest::mouseClick(&v, Qt::LeftButton, {}, QPoint(400, 300));
        QTRY_VERIFY(!v.occupe);
        QCOMPARE(v.page_affichee, 8);
        // Ctrl+J goes back to left to right, for this album.
        b.touche(Qt::Key_J, Qt::ControlModifier);
        QVERIFY(!v.droite_a_gauche());
        QCOMPARE(retenus, (QList<std::pair<QString, bool>>{{b.locator, false}}));
        b.touche(Qt::Key_Left);
        QCOMPARE(v.page_affichee, 7);
        b.touche(Qt::Key_Escape);
    }

    // A spread read right to left has its earlier page on the right; the
    // toggle lays the spread on screen out again.
    void right_to_left_spreads()
    {
        Banc b;
        b.settings.double_page = true;
        b.v->hote.lecture_droite_a_gauche = [](const QString&) { return true; };
        b.ouvrir(b.zip("d.cbz", pages(6, 300, 400)));
        TVisualisation& v = *b.v;
        b.touche(Qt::Key_Left);
        QVERIFY(v.Vis_pag->texte() == u"2-3/6" || v.Vis_pag2->texte() == u"2-3/6");
        QVERIFY(proche(v.dessin_affiche().pixelColor(200, 300), couleur_page(2)));
        QVERIFY(proche(v.dessin_affiche().pixelColor(600, 300), couleur_page(1)));
        b.touche(Qt::Key_J, Qt::ControlModifier);
        QVERIFY(proche(v.dessin_affiche().pixelColor(200, 300), couleur_page(1)));
        QVERIFY(proche(v.dessin_affiche().pixelColor(600, 300), couleur_page(2)));
        // The neighbour prepared beside it follows too.
        b.touche(Qt::Key_Right);
        QVERIFY(v.Vis_pag->texte() == u"4-5/6" || v.Vis_pag2->texte() == u"4-5/6");
        QVERIFY(proche(v.dessin_affiche().pixelColor(200, 300), couleur_page(3)));
        b.touche(Qt::Key_Escape);
    }

    // Ctrl+B turns the double page on and off at once: the page on screen
    // stays, alone or with its neighbour, and the setting is stored.
    void double_page_at_once()
    {
        Banc b;
        b.ouvrir(b.zip("d.cbz", pages(6, 300, 400)));
        TVisualisation& v = *b.v;
        QVERIFY(v.action("DoublePage")->isVisible());
        b.touche(Qt::Key_Right);
        b.touche(Qt::Key_Right);
        QCOMPARE(v.page_affichee, 3);
        b.touche(Qt::Key_B, Qt::ControlModifier);
        QVERIFY(b.settings.double_page);
        QCOMPARE(v.nb_pages, 4);
        QVERIFY(v.Vis_pag->texte() == u"2-3/6" || v.Vis_pag2->texte() == u"2-3/6");
        QVERIFY(proche(v.dessin_affiche().pixelColor(600, 300), couleur_page(2)));
        b.touche(Qt::Key_Right);
        QVERIFY(v.Vis_pag->texte() == u"4-5/6" || v.Vis_pag2->texte() == u"4-5/6");
        b.touche(Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!b.settings.double_page);
        QCOMPARE(v.nb_pages, 6);
        QCOMPARE(v.page_affichee, 4);
        QVERIFY(proche(b.centre(), couleur_page(3)));
        b.touche(Qt::Key_Right);
        QCOMPARE(v.page_affichee, 5);
        b.touche(Qt::Key_Escape);
        QCOMPARE(b.notes.last(), 4);
    }

    void double_page_spreads()
    {
        Banc b;
        b.settings.double_page = true;
        b.ouvrir(b.zip("d.cbz", pages(6, 300, 400)));
        TVisualisation& v = *b.v;
        // The cover alone, then two pages a screen.
        QCOMPARE(v.nb_pages, 4);
        QCOMPARE(v.pages_ecran(1), (QList<int>{1, 2}));
        b.touche(Qt::Key_Right);
        QCOMPARE(v.dessin_affiche().width(), 798);
        QVERIFY(v.Vis_pag->texte() == u"2-3/6" || v.Vis_pag2->texte() == u"2-3/6");
        const QImage& spread = v.dessin_affiche();
        QVERIFY(proche(spread.pixelColor(200, 300), couleur_page(1)));
        QVERIFY(proche(spread.pixelColor(600, 300), couleur_page(2)));
        b.touche(Qt::Key_Escape);
        QCOMPARE(b.notes.last(), 1);
    }
};

QTEST_MAIN(TstVisualisation)
#include "tst_visualisation.moc"
