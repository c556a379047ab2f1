#pragma once
// The workstation settings form: where the suite's programs live (local or network
// drive), the local drive letter, what the main window shows, and the list of data
// folders with the one this workstation works on. Saving writes the list with the chosen
// folder first, points the alias QVWIN at it, records it in this workstation's Qvdir
// record and restarts the program, so that every open file and global takes the new
// folder. The decisions without widgets are in core/RegerLogic.h.
//
// Created with the FormInitOk handshake, shown modally, no close box; it closes through
// Save or Exit (also Esc).
#include <QDialog>

#include <string>

#include "core/RegerLogic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace forms {
class RadioGroup;
}

class TRegerF : public QDialog {
    Q_OBJECT
public:
    explicit TRegerF(QWidget* owner = nullptr);

    forms::RadioGroup* NetonRG;
    QGroupBox* LocalDrvGB;
    QComboBox* LocalDrvCB;
    QGroupBox* DisplayGB;
    QCheckBox* DateTimeCB;
    QCheckBox* DataDirCB;
    QCheckBox* SpeedButtonsCB;
    QGroupBox* DataGB;
    QComboBox* DataCBP;  // the data-folder list: one item per row of DataList()
    QPushButton* DataAddBB;
    QPushButton* DataEditBB;
    QPushButton* DataDelBB;
    QPushButton* SaveBB;
    QPushButton* CancelBB;

    // The creation's work (run by the constructor); sets FormInitOk at its end.
    void FormCreate();
    void FormActivate();
    void FormShow();

    // True when another program of the suite runs; their names are in RunningPrograms.
    bool AreOthersLoaded(const std::string& caller);
    // Warns when the screen-configuration file is missing; never stops the save.
    void AreConfigFilesPresent();
    bool IsLocalDriveOK();
    void ReStartQV();
    // kind "D" the data-folder list, "T" the alias, "W" the workstation values.
    void ShowRegSaveError(const std::string& kind);

    // ---- What the controls do -------------------------------------------------------------
    void NetonRGClick();
    void DateTimeCBClick();
    void DataDirCBClick();
    void SpeedButtonsCBClick();
    // Leaving the drive box: false sends the focus back to it.
    bool LocalDrvCBExit();
    void DataCBPEnter();
    // Leaving the list (or choosing in it): the current row becomes the chosen row.
    void DataCBPExit();
    // Add and Edit share the handler; the sender tells which.
    void DataAddBBClick(const QPushButton* sender);
    void DataDelBBClick();
    void SaveBBClick();
    void CancelBBClick();

    TDataDirList& DataList() { return list_; }
    bool Locked() const { return locked_; }
    bool Activated() const { return activated_; }
    // The list's rows into DataCBP, the chosen one current.
    void ShowDataList();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Esc
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEditingEnabled(bool enabled);
    void EnableRowButtons();
    void ApplyDataListRight();
    // After activation every change of a setting enables Save.
    void Changed();
    bool SpecialRightRefused(int right) const;

    TDataDirList list_;
    bool locked_ = false;
    bool activated_ = false;
    bool shown_ = false;
    bool rowOperation_ = false;  // Add, Edit or Delete is changing the list
    bool inExit_ = false;
};
