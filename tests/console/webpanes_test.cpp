#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QUrlQuery>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "console/commandids.h"
#include "console/ecpdlg.h"
#include "console/myworkdlg.h"
#include "console/webpane.h"
#include "server/standinpages.h"
#include "support/consoleharness.h"

namespace talmor {
namespace {

using testing::ConsoleHarness;

constexpr int kLoadTimeoutMs = 30000;
// The header pane of the login dialog.
constexpr QSize kLoginHeaderPane(551, 257);

QUrl Page(const char* title, const char* body = "") {
    return QUrl(QString("data:text/html,<title>%1</title>%2").arg(title, body));
}

bool WaitForTitle(QWebEngineView* view, const QString& title) {
    return QTest::qWaitFor([&] { return view->title() == title; }, kLoadTimeoutMs);
}

TEST(WorkPaneTest, NavigatesAndMovesThroughItsHistory) {
    ConsoleHarness h(Deployment(), true);
    h.login();
    CTalmorManagerDlg& w = h.window();
    w.ShowInWorkPane(Page("first"));
    ASSERT_NE(w.workPane().browser(), nullptr);
    QWebEngineView* view = w.workPane().browser()->view();
    ASSERT_TRUE(WaitForTitle(view, "first"));
    w.ShowInWorkPane(Page("second"));
    ASSERT_TRUE(WaitForTitle(view, "second"));
    w.onCommand(cmd::kButtonBack);
    EXPECT_TRUE(WaitForTitle(view, "first"));
    w.onCommand(cmd::kButtonForward);
    EXPECT_TRUE(WaitForTitle(view, "second"));
    // The browser sits 2 pixels in from the pane's edges.
    EXPECT_EQ(w.workPane().browser()->geometry(), w.workPane().rect().adjusted(2, 2, -2, -2));
}

TEST(WorkPaneTest, EnterStaysInThePane) {
    ConsoleHarness h;
    h.login();
    CTalmorManagerDlg& w = h.window();
    w.onCommand(cmd::kButtonWorkTab);
    ASSERT_TRUE(w.isVisible());
    // The window's own Enter hides it to the tray (minimises it where there is no tray).
    const auto away = [&w] { return !w.isVisible() || w.isMinimized(); };
    QTest::keyClick(&w.workPane(), Qt::Key_Return);
    EXPECT_FALSE(away()) << "Enter in the pane must not hide the main window";
    w.setFocus();
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_TRUE(away()) << "the window's own Enter still does";
}

TEST(WorkPaneTest, WithoutABrowserThePaneOnlyRemembersThePage) {
    ConsoleHarness h;
    h.login();
    h.window().ShowInWorkPane(QUrl("http://bo.test/a.aspx"));
    EXPECT_EQ(h.window().workPane().browser(), nullptr);
    EXPECT_EQ(h.window().workPane().requested(), QUrl("http://bo.test/a.aspx"));
    h.window().onCommand(cmd::kButtonBack);
    h.window().onCommand(cmd::kButtonRefresh);
    EXPECT_EQ(h.window().noticeStrip(), nullptr);
}

TEST(NoticeStripTest, ShowsTheHeaderUntilTheLoginThenTheNotice) {
    Deployment d;
    d.backOfficeHost = "bo.test";
    ConsoleHarness h(d, true);
    QCoreApplication::processEvents();
    ASSERT_NE(h.window().noticeStrip(), nullptr);
    EXPECT_EQ(h.window().noticeStrip()->url(), QUrl("http://bo.test/header.html"));
    h.login();
    // The width is that of the client area the window's frame leaves on the work area.
    EXPECT_EQ(h.window().noticeStrip()->url().toString(),
              QString("http://bo.test/guendong.aspx?GDWidth=%1")
                  .arg(h.window().clientSize().width() - 600));
    EXPECT_GT(h.window().clientSize().width(), 600);
}

// The browser engine starts with the first pane on screen: a pane of a hidden window keeps the
// page asked for and loads it once the window shows.
TEST(LazyBrowserTest, TheWorkPaneOfAHiddenWindowLoadsItsPageOnceShown) {
    ConsoleHarness h(Deployment(), true);
    h.login();
    CTalmorManagerDlg& w = h.window();
    w.hide();
    w.ShowInWorkPane(Page("later"));
    WebPane* pane = w.workPane().browser();
    ASSERT_NE(pane, nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(pane->engineStarted()) << "the pane of a hidden window started the browser";
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->engineStarted(); }, kLoadTimeoutMs));
    EXPECT_TRUE(WaitForTitle(pane->view(), "later"));
    EXPECT_EQ(pane->view()->geometry(), pane->rect());
}

