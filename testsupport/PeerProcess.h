#pragma once
// Another workstation on the same data, for tests of what writes shared records: one
// test of this test program, run in a process of its own on the same $QUORVANT_HOME.
//
// The peer's test is named Suite.DISABLED_Name, so that it runs only when asked for; the
// values it needs reach it in its environment, and it skips when they are missing. What
// it finds it checks itself: the test that ran it sees whether it passed.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using PeerValues = std::vector<std::pair<std::string, std::string>>;

// Runs the test ("Suite.DISABLED_Name") in a new process with these values added to the
// environment and waits for its end. True when it passed.
bool RunPeerTest(const std::string& test, const PeerValues& values);

// In the peer: a value it was given; empty when there is none.
std::string PeerValue(const std::string& name);

}  // namespace testsupport
