#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QWebEngineView;

namespace talmor {

class BrowserView;

// Whether the embedded browser can run: its engine refuses to start for root with its sandbox
// on (and takes the process down with it), so a console run by root shows no pages unless
// the sandbox was turned off for it (as the tests do).
bool BrowserAllowed(bool runningAsRoot, const char* disableSandbox);

// An embedded browser filling its pane, showing one page. Pages are the platform's own (the
// back office and its public site); the pane shows them, it never runs anything of the console.
// The browser engine starts with the first pane shown, on the turn of the event loop after it
// shows: a pane that is never shown (the notice strip of a window still hidden at the login,
// the work pane's page of a console hidden to the tray) costs nothing, and the page asked for
// meanwhile loads then.
class WebPane : public QWidget {
    Q_OBJECT
public:
    explicit WebPane(QWidget* parent = nullptr);

    void navigate(const QUrl& url);
    // The browser's history: one page back or forward.
    void back();
    void forward();
    // Reloads the page past the cache.
    void reloadCompletely();
    // For a strip a few pixels high: no scroll bars, no page margins, text small enough to fit.
    void makeStrip();
    // Runs `clicked` on a click on the page's element `elementId` or inside it.
    void onElementClicked(const QString& elementId, std::function<void()> clicked);
    // The page asked for last.
    QUrl url() const { return url_; }
    bool engineStarted() const { return browser_ != nullptr; }
    // Starts the browser now, shown or not; null when the browser module cannot be loaded.
    QWebEngineView* view();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    BrowserView* start();

    BrowserView* browser_ = nullptr; // a child widget
    QUrl url_;
    bool strip_ = false;
    QString hookedElement_;
    std::function<void()> hookedClick_;
};

} // namespace talmor
