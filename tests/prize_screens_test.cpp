// The prize fetch through the game itself: only a screen's latest request counts, a completion after the
// screen was left still replaces its document, the two screens keep their own members.
#include <gtest/gtest.h>

#include "build_settings.hpp"
#include "shell/claim_screen.hpp"
#include "shell/kambariai.hpp"
#include "shell/prize_list.hpp"
#include "test_support.hpp"

namespace morvane {
namespace {

const char* const kFile =
    "<r><KORVA_TV_LINKS><link1 id='Latest'>L-1</link1><link16 id='Sixteen'>L-16</link16></KORVA_TV_LINKS></r>";
const char* const kOlder = "<r><KORVA_TV_LINKS><link1 id='Older'>O-1</link1></KORVA_TV_LINKS></r>";

Download answer(const char* body) {
    Download d;
    d.ok = true;
    d.status = 200;
    d.body = body;
    return d;
}

TEST(PrizeFetch, OnlyTheLatestRequestOfAScreenCounts) {
    test::Sim sim;
    kambariai_1& flow = sim.driver.flow();
    sim.run(std::string("serve-text @prize ") + kFile + "\nhold @prize\ngoto 25");
    RequestId earlier = flow.myLoader.request;
    EXPECT_EQ(flow.XML_URL, settings::kPrizeFileUrl);
    EXPECT_EQ(flow.myXMLURL.url, settings::kPrizeFileUrl);
    sim.run("goto 27\ngoto 25");
    ASSERT_NE(flow.myLoader.request, earlier);
    // The earlier request answers while the latest is still in flight: nothing changes.
    xmlLoaded(flow, earlier, answer(kOlder));
    EXPECT_EQ(sim.query("text diamonds.mc_1.field1"), "???");
    EXPECT_EQ(flow.myXML.displayText(1), "");
    sim.run("release @prize");
    EXPECT_EQ(sim.query("text diamonds.mc_1.field1"), "Latest");
    EXPECT_EQ(sim.query("text diamonds.mc_16.field1"), "Sixteen");
    // Later still, the earlier one again: the screen takes its latest request's file, not this body.
    xmlLoaded(flow, earlier, answer(kOlder));
    EXPECT_EQ(sim.query("text diamonds.mc_1.field1"), "Latest");
    EXPECT_EQ(flow.myXML.elementText(1), "L-1");
}

TEST(PrizeFetch, ACompletionAfterLeavingReplacesTheDocumentOnly) {
    test::Sim sim;
    kambariai_1& flow = sim.driver.flow();
    sim.run(std::string("serve-text @prize ") + kFile + "\nhold @prize\ngoto 25\ngoto 27\nrelease @prize");
    EXPECT_EQ(flow.myXML.displayText(1), "Latest");
    EXPECT_EQ(sim.query("screen"), "27");
    EXPECT_EQ(sim.query("text version1"), "Version: " MORVANE_VERSION_TEXT);
    // The wheel's members are its own: its failed download leaves the list's document alone.
    sim.run("fail @prize\ngoto 28");
    EXPECT_EQ(flow.myXML2.displayText(1), "");
    EXPECT_EQ(flow.myXML.displayText(1), "Latest");
    EXPECT_EQ(flow.XML_URL2, settings::kPrizeFileUrl);
    // A new entry of the list empties its document until the new file arrives.
    sim.run("hold @prize\ngoto 25");
    EXPECT_EQ(flow.myXML.displayText(1), "");
}

TEST(PrizeWheel, ThirtyTwoPositionsInOnePass) {
    const char* const lose[16] = {
        "Try again next time", "Bad Luck",      "Oh No!!! NOTHING",         "Nothing!!!",
        "Come back tomorrow ", "Nothing!!!",    "You are LOOSER... hahaha", "GAME OVER",
        "Try again later",     "Not this time", "NOT TODAY  ....",          "So close..",
        "Ouch ... HAHHAHAHA",  "GAME OVER",     "Oh WOW Nothing...LOL! ",   "Almost, come back later... looser",
    };
    test::Sim sim;
    sim.run(std::string("serve-text @prize ") + kFile + "\ngoto 28");
    for (int frame = 2; frame <= 33; ++frame) {
        sim.run("frames 1");
        int f = (frame - 1) % 32 + 1;
        ASSERT_EQ(sim.query("frame rulete"), std::to_string(f));
        std::string name = f % 2 == 0 ? lose[f / 2 - 1] : f == 1 ? "Latest" : f == 31 ? "Sixteen" : "";
        std::string code = f % 2 == 0 ? "NICE TRY " : f == 1 ? "L-1" : f == 31 ? "L-16" : "";
        EXPECT_EQ(sim.query("member frameTexta"), name) << "frame " << f;
        EXPECT_EQ(sim.query("member frameTexta2"), code) << "frame " << f;
    }
}

TEST(ClaimLink, EachInsertedTextStaysInItsOwnHeader) {
    std::string link = claimLink("A&b=c?d", "", "x y#z");
    EXPECT_EQ(link, std::string("mailto:") + settings::kClaimEmail +
                        "?subject=I WON: A%26b%3Dc%3Fd&body=Hello I compleated all Morvane levels, here is my Wallet "
                        "Address:   and here is my Unique Code: x%20y%23z");
    EXPECT_TRUE(handoverLink(link, LinkUse::Mail));
}

}  // namespace
}  // namespace morvane
