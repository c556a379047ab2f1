#pragma once
// For tests that meet the real dialogs, as a user does: while it lives the real Qt seam
// is installed (the seam before it comes back afterwards), and each window that the code
// under test shows modally (a file dialog, a message box, a form) is handed, in the order
// they come, to the next step, once its own loop is running. The step drives it with
// QTest keys and mouse clicks, which end it as the user's would.
//
// Event-driven: a step runs when its window has been shown, never after a wait. A window
// that comes when no step is left is rejected, and noted, so that the test fails rather
// than waits for an answer nobody gives.
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace ui {
class Seam;
}

namespace testsupport {

class ModalSteps : public QObject {
public:
    // Installs itself on the test's application, and the real seam, until it goes.
    ModalSteps();
    ~ModalSteps() override;
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    // The next window shown modally.
    void Then(std::function<void(QWidget&)> step);
    // The class names of the windows that came when no step was left.
    const std::vector<std::string>& Unexpected() const { return unexpected_; }
    std::size_t StepsLeft() const { return steps_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<ui::Seam> previous_;
    std::deque<std::function<void(QWidget&)>> steps_;
    std::vector<std::string> unexpected_;
};

// A step for a file dialog: the name typed into its name box and Enter pressed. A dialog
// that refuses the name stays open; it is then cancelled, so that the test goes on.
std::function<void(QWidget&)> TypeFileName(std::string name);

}  // namespace testsupport
