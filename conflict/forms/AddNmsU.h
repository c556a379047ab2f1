#pragma once
// TAddNmsF, "Additional Search Names": the words drawn from the client's last name and the
// matter's description lines, offered before a check on a list of names. The user drops
// some of them, takes the rest (OK writes them to a new search-name work file) or cancels
// the check.
#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace conflict {

class TSearchNameFile;

class TAddNmsF : public QDialog {
    Q_OBJECT
public:
    // names: the work file of the run, its AddNamesClient and AddNamesMatter set.
    explicit TAddNmsF(TSearchNameFile& names, QWidget* parent = nullptr);

    // Fills the list from the client and the matter; the words it holds.
    const std::vector<std::string>& GetAddSearchNames();
    void AddSearchDeleteBBClick();
    void AddSearchRefreshBBClick();
    void AddSearchOKBBClick();
    void CancelAddNamesBBClick();

    // The window was left without OK: the check does not run.
    bool AddNamesCancelled = true;
    const std::vector<std::string>& Names() const { return names_; }

    QPushButton *AddSearchDeleteBB = nullptr, *AddSearchRefreshBB = nullptr, *AddSearchOKBB = nullptr,
                *CancelAddNamesBB = nullptr;
    QListWidget* AddNamesLB = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void ShowNames();

    TSearchNameFile& file_;
    std::vector<std::string> names_;
};

}  // namespace conflict
