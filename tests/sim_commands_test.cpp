// The driver's table is what the driver documents: every command, query and trace line it holds is in --help,
// in docs/scenario-driver.md, and in the fuzzer's dictionary.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "sim/sim_driver.hpp"

namespace {

using morvane::SimCommand;
using morvane::SimDriver;

// A file that cannot be opened reads as an empty string, so a caller has to check for that.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The doc's tables write a | inside code as \|.
std::string docText() {
    std::string doc = readFile(MORVANE_SOURCE_DIR "/docs/scenario-driver.md");
    // Only the backslash is erased and the bar stays, so each round leaves one escaped bar fewer
    // and the loop ends.
    for (std::size_t at; (at = doc.find("\\|")) != std::string::npos;) doc.erase(at, 1);
    return doc;
}

std::string synopsis(const SimCommand& c) {
    // The blank is added only when there are arguments, so a bare name has no trailing blank to
    // upset the searches.
    return std::string(c.name) + (c.args.empty() ? "" : " ") + std::string(c.args);
}

TEST(SimCommands, EveryCommandAndQueryIsInTheHelpTheDocAndTheFuzzDictionary) {
    const std::string help = SimDriver::help(), doc = docText();
    // The newline in front lets a word on the first line be found by the same search, which wants
    // a newline on both sides.
    const std::string dict = "\n" + readFile(MORVANE_SOURCE_DIR "/tests/fuzz/sim.dict");
    ASSERT_FALSE(doc.empty());
    ASSERT_FALSE(dict.empty());
    // The kind is part of the key, so a command and a query may share a name.
    std::set<std::pair<SimCommand::Kind, std::string_view>> seen;
    for (const SimCommand& c : SimDriver::commands()) {
        EXPECT_TRUE(seen.insert({c.kind, c.name}).second) << "twice in the table: " << c.name;
        // The two blanks after the synopsis end the match, so a longer synopsis beginning the same
        // way does not count.
        EXPECT_NE(help.find("\n  " + synopsis(c) + "  "), std::string::npos) << "not in --help: " << synopsis(c);
        EXPECT_NE(doc.find("| `" + synopsis(c) + "` |"), std::string::npos) << "not in the doc: " << synopsis(c);
        // A name that takes arguments is listed with a blank before the closing quote, one without
        // them with no blank.
        std::string word = "\"" + std::string(c.name) + (c.args.empty() ? "\"" : " \"");
        EXPECT_NE(dict.find("\n" + word + "\n"), std::string::npos) << "not in sim.dict: " << word;
        EXPECT_FALSE(c.help.empty()) << c.name;
        EXPECT_EQ(c.help.find('\n'), std::string_view::npos) << c.name;
    }
}

TEST(SimCommands, EveryTraceLineIsInTheHelpAndTheDoc) {
    const std::string help = SimDriver::help(), doc = docText();
    for (const auto& t : SimDriver::traceLines()) {
        EXPECT_NE(help.find("\n  " + std::string(t.form) + "  "), std::string::npos) << "not in --help: " << t.form;
        EXPECT_NE(doc.find("| `" + std::string(t.form) + "` |"), std::string::npos) << "not in the doc: " << t.form;
    }
}

}  // namespace
