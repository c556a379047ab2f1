// Two things a workstation does through settings the user never sees: it opens the
// maker's web site, and it makes the PDF component ready on the first choice of a PDF
// file. Neither tells the user about the registry on the way.
#include <QDesktopServices>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "core/PdfReg.h"
#include "core/PrntDefLogic.h"
#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "core/forms/PrntDefu.h"
#include "mainwin/tests/MenuKit.h"
#include "platform/fs/Files.h"
#include "platform/ui/Application.h"
#include "reports/RunReport.h"
#include "reports/forms/Reportu.h"

namespace mainwintest {

// What the desktop is asked to open, in place of a browser.
class Desktop : public QObject {
    Q_OBJECT
public:
    Desktop() { QDesktopServices::setUrlHandler("http", this, "Open"); }
    ~Desktop() override { QDesktopServices::unsetUrlHandler("http"); }
    std::vector<std::string> opened;

public slots:
    void Open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

namespace {

using WebSiteAndPdf = MainMenus;

TEST_F(WebSiteAndPdf, AWorkstationWithoutABrowserOfItsOwnOpensTheWebSiteOnItsDesktopWithoutAWord) {
    StartLoggedIn();
    Desktop desktop;
    F().GotoQuorvantcom1->trigger();
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"http://www.tamsel.com"});
    EXPECT_TRUE(Texts().empty());
}

TEST_F(WebSiteAndPdf, TheFirstPdfChoiceMakesTheComponentReadyWithoutAWord) {
    StartLoggedIn();
    std::string location;
    ASSERT_FALSE(GetPdfDllLocation(location)) << "not registered yet";
    const stdfs::path aging = ws_.ProgramHost() / "Quillan";
    StandIn(aging, kEnds);
    ASSERT_TRUE(fs::ForceDirectories("C:\\REPORTS"));
    ui_->PushModal([](QDialog& d) {
        static_cast<QPushButton*>(dynamic_cast<TReportF&>(d).Control("RunReportSB"))->click();
        return ui::mrCancel;
    });
    ui_->PushModal([](QDialog& d) {
        auto& choices = dynamic_cast<TPrntDefF&>(d);
        choices.PrinterFileScreenRG->Button(prntdef::DestFile)->click();
        choices.DataOrTextRG->Button(prntdef::FmtPdf)->click();
        choices.PrintFilePathDLBChange("C:\\REPORTS");
        choices.PrintFileNameEB->selectAll();
        QTest::keyClicks(choices.PrintFileNameEB, "AGING.PDF");
        choices.OKBB->click();
        return Closed(d);
    });
    Choose("A/R Aging");
    ASSERT_TRUE(ui::WaitFor([&] { return Ended(aging); }, 5));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"ReportF", "PrntDefF"}));
    EXPECT_EQ(Args(aging), std::vector<std::string>{SysDateStr + "RD" + ReportTimeName + "AB"});
    EXPECT_TRUE(GetPdfDllLocation(location));
    EXPECT_EQ(location, GetShortDllPath(PgmPath + "\\"));
}

}  // namespace
}  // namespace mainwintest

#include "WebSiteAndPdfTest.moc"
