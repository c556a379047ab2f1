#pragma once
// System Options: the firm-wide options of Sysop.lc on seven pages, the last invoice
// number of the Fee.lf header, the delimiter of BESK data-only files (a Host value) and
// the Billing Generator log switch. TSysOpEditor (tables/SysOpEdit.h) reads and writes
// the record: the screen takes the record's lock with the user's first change and lets
// it go at Save or Exit, so an open screen that only shows the options keeps no other
// workstation waiting, and two users never change them at once.
//
// Every control that shows a field is one binding: how it shows the record and what it
// stores when the user changes it. A change that is refused (no right, or another user
// changing the options) shows the record again, which puts the control back.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/titan/Table.h"
#include "tables/SysOpEdit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace forms {
class RadioGroup;
}

class TSysOpF : public QDialog {
    Q_OBJECT
public:
    explicit TSysOpF(QWidget* owner = nullptr);
    ~TSysOpF() override;

    // The pages, in tab order.
    enum Page { DateEditsPage, ClientMatterPage, PaymentsPage, TableValidationPage, PreBills1Page, PreBills2Page, MiscPage };
    // The page to show first, 0..6, or -1: the Table Validation page.
    int SysOpTabIndex = -1;

    QTabWidget* PageControl1;
    QPushButton* OKBB;
    QPushButton* CancelBB;
    QPushButton* HelpBB;
    // Date Edits
    forms::RadioGroup* DateFormatDBRG;
    QSpinBox* FutFlagSE;
    QSpinBox* PastFlagSE;
    QCheckBox* WarnMonCB;
    QCheckBox* WarnTueCB;
    QCheckBox* WarnWedCB;
    QCheckBox* WarnThuCB;
    QCheckBox* WarnFriCB;
    QCheckBox* WarnSatCB;
    QCheckBox* WarnSunCB;
    // Client/Matter
    QCheckBox* ClientSTFeeCB;
    QCheckBox* ClientSTDCCB;
    QCheckBox* ClientSTICCB;
    forms::RadioGroup* CaseModeDBRG;
    QCheckBox* ClFinChgDBCB;
    QCheckBox* AltIDDBCB;
    forms::RadioGroup* UniqueSuffixDBRG;
    // Payments
    QListWidget* PAYORDLB;
    QPushButton* PayOrdUpBB;
    QPushButton* PayOrdDwnBB;
    QListWidget* PayOrdRetLB;
    QCheckBox* PayOldDBCB;
    QCheckBox* MatchAmtDBCB;
    QCheckBox* CatXInvDBCB;
    QCheckBox* DispOpenDBCB;
    // Table Validation: one list per validation field, in the record's order.
    std::vector<QComboBox*> ValidationDBCB;
    forms::RadioGroup* RYNrg;
    // Pre-bills 1
    QListWidget* FeeSortLB;
    QPushButton* FeeSortUpBB;
    QPushButton* FeeSortDownBB;
    QCheckBox* PrintArLedgerCB;
    QCheckBox* PrintARTotalsCB;
    QCheckBox* PrintARAgingSumCB;
    QCheckBox* PrintWipArSumCB;
    QCheckBox* PrintTrustActCB;
    QCheckBox* PrintRetainerCB;
    QCheckBox* DblSlashSuppressCB;
    QCheckBox* CaseNotesCB;
    QCheckBox* SkipWithFCB;
    QCheckBox* SkipWithCCB;
    QCheckBox* SkipBetFCB;
    QCheckBox* SkipBetCCB;
    QCheckBox* GrpTrFCB;
    QCheckBox* GroupTrCCB;
    forms::RadioGroup* LedRunCutDBRG;
    QCheckBox* LedFeeAnalDBCB;
    QCheckBox* LedCltSubDBCB;
    QCheckBox* LedOpenIDBCB;
    forms::RadioGroup* PrintBillAddDBRG;
    QCheckBox* SplitCaseDummyCB;
    QCheckBox* SplitCaseReceptorCB;
    QCheckBox* PrintReceptorsAfterDummyCB;
    // Pre-bills 2
    QSpinBox* MarginTopSE;
    QSpinBox* MarginBottomSE;
    QSpinBox* MarginLeftSE;
    QSpinBox* MarginRightSE;
    QCheckBox* LedRespBoxDBCB;
    std::vector<QLineEdit*> ResBoxEdits;  // Edit1..Edit10: left column lines 1-5, then the right
    // Misc
    forms::RadioGroup* RadioGroupBESK;
    QCheckBox* CheckBoxBGLog;
    QLineEdit* LastInvNoChgDBE;
    QLineEdit* IncreaseInvNumEB;
    forms::RadioGroup* RoundHrsDBRG;
    QCheckBox* IncludeClCaAddDBCB;
    QCheckBox* BlnkToLeftDBCB;
    QCheckBox* BlnkToRightDBCB;
    QGroupBox* LabelTabGB;
    QLineEdit* Label1DBE;
    QLineEdit* Label2DBE;
    QLineEdit* Label3DBE;
    QLineEdit* MaxCharDBE;
    QCheckBox* DBCheckBox1;

