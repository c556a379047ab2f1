// qvlmain: the main program of the suite.
#include <QApplication>
#include <string>
#include <vector>

#include "mainwin/QvlMainEntry.h"

int main(int argc, char* argv[])
{
    // Taken before QApplication removes the arguments it understands as its own.
    std::vector<std::string> args(argv, argv + argc);
    QApplication app(argc, argv);
    return QvlMainEntry(app, std::move(args));
}
