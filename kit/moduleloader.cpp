#include "kit/moduleloader.h"

#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <cstdio>

namespace talmor {

QStringList ModuleCandidates(const ModulePlaces& places, const QString& programFolder) {
    QStringList candidates{programFolder + '/' + places.fileName, places.installed};
    // The program's folder comes resolved from the running executable; so must the tree.
    const QString buildTree = QFileInfo(places.buildTree).canonicalFilePath();
    if (!buildTree.isEmpty() && (programFolder + '/').startsWith(buildTree + '/')) {
        candidates << places.built;
    }
    return candidates;
}

QFunctionPointer LoadModuleEntry(const ModulePlaces& places, const char* entry, const char* what,
                                 const char* without) {
    QString tried;
    // The running program's own folder, resolved; read from the process itself so that a
    // program without an application object (a test of the chat's logic) finds it too.
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString& path : ModuleCandidates(places, programFolder)) {
        if (!QFileInfo::exists(path)) {
            continue;
        }
        QLibrary module(path);
        if (QFunctionPointer found = module.resolve(entry)) {
            return found;
        }
        tried += "\n  " + module.errorString();
    }
    std::fprintf(stderr, "talmormanager: %s cannot be loaded; %s%s\n", what, without,
                 qPrintable(tried));
    return nullptr;
}

} // namespace talmor
