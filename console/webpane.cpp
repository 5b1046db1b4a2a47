#include "console/webpane.h"

#include <QTimer>

#include "console/browser/browserview.h"
#include "console/browserloader.h"

namespace talmor {

bool BrowserAllowed(bool runningAsRoot, const char* disableSandbox) {
    return !runningAsRoot || (disableSandbox != nullptr && *disableSandbox != '\0');
}

WebPane::WebPane(QWidget* parent) : QWidget(parent) {}

BrowserView* WebPane::start() {
    if (browser_ != nullptr) {
        return browser_;
    }
    browser_ = MakeBrowserView(this);
    if (browser_ == nullptr) {
        return nullptr;
    }
    if (strip_) {
        browser_->makeStrip();
    }
    if (hookedClick_) {
        browser_->onElementClicked(hookedElement_, std::move(hookedClick_));
    }
    browser_->widget()->setGeometry(rect());
    browser_->widget()->show();
    if (!url_.isEmpty()) {
        browser_->load(url_);
    }
    return browser_;
}

QWebEngineView* WebPane::view() {
    BrowserView* browser = start();
    return browser != nullptr ? browser->view() : nullptr;
}

void WebPane::navigate(const QUrl& url) {
    url_ = url;
    if (browser_ != nullptr) {
        browser_->load(url);
    }
}

void WebPane::back() {
    if (browser_ != nullptr) {
        browser_->back();
    }
}

void WebPane::forward() {
    if (browser_ != nullptr) {
        browser_->forward();
    }
}

void WebPane::reloadCompletely() {
    if (browser_ != nullptr) {
        browser_->reloadCompletely();
    }
}

void WebPane::makeStrip() {
    strip_ = true;
    if (browser_ != nullptr) {
        browser_->makeStrip();
    }
}

void WebPane::onElementClicked(const QString& elementId, std::function<void()> clicked) {
    if (browser_ != nullptr) {
        browser_->onElementClicked(elementId, std::move(clicked));
        return;
    }
    hookedElement_ = elementId;
    hookedClick_ = std::move(clicked);
}

void WebPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (browser_ == nullptr) {
        // Whatever showed the pane finishes first (the window that shows with it is ready
        // sooner); a pane hidden again by then waits for its next showing.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) {
                start();
            }
        });
    }
}

void WebPane::resizeEvent(QResizeEvent*) {
    if (browser_ != nullptr) {
        browser_->widget()->setGeometry(rect());
    }
}

} // namespace talmor
