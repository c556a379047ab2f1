#pragma once
// The one QApplication of a test process, for tests that use widgets. Made on the first
// call, on the offscreen platform unless QT_QPA_PLATFORM says otherwise, and kept until
// the process ends.
class QApplication;

namespace testsupport {

QApplication& QtApp();

}  // namespace testsupport
