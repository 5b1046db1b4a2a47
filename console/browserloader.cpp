#include "console/browserloader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <cstdio>

#include "console/browser/browserview.h"

namespace talmor {

namespace {

// First to last: beside the program, where it is installed, and, for a program of this build
// tree only (its test programs live in other folders of it), where the build made it. An
// installed program never loads code from a build directory.
QStringList ModuleCandidates(const QString& programFolder) {
    const QString file = QStringLiteral(TALMOR_BROWSER_MODULE_FILE);
    QStringList candidates{programFolder + '/' + file,
                           QStringLiteral(TALMOR_BROWSER_MODULE_INSTALLED)};
    // The program's folder comes resolved from the running executable; so must the tree.
    const QString buildTree = QFileInfo(QStringLiteral(TALMOR_BUILD_TREE)).canonicalFilePath();
    if (!buildTree.isEmpty() && (programFolder + '/').startsWith(buildTree + '/')) {
        candidates << QStringLiteral(TALMOR_BROWSER_MODULE_BUILT);
    }
    return candidates;
}

MakeBrowserViewFunction LoadModule() {
    QString tried;
    for (const QString& path : ModuleCandidates(QCoreApplication::applicationDirPath())) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QLibrary module(path);
        if (auto make =
                reinterpret_cast<MakeBrowserViewFunction>(module.resolve(kMakeBrowserView))) {
            return make;
        }
        tried += "\n  " + module.errorString();
    }
    std::fprintf(stderr,
                 "talmormanager: the browser module cannot be loaded; web pages are left out%s\n",
                 qPrintable(tried));
    return nullptr;
}

} // namespace

BrowserView* MakeBrowserView(QWidget* parent) {
    static const MakeBrowserViewFunction make = LoadModule();
    return make != nullptr ? make(parent) : nullptr;
}

} // namespace talmor
