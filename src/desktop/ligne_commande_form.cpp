#include "desktop/ligne_commande_form.h"

#include "desktop/file_associations.h"
#include "i18n/message_table.h"
#include "platform/fs_path.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace mxz {

TLigne_Commande::TLigne_Commande(FileAssociations& associations, const MessageTable& messages,
                                 QWidget* parent)
    : QDialog(parent, fixed_dialog_flags()), associations_(associations), messages_(messages)
{
    init_window(this, "Ligne_Commande", QStringLiteral("Association de fichiers"), 582, 220);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    setAutoFillBackground(true);

    auto* v = new QVBoxLayout(this);
    lb_title = new QLabel(QStringLiteral("Associer avec MxzZuvariru les fichiers..."), this);
    lb_title->setObjectName(QStringLiteral("lb_title"));
    v->addWidget(lb_title);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    panel->setPalette(black);
    auto* grid = new QGridLayout(panel);
    // One column per family, each in its own colour (stored as $00BBGGRR).
    struct Column
    {
        QColor colour;
        const char* boxes[3][2]; // unused rows have no name
    };
    const Column columns[] = {
        {QColor(0xF4, 0x84, 0x53), {{"zip", "Zip"}, {"mxz", "Mxz"}, {"cbz", "Cbz"}}},
        {QColor(0xFE, 0xD6, 0x5A), {{"rar", "Rar"}, {"mxr", "Mxr"}, {"cbr", "Cbr"}}},
        {QColor(0xDE, 0xFE, 0x01), {{"ace", "Ace"}, {"mxa", "Mxa"}, {"cba", "Cba"}}},
        {QColor(0x93, 0xFE, 0x01), {{"pdf", "Pdf"}, {"mxp", "Mxp"}, {"cbp", "Cbp"}}},
        {QColor(0xC8, 0x9C, 0xFF), {{"7z", "7z"}, {"cb7", "Cb7"}, {nullptr, nullptr}}},
        {QColor(0xFF, 0xA8, 0xD0), {{"tar", "Tar"}, {"cbt", "Cbt"}, {nullptr, nullptr}}},
    };
    for (int c = 0; c < int(std::size(columns)); ++c)
        for (int r = 0; r < 3; ++r) {
            if (!columns[c].boxes[r][0])
                continue;
            const QString name = QString::fromLatin1(columns[c].boxes[r][0]);
            auto* box = new QCheckBox(QString::fromLatin1(columns[c].boxes[r][1]), panel);
            box->setObjectName(name);
            QPalette p = box->palette();
            p.setColor(QPalette::WindowText, columns[c].colour);
            box->setPalette(p);
            grid->addWidget(box, r, c);
            boites_.insert(name, box);
        }
    // The panel sets the window's size; the window keeps the size its
    // texts need and cannot be resized.
    panel->setMinimumSize(560, 150);
    v->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    Valider = new QPushButton(QStringLiteral("Valider"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    buttons->addStretch(1);
    buttons->addWidget(Valider);
    buttons->addWidget(Annuler);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize);
    connect(Valider, &QPushButton::clicked, this, &TLigne_Commande::ValiderClick);
    connect(Annuler, &QPushButton::clicked, this, &TLigne_Commande::AnnulerClick);
}

bool TLigne_Commande::event(QEvent* e)
{
    // The state is read when the window opens; coming back to it from
    // another program must not tick again a box the user has just cleared.
    if (e->type() == QEvent::Show && !e->spontaneous())
        FormActivate();
    return QDialog::event(e);
}

void TLigne_Commande::FormActivate()
{
    // Boxes are only ever ticked here: one the user unticked keeps its
    // state until "Valider" acts on it.
    for (const QString& ext : associations_.lire_associations())
        if (QCheckBox* b = boite(ext))
            b->setChecked(true);
}

void TLigne_Commande::ValiderClick()
{
    static const char* const order[] = {"pdf", "cbp", "cba", "zip", "rar", "ace", "cbz", "cbr",
                                        "mxz", "mxr", "mxa", "mxp", "7z",  "cb7", "tar", "cbt"};
    // One message for the whole batch: the associations file's failure
    // when there is one, else the settings file's.
    FileAssociations::Echec echec = FileAssociations::Echec::aucun;
    for (const char* e : order) {
        const QString ext = QString::fromLatin1(e);
        const QString classe = famille_de(ext)->classe;
        const bool ok = boite(ext)->isChecked() ? associations_.associer_extension(ext, classe)
                                                : associations_.dissocier_extension(ext, classe);
        if (!ok && echec != FileAssociations::Echec::liste_associations)
            echec = associations_.echec();
    }
    if (echec == FileAssociations::Echec::liste_associations)
        QMessageBox::critical(this, messages_.str_erreur,
                              messages_.str_dsk_full + u'\n' +
                                  display_name(associations_.mimeapps_path()));
    else if (echec == FileAssociations::Echec::reglages)
        QMessageBox::critical(this, messages_.str_erreur, messages_.str_ini_impossible);
    accept();
}

void TLigne_Commande::AnnulerClick()
{
    reject();
}

} // namespace mxz
