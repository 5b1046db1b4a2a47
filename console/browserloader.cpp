#include "console/browserloader.h"

#include "console/browser/browserview.h"
#include "kit/moduleloader.h"

namespace talmor {

namespace {

MakeBrowserViewFunction LoadModule() {
    const ModulePlaces places{
        QStringLiteral(TALMOR_BROWSER_MODULE_FILE), QStringLiteral(TALMOR_BROWSER_MODULE_INSTALLED),
        QStringLiteral(TALMOR_BROWSER_MODULE_BUILT), QStringLiteral(TALMOR_BUILD_TREE)};
    return reinterpret_cast<MakeBrowserViewFunction>(
        LoadModuleEntry(places, kMakeBrowserView, "the browser module", "web pages are left out"));
}

} // namespace

BrowserView* MakeBrowserView(QWidget* parent) {
    static const MakeBrowserViewFunction make = LoadModule();
    return make != nullptr ? make(parent) : nullptr;
}

} // namespace talmor
