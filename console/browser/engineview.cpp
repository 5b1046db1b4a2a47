// The browser module: the embedded browser on the browser engine, loaded by the console with
// its first page (console/browserloader.cpp).
#include <QFile>
#include <QQuickWindow>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "console/browser/browserview.h"

namespace talmor {

namespace {

// What a hooked element of the page reaches on the console's side.
class ClickBridge : public QObject {
    Q_OBJECT
public:
    ClickBridge(std::function<void()> clicked, QObject* parent)
        : QObject(parent), clicked_(std::move(clicked)) {}

public slots:
    void clicked() { clicked_(); }

private:
    std::function<void()> clicked_;
};

QString ClickHookScript(const QString& elementId) {
    return QStringLiteral("new QWebChannel(qt.webChannelTransport, function(channel) {"
                          "  document.addEventListener('click', function(event) {"
                          "    for (var e = event.target; e; e = e.parentElement) {"
                          "      if (e.id === '%1') { channel.objects.hook.clicked(); return; }"
                          "    }"
                          "  }, true);"
                          "});")
        .arg(elementId);
}

class EngineView : public QWebEngineView, public BrowserView {
public:
    explicit EngineView(QWidget* parent) : QWebEngineView(parent) {
        setContextMenuPolicy(Qt::NoContextMenu);
    }

    QWidget* widget() override { return this; }
    QWebEngineView* view() override { return this; }
    void load(const QUrl& url) override { QWebEngineView::load(url); }
    void back() override { QWebEngineView::back(); }
    void forward() override { QWebEngineView::forward(); }
    void reloadCompletely() override {
        page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    }

    void makeStrip() override {
        settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        QWebEngineScript style;
        style.setName("strip");
        style.setInjectionPoint(QWebEngineScript::DocumentReady);
        style.setWorldId(QWebEngineScript::ApplicationWorld);
        style.setSourceCode("var s = document.createElement('style');"
                            "s.textContent = 'html,body{margin:0;padding:0;overflow:hidden;"
                            "font-size:11px;line-height:13px}';"
                            "document.head.appendChild(s);");
        page()->scripts().insert(style);
    }

    void onElementClicked(const QString& elementId, std::function<void()> clicked) override {
        QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!library.open(QIODevice::ReadOnly)) {
            return;
        }
        auto* channel = new QWebChannel(page());
        channel->registerObject(QStringLiteral("hook"), new ClickBridge(std::move(clicked), this));
        page()->setWebChannel(channel, QWebEngineScript::ApplicationWorld);
        QWebEngineScript hook;
        hook.setName(QStringLiteral("click-hook"));
        hook.setInjectionPoint(QWebEngineScript::DocumentCreation);
        hook.setWorldId(QWebEngineScript::ApplicationWorld);
        hook.setSourceCode(QString::fromUtf8(library.readAll()) + ClickHookScript(elementId));
        page()->scripts().insert(hook);
    }
};

} // namespace

} // namespace talmor

extern "C" Q_DECL_EXPORT talmor::BrowserView* talmor_make_browser_view(QWidget* parent) {
    [[maybe_unused]] static const bool graphicsChosen = [] {
        // Pages draw their frames in software: a desktop without a graphics card would otherwise
        // emulate GL for every frame of the scrolling notice strip, the busiest part of an idle
        // console. QT_QUICK_BACKEND still chooses another. Set before the first view exists.
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        }
        return true;
    }();
    return new talmor::EngineView(parent);
}

#include "engineview.moc"