    TSysOpEditor& Editor() { return editor_; }
    // Whether the change handlers write into the record: on from the end of the first
    // activation.
    bool Live() const { return live_; }

    // ---- The handlers ---------------------------------------------------------------------
    void FormShow();
    void FormActivate();
    void OKBBClick();
    void CancelBBClick();
    void HelpBBClick();
    void RYNrgClick(int item);
    // Moves an entry of a list from one place to another (the buttons and the dragging).
    void MovePayOrd(int from, int to);
    void MoveFeeSort(int from, int to);
    void IncreaseInvNumEBExit();
    // False when the page may not be left (the invoice number on the Misc page).
    bool PageControl1Changing();
    void Label1DBEExit();
    void Label23DBEExit(QLineEdit* edit);
    void LabelTabGBExit();
    void MaxCharDBEExit();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        std::function<void(const TSysOpRec&)> show;
        std::function<void(TSysOpRec&)> store;
    };
    void Build();
    QWidget* BuildDateEdits();
    QWidget* BuildClientMatter();
    QWidget* BuildPayments();
    QWidget* BuildTableValidation();
    QWidget* BuildPreBills1();
    QWidget* BuildPreBills2();
    QWidget* BuildMisc();
    // A binding, and its index for Changed.
    std::size_t Bind(std::function<void(const TSysOpRec&)> show, std::function<void(TSysOpRec&)> store);
    void BindCheck(QCheckBox* box, std::function<void(const TSysOpRec&)> show, std::function<void(TSysOpRec&)> store);
    void BindYesNo(QCheckBox* box, std::size_t offset);
    void BindRadio(forms::RadioGroup* group, std::size_t offset, const std::string& values);
    // An order list with its up and down buttons: the names shown, and the field they set.
    std::size_t BindOrder(QListWidget* list, QPushButton* up, QPushButton* down,
                          std::vector<std::string> (*names)(const TSysOpRec&),
                          bool (*store)(TSysOpRec&, const std::vector<std::string>&));
    void BindSpin(QSpinBox* spin, std::function<void(const TSysOpRec&)> show, std::function<void(TSysOpRec&)> store);
    void BindDigits(QLineEdit* edit, std::size_t offset, std::size_t size);
    // Every control from the edited record, the handlers quiet meanwhile.
    void ShowRecord();
    // The user changed the control of the binding.
    void Changed(std::size_t binding);
    // True when the user may change the record now: the right, and the record's lock.
    bool MayChange();
    void Refuse();
    void MoveEntry(QListWidget* list, int from, int to, std::size_t binding);
    void FocusLater(QWidget* control);
    void ShowInvoiceNumber(const std::string& number);
    // The last invoice number, when the text differs from the current one.
    void SaveInvoiceNumber();

    QMetaObject::Connection focusWatch_;
    TSysOpEditor editor_;
    titan::TTable feeHeaderTB_;
    std::vector<Binding> bindings_;
    std::size_t payOrdBinding_ = 0, feeSortBinding_ = 0;
    bool mayEdit_ = false;
    bool live_ = false;
    bool showing_ = false;
    bool shown_ = false;
    bool activated_ = false;
    bool feeHeaderOk_ = false;
    bool zeroRequest_ = false;
    int lastPage_ = -1;
    int pressedRow_ = -1;
};
