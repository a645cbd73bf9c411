// The program's side of its modules: finding and loading them, and the PDF
// document and render box of the album code (the document is the PDF
// module's).  The pictures module carries it too, for its own needs.
#include "album/pdf_document.h"
#include "album/pdf_pages.h"
#include "tool/extra_module.h"
#include "tool/tool_command.h"

#include "platform/fs_path.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <dlfcn.h>

namespace mxz::tool {

namespace {

// Where a module may be: in the program's own folder (build folder), then in
// the installed layout's library folder.
QStringList module_candidates(const char* file)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QLatin1String(file);
    return {dir + u'/' + name, dir + QStringLiteral("/" MXZ_TOOL_MODULE_RELDIR "/") + name};
}

// The module's description from its entry point, or null after saying why.
const void* load(const char* file, const char* entry_name)
{
    QString why;
    for (const QString& path : module_candidates(file)) {
        if (!QFileInfo::exists(path))
            continue;
        void* handle = dlopen(path_to_fs(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            why = QString::fromLocal8Bit(dlerror());
            break;
        }
        using Entry = const int* (*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(handle, entry_name));
        // Every module description starts with its version.
        const int* m = entry ? entry() : nullptr;
        if (m && *m == kModuleVersion)
            return m; // kept loaded until the program ends
        why = path + QStringLiteral(": not a module of this version of mxz-tool");
        dlclose(handle);
        break;
    }
    if (why.isEmpty())
        why = QStringLiteral("%1 not found beside the program or in %2")
                  .arg(QLatin1String(file), QFileInfo(module_candidates(file).back()).absolutePath());
    err(QStringLiteral("cannot load a module of mxz-tool: ") + why + u'\n');
    return nullptr;
}

} // namespace

const ExtraModule* extra_module()
{
    static const auto* const m =
        static_cast<const ExtraModule*>(load(kExtraModuleFile, kExtraModuleEntry));
    return m;
}

const PdfModule* pdf_module()
{
    static const auto* const m =
        static_cast<const PdfModule*>(load(kPdfModuleFile, kPdfModuleEntry));
    return m;
}

const PicturesModule* pictures_module()
{
    static const auto* const m =
        static_cast<const PicturesModule*>(load(kPicturesModuleFile, kPicturesModuleEntry));
    return m;
}

} // namespace mxz::tool

namespace mxz {

// The album code's PDF document, read by the module's.  A document the module
// cannot open (or a module that cannot be loaded) has no pages.
struct PdfDocument::Doc
{
    const tool::PdfModule* m = nullptr;
    void* doc = nullptr;
};

PdfDocument::PdfDocument(const QString& pdf)
    : doc_(std::make_unique<Doc>())
{
    doc_->m = tool::pdf_module();
    if (doc_->m)
        doc_->doc = doc_->m->open(pdf);
}

PdfDocument::~PdfDocument()
{
    if (doc_->doc)
        doc_->m->close(doc_->doc);
}

bool PdfDocument::ok() const
{
    return doc_->doc && doc_->m->ok(doc_->doc);
}

int PdfDocument::pages() const
{
    return doc_->doc ? doc_->m->pages(doc_->doc) : 0;
}

PdfDump PdfDocument::dump_page(int page, const QString& root, QSize render_box)
{
    return doc_->doc ? doc_->m->dump_page(doc_->doc, page, root, render_box) : PdfDump{};
}

// A command-line program has no screens.
QSize boite_rendu_ecran()
{
    return QSize(kRenduMinimal, kRenduMinimal);
}

} // namespace mxz
