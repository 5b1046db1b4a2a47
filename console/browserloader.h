#pragma once

class QWidget;

namespace talmor {

class BrowserView;

// A new embedded browser in `parent`, the browser module loaded at the first call; null (and
// said once on standard error) when the module cannot be loaded.
BrowserView* MakeBrowserView(QWidget* parent);

} // namespace talmor
