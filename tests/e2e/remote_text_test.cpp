// A remote text on its ways out of the game: the prize code onto the clipboard (one line, nothing a terminal
// would act on), and any text into the trace and the desktop's verbose log (escaped, one line each).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../headless_stage.hpp"
#include "platform/sdl/diagnostics.hpp"
#include "shell/game.hpp"
#include "shell/kambariai.hpp"

namespace morvane {
namespace {

TEST(RemoteText, TheClipboardGetsOneLineAndEveryLogLineIsEscaped) {
    struct Case {
        const char* what;
        std::string code, clipboard, logged;
    } cases[] = {
        {"line breaks", "G-1\nrm -rf ~\r\n", "G-1 rm -rf ~ ", "G-1\\x0arm -rf ~\\x0d\\x0a"},
        {"a tab and a C0 escape", "A\tB\x1b[31mC", "A B[31mC", "A\\x09B\\x1b[31mC"},
        {"DEL", "a\x7f" "b", "ab", "a\\x7fb"},
        {"C1: a terminal's CSI, next line", "\xc2\x9b" "31mX\xc2\x85Y", "31mX Y", "\\u{009B}31mX\\u{0085}Y"},
        {"a bidirectional override", "\xe2\x80\xae" "CBA", "CBA", "\\u{202E}CBA"},
        {"isolates and an embedding", "\xe2\x81\xa6" "x\xe2\x81\xa9\xe2\x80\xaa" "y", "xy",
         "\\u{2066}x\\u{2069}\\u{202A}y"},
        {"letters and signs stay", "\xc5\xbe-1 \xe2\x82\xac", "\xc5\xbe-1 \xe2\x82\xac", "\xc5\xbe-1 \xe2\x82\xac"},
        {"stray bytes, an 8-bit CSI among them", "a\xff\x9b" "1m", "a\xef\xbf\xbd\xef\xbf\xbd" "1m", "a\\xff\\x9b1m"},
    };
    for (const Case& c : cases) {
        test::HeadlessStage h;
        auto& [trace, platform, stage] = h;
        kambariai_1& flow = startGame(stage, {});
        flow.frameTexta2 = c.code;
        flow.showScreen(29);
        EXPECT_EQ(platform.clipboard(), c.clipboard) << c.what;

        // The send button logs the wallet, the prize name and the prize code.
        trace.clear();
        ASSERT_NE(flow.child("startAgain"), nullptr);
        stage.pressClip(*flow.child("startAgain"));
        std::vector<std::string> logged;
        for (const std::string& l : trace.lines())
            if (l.rfind("log ", 0) == 0) logged.push_back(l);
        EXPECT_EQ(logged, (std::vector<std::string>{"log ", "log ", "log " + c.logged})) << c.what;

        setVerbose(true);
        ::testing::internal::CaptureStderr();
        debugLine(c.code);
        diagnose(c.code);
        std::string err = ::testing::internal::GetCapturedStderr();
        setVerbose(false);
        EXPECT_EQ(err, c.logged + "\nmorvane: " + c.logged + "\n") << c.what;
    }
}

}  // namespace
}  // namespace morvane
