/*
 * Shows the suite's identity, data path, WSID and program file dates in a dialog. The constructor
 * builds the labels once, with the captions filled in and the dates left blank; each showing then
 * runs showEvent, which has FormShow read the files again and fill in the texts. Captions and
 * dates pair up by index alone, so the order of SuiteProgramFiles and of the list that
 * ReadSuiteFileDates returns must agree. showEvent has FormActivate set the window title on the
 * first showing only.
 */
#include "core/forms/Aboutu.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AboutFiles.h"
#include "core/QvGlobals.h"
#include "core/forms/FormKit.h"
#include "platform/fs/Paths.h"
#include "platform/rtl/Text.h"
#include "platform/ui/Application.h"

TAboutqvF::TAboutqvF(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutqvF");

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(64, 64);
    Image1->setFrameShape(QFrame::Box);
    TitleL = new QLabel(this);
    TitleL->setObjectName("TitleL");
    QFont titleFont = TitleL->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    TitleL->setFont(titleFont);
    DataPathL = new QLabel(this);
    DataPathL->setObjectName("DataPathL");
    DataPathL->setAlignment(Qt::AlignHCenter);
    WsidL = new QLabel(this);
    WsidL->setObjectName("WsidL");

    ProgramsPanel = new QWidget(this);
    ProgramsPanel->setObjectName("ProgramsPanel");
    auto* programs = new QGridLayout(ProgramsPanel);
    // Two columns of programs, so that the box fits a small screen.
    const std::size_t rows = (SuiteProgramFiles.size() + 1) / 2;
    programs->setColumnStretch(0, 1);
    programs->setColumnStretch(3, 1);
    programs->setColumnMinimumWidth(2, 24);
    // With 23 entries rows is 12: entries 0 to 11 fill the left pair of columns, and entry 12
    // starts again at row 0 in column 3. CaptionL and DateL have room for 23 labels, so a longer
    // list needs wider arrays first.
    for (std::size_t i = 0; i < SuiteProgramFiles.size(); ++i) {
        const QString n = QString::number(i + 1);
        CaptionL[i] = new QLabel(rtl::ToQString(SuiteProgramFiles[i].caption), ProgramsPanel);
        CaptionL[i]->setObjectName("CaptionL" + n);
        DateL[i] = new QLabel(ProgramsPanel);
        DateL[i]->setObjectName("DateL" + n);
        DateL[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const int row = static_cast<int>(i % rows);
        const int column = i < rows ? 0 : 3;
        programs->addWidget(CaptionL[i], row, column);
        programs->addWidget(DateL[i], row, column + 1);
    }

    LastDownloadL = new QLabel(this);
    LastDownloadL->setObjectName("LastDownloadL");
    LastDownloadL->setAlignment(Qt::AlignHCenter);
    OKBB = new QPushButton("OK", this);
    OKBB->setObjectName("OKBB");
    OKBB->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(Image1, 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(TitleL);
    right->addWidget(WsidL);
    right->addWidget(LastDownloadL);
    head->addLayout(right, 1);
    layout->addLayout(head);
    layout->addWidget(DataPathL);
    layout->addWidget(ProgramsPanel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBB);
    layout->addLayout(buttons);

    // OK and Esc close it: Esc rejects a QDialog by itself.
    connect(OKBB, &QPushButton::clicked, this, &QDialog::accept);
    forms::IgnoreMouseWheel(*this);
    FormInitOk = true;
}

void TAboutqvF::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ui::Guarded([this] {
        FormShow();
        if (!activated_) {
            // Set before the call, so that a later showing does not run FormActivate again even if
            // this run failed.
            activated_ = true;
            FormActivate();
        }
    });
}

void TAboutqvF::FormShow() {
    TitleL->setText(rtl::ToQString(ProgramTitle));
    DataPathL->setText(rtl::ToQString("Quorvant data: " + DataPath));
    WsidL->setText(rtl::ToQString("WSID = " + Wsid));

    const std::vector<SuiteFileDate> dates = ReadSuiteFileDates(PgmPath.empty() ? fs::ProgramFolder() : PgmPath);
    // The bound on DateL keeps a longer list from writing past the labels. A file without a date
    // reads "Missing".
    for (std::size_t i = 0; i < dates.size() && i < DateL.size(); ++i)
        DateL[i]->setText(rtl::ToQString(dates[i].date ? rtl::DateToStr(*dates[i].date) : std::string("Missing")));

    const std::optional<rtl::TDateTime> newest = NewestFileDate(dates);
    if (!newest) {
        LastDownloadL->hide();
    } else {
        LastDownloadL->setText(rtl::ToQString(LastDownloadText(*newest)));
        // An earlier showing that found no date may have hidden the label, so it is shown again
        // here.
        LastDownloadL->show();
    }
}

void TAboutqvF::FormActivate() { setWindowTitle(rtl::ToQString("About  " + ProgramTitle)); }
