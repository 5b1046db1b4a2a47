#pragma once

#include <QFunctionPointer>
#include <QString>

namespace talmor {

// Where a module of the console may be, first to last: beside the program, where it is
// installed, and, for a program of the build tree only, where the build made it.
struct ModulePlaces {
    QString fileName;  // the module's file name, looked for beside the program
    QString installed; // its full path once installed
    QString built;     // its full path in the build tree
    QString buildTree; // the build tree; only its programs may load from it
};

// The places in the order they are tried for a program in `programFolder`. An installed
// program never loads code from a build directory.
QStringList ModuleCandidates(const ModulePlaces& places, const QString& programFolder);

// The module's entry point `entry`, from the first of the places that has it; null, with what
// was tried said once on standard error as "<what> cannot be loaded; <without>", when none has.
QFunctionPointer LoadModuleEntry(const ModulePlaces& places, const char* entry, const char* what,
                                 const char* without);

} // namespace talmor
