/*
 * Turns the argument list into a TTallyboardCmdLine. Arg reads a missing argument as empty, so a
 * short command line needs no length checks. A bad pair ends the reading with a message, but the
 * pairs accepted before it stay in the list.
 */
#include "dashboard/DashCmdLine.h"

#include "platform/rtl/Errors.h"
#include "platform/rtl/SysUtils.h"

namespace dashboard {

namespace {

constexpr int FirstPairArg = 4;
constexpr int LastPairArg = 11;

std::string Arg(const std::vector<std::string>& args, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < args.size() ? args[static_cast<std::size_t>(index)]
                                                                        : std::string();
}

}  // namespace

bool IsPlainResultName(std::string_view name)
{
    if (name.empty() || name == ".") return false;
    if (name.find_first_of("\\/:") != std::string_view::npos) return false;
    // Two dots are refused anywhere, so "a..b" fails as well.
    return name.find("..") == std::string_view::npos;
}

TTallyboardCmdLine ParseTallyboardCmdLine(const std::vector<std::string>& args)
{
    TTallyboardCmdLine cmd;
    cmd.dataFolder = Arg(args, 1);
    // "AB" becomes "AB  "; a longer code is not cut.
    cmd.timekeeper = rtl::Format("%-4s", Arg(args, 2));
    cmd.asOfDate = Arg(args, 3);

    // Even arguments are names, each followed by its report number; the first empty
    // argument ends the list.
    for (int i = FirstPairArg; i <= LastPairArg; i += 2) {
        const std::string name = Arg(args, i);
        if (name.empty()) break;
        int number = 0;
        try {
            number = rtl::StrToInt(Arg(args, i + 1));
        } catch (const rtl::EConvertError& e) {
            cmd.stopError = e.message();
            break;
        }
        // This comes before the name check, so a pair numbered 12 is passed over even with a bad
        // name, and the next pair is still read.
        if (number < FirstReportNum || number > LastReportNum) continue;
        if (!IsPlainResultName(name)) {
            cmd.stopError = "The result file name " + name + " is not a plain file name; it is not written.";
            break;
        }
        cmd.reports.push_back({i, name, number});
    }
    return cmd;
}

}  // namespace dashboard
