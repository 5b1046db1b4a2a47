#include "console/ecpdlg.h"

#include "console/webpane.h"

namespace talmor {

namespace {
// 238 x 174 dialog units of the window's 9-point font.
constexpr QSize kSize(357, 261);
} // namespace

CECPDlg::CECPDlg(bool withBrowser, QWidget* owner) : QDialog(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("拨打电话"));
    setModal(false);
    resize(kSize);
    if (withBrowser) {
        pane_ = new WebPane(this);
        pane_->setGeometry(rect());
        pane_->onElementClicked(QString::fromLatin1(kCancelElement), [this] { close(); });
    }
}

void CECPDlg::navigate(const QUrl& url) {
    requested_ = url;
    if (pane_ != nullptr) {
        pane_->navigate(url);
    }
}

void CECPDlg::resizeEvent(QResizeEvent*) {
    if (pane_ != nullptr) {
        pane_->setGeometry(rect());
    }
}

} // namespace talmor
