#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWebEngineView;
class QWidget;

namespace talmor {

// The embedded browser as the console drives it. The browser module makes it, so the program
// starts without loading the browser engine's libraries: they load with the first page shown.
// The view is a child widget of `parent` and goes with it.
class BrowserView {
public:
    virtual ~BrowserView() = default;
    virtual QWidget* widget() = 0;
    virtual QWebEngineView* view() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // Past the cache.
    virtual void reloadCompletely() = 0;
    // No scroll bars, no page margins, text small enough for a strip a few pixels high.
    virtual void makeStrip() = 0;
    // Runs `clicked` on a click on the page's element `elementId` or inside it. The hook runs in
    // a script world of its own, so the page's scripts can neither see nor call it.
    virtual void onElementClicked(const QString& elementId, std::function<void()> clicked) = 0;
};

// The module's one entry point.
using MakeBrowserViewFunction = BrowserView* (*)(QWidget* parent);
inline constexpr char kMakeBrowserView[] = "talmor_make_browser_view";

} // namespace talmor