TEST(LazyBrowserTest, TheNoticeStripWaitsForTheWindowAndKeepsItsStripLook) {
    ConsoleHarness h(Deployment(), true);
    QCoreApplication::processEvents();
    WebPane* strip = h.window().noticeStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->engineStarted()) << "the strip of the window hidden at the login started";
    h.login();
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->engineStarted(); }, kLoadTimeoutMs));
    // Made once shown, the browser still takes the strip's settings asked for before.
    EXPECT_FALSE(strip->view()->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
    strip->navigate(Page("notice"));
    EXPECT_TRUE(WaitForTitle(strip->view(), "notice"));
}

TEST(CallOutWindowTest, TheCancelElementOfTheCallOutPageClosesTheWindow) {
    testing::EnsureApplication();
    // The development server's call-out page, as the console asks for it.
    const QByteArray html = server::standInPage(
        "/callout/ecp/ecpCallOut.aspx",
        QUrlQuery("manager_id=1024&randnum=0123456789ABCDEFGHIJ&c=13800000000&callid=77"), "");
    QPointer<CECPDlg> dialog = new CECPDlg(true, nullptr);
    dialog->navigate(QUrl("data:text/html;charset=utf-8;base64," + html.toBase64()));
    dialog->show();
    QWebEngineView* view = dialog->browser()->view();
    ASSERT_TRUE(WaitForTitle(view, "ecp/ecpCallOut.aspx"));
    // The hook's channel connects once the page is in.
    QTest::qWait(200);
    view->page()->runJavaScript("document.getElementById('ButtonCall').click()");
    QTest::qWait(500);
    ASSERT_FALSE(dialog.isNull()) << "only the cancel element closes the window";
    view->page()->runJavaScript("document.getElementById('ButtonCancel').click()");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, kLoadTimeoutMs));
    delete dialog.data();
}

TEST(CallOutWindowTest, AClickInsideTheCancelElementClosesTheWindowToo) {
    testing::EnsureApplication();
    QPointer<CECPDlg> dialog = new CECPDlg(true, nullptr);
    dialog->navigate(Page("ecp", "<div id='ButtonCancel'><span id='inner'>cancel</span></div>"));
    dialog->show();
    ASSERT_TRUE(WaitForTitle(dialog->browser()->view(), "ecp"));
    QTest::qWait(200);
    dialog->browser()->view()->page()->runJavaScript("document.getElementById('inner').click()");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, kLoadTimeoutMs));
    delete dialog.data();
}

TEST(LoginHeaderTest, TheTrainingServersHeaderFitsThePaneWithoutScrolling) {
    testing::EnsureApplication();
    const QByteArray html = server::standInPage("/manage/header.html", QUrlQuery(), "");
    WebPane pane;
    pane.resize(kLoginHeaderPane);
    pane.navigate(QUrl("data:text/html;charset=utf-8;base64," + html.toBase64()));
    pane.show();
    ASSERT_TRUE(WaitForTitle(pane.view(), "header.html"));
    QVariantList sizes;
    pane.view()->page()->runJavaScript(
        "[document.documentElement.scrollWidth, document.documentElement.scrollHeight,"
        " window.innerWidth, window.innerHeight]",
        [&sizes](const QVariant& result) { sizes = result.toList(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sizes.isEmpty(); }, kLoadTimeoutMs));
    ASSERT_EQ(sizes.size(), 4);
    EXPECT_LE(sizes[0].toInt(), sizes[2].toInt()) << "the header is wider than the pane";
    EXPECT_LE(sizes[1].toInt(), sizes[3].toInt()) << "the header is taller than the pane";
}

} // namespace
} // namespace talmor
