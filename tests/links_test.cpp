// The links-file reader and the link rules, as remote files and composed links exercise them, and the
// headless backend's refusal of a link its use does not allow.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless.hpp"
#include "platform/links.hpp"
#include "platform/links_file.hpp"
#include "platform/xml.hpp"

namespace morvane {
namespace {

// A row asks for entry number n and gives the id and the text it must yield. An entry that is not
// found reads as two empty strings, the same as one whose id and text are empty, so the rows that
// expect "" twice are those where the reader must ignore the element.
TEST(LinksFile, ReadsNumberedEntriesByTheirRules) {
    struct Case {
        const char* what;
        const char* body;
        int n;
        const char* id;
        const char* text;
    } cases[] = {
        {"plain entry", "<r><KORVA_TV_LINKS><link3 id='Gold'>G-1</link3></KORVA_TV_LINKS></r>", 3, "Gold", "G-1"},
        {"any document element name", "<zz a='1'><KORVA_TV_LINKS><link1 id='x'>c</link1></KORVA_TV_LINKS></zz>", 1, "x", "c"},
        {"missing id", "<r><KORVA_TV_LINKS><link5>code 5</link5></KORVA_TV_LINKS></r>", 5, "", "code 5"},
        {"empty element", "<r><KORVA_TV_LINKS><link7 id='seven'/></KORVA_TV_LINKS></r>", 7, "seven", ""},
        {"white space around, blanks inside kept",
         "<r><KORVA_TV_LINKS><link2 id=' a b '>\n    AB CD\t\n  </link2></KORVA_TV_LINKS></r>", 2, " a b ", "AB CD"},
        {"document element is the list itself", "<KORVA_TV_LINKS><link1 id='x'>c</link1></KORVA_TV_LINKS>", 1, "", ""},
        {"one level too deep", "<r><KORVA_TV_LINKS><g><link1 id='x'>c</link1></g></KORVA_TV_LINKS></r>", 1, "", ""},
        {"comments, declaration, instructions",
         "<?xml version='1.0'?><!-- c --><r><?pi x?><KORVA_TV_LINKS><!--x--><link1 id='n'>c<!--y--></link1>"
         "</KORVA_TV_LINKS></r>",
         1, "n", "c"},
        {"names match exactly", "<r><korva_tv_links><link1 id='x'>c</link1></korva_tv_links></r>", 1, "", ""},
        {"leading zeros are another name", "<r><KORVA_TV_LINKS><link01 id='x'>c</link01></KORVA_TV_LINKS></r>", 1, "", ""},
        {"beyond the entries asked for", "<r><KORVA_TV_LINKS><link17 id='x'>c</link17></KORVA_TV_LINKS></r>", 17, "", ""},
        {"entities normalised", "<r><KORVA_TV_LINKS><link1 id='a&amp;b'>x&lt;y</link1></KORVA_TV_LINKS></r>", 1, "a&b", "x<y"},
        {"declared entities are expanded",
         "<!DOCTYPE r [<!ENTITY a 'aaaa'><!ENTITY b '&a;&a;'>]><r><KORVA_TV_LINKS><link1 id='&b;'>&b;</link1>"
         "</KORVA_TV_LINKS></r>",
         1, "aaaaaaaa", "aaaaaaaa"},
        {"character references and CDATA", "<r><KORVA_TV_LINKS><link1 id='&#x41;&#66;'><![CDATA[<C>]]></link1>"
         "</KORVA_TV_LINKS></r>", 1, "AB", "<C>"},
        {"attribute white space normalised", "<r><KORVA_TV_LINKS><link1 id='a\tb\nc'/></KORVA_TV_LINKS></r>", 1,
         "a b c", ""},
        {"no markup", "just text", 1, "", ""},
        {"empty body", "", 1, "", ""},
    };
    for (const auto& c : cases) {
        // The 16 is the highest entry number asked for, which is why the row with link17 gets two
        // empty strings although the file holds that element with an id and a text.
        auto f = readLinksFile(c.body, 16);
        // A body without markup, or with no bytes, must also give a document here. The check has
        // to stop the test on failure because the lines below dereference f.
        ASSERT_TRUE(f) << c.what;
        EXPECT_EQ(f->displayText(c.n), c.id) << c.what;
        EXPECT_EQ(f->elementText(c.n), c.text) << c.what;
        // A negative number must read as an empty string for any of these bodies, as a number
        // without an entry does.
        EXPECT_EQ(f->elementText(-1), "") << c.what;
    }
    EXPECT_EQ(LinksFile{}.elementText(3), "") << "the empty document";
}

// Nested entities that would expand to gigabytes, and one big entity used many times.
std::string laughs() {
    // The base entity l0 is three bytes, and each of the nine levels above it refers ten times to
    // the level below, so l9 stands for 3 * 10^9 bytes while the body itself stays tiny.
    std::string dtd = "<!DOCTYPE r [<!ENTITY l0 'lol'>";
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY l" + std::to_string(i) + " '";
        // For i = 1 this writes ten references to l0, for i = 2 ten to l1. An entity names only
        // the one declared just before it, so there is no cycle and only the size can stop the
        // expansion.
        for (int k = 0; k < 10; ++k) dtd += "&l" + std::to_string(i - 1) + ";";
        dtd += "'>";
    }
    // The reference stands in the attribute and in the text, so both ways of expanding it are
    // present in one body.
    return dtd + "]><r><KORVA_TV_LINKS><link1 id='&l9;'>&l9;</link1></KORVA_TV_LINKS></r>";
}
std::string quadratic() {
    // Nothing is nested here: one entity of 10,000 characters used 1,000 times makes 10,000,000
    // characters from a body of about 13,000, so a limit on depth alone would not notice it.
    std::string body = "<!DOCTYPE r [<!ENTITY x '" + std::string(10000, 'x') + "'>]><r>";
    for (int i = 0; i < 1000; ++i) body += "&x;";
    return body + "</r>";
}
// Each expansion small, so only the cap on all text stops it.
std::string pastTheTextCap() {
    std::string body = "<!DOCTYPE r [<!ENTITY x '" + std::string(20, 'x') + "'>]><r>";
    // The count follows the parser's constant, so the body stays just past the cap if the cap
    // changes. With a cap of 100 the loop would run for n = 0 to 5, and six references of 20 bytes
    // make 120.
    for (std::size_t n = 0; n * 20 <= XmlDocument::kMostExpandedBytes; ++n) body += "&x;";
    return body + "</r>";
}

// Both remote files and the descriptor are read as XML 1.0 says: what is not well-formed is rejected.
TEST(RemoteXml, EachBodyIsReadOrRejectedAsXmlSays) {
    // The rows that add something around this body differ from the accepted first row only by the
    // addition, so the addition alone decides their result.
    const std::string ok = "<r><KORVA_TV_LINKS><link1 id='x'>c</link1></KORVA_TV_LINKS></r>";
    const struct {
        const char* what;
        std::string body;
        bool rejected;
    } cases[] = {
        {"a plain file", ok, false},
        {"an empty body: an empty document", "", false},
        {"no markup at all: an empty document", "just text, no tags", false},
        {"declaration, comments and instructions around the element", "<?xml version='1.0'?><!--a--><?p x?>" + ok + "<!--b-->", false},
        {"an internal entity", "<!DOCTYPE r [<!ENTITY g 'Gold'>]><r a='&g;'>&g;</r>", false},
        {"a duplicate attribute", "<r a='1' a='2'/>", true},
        {"a bare ampersand", "<r>Gold & Gems</r>", true},
        {"'<' inside an attribute value", "<r a='<'/>", true},
        {"text after the root element", ok + "trailing", true},
        {"a second root element", "<a/><b/>", true},
        {"an undeclared entity", "<r>&g;</r>", true},
        {"a reference to character 0", "<r>&#0;</r>", true},
        {"a control character that XML does not allow", "<r>\x01</r>", true},
        {"only a comment", "<!-- nothing else -->", true},
        {"only a declaration", "<?xml version='1.0' encoding='UTF-8'?>", true},
        {"only a document type", "<!DOCTYPE r>", true},
        {"an unclosed element", "<r><KORVA_TV_LINKS><link1>c</link1>", true},
        {"mismatched tags", "<r></x>", true},
        {"bytes that are not UTF-8", "<r>\xff</r>", true},
        {"a byte order mark of another encoding", "\xff\xfe<", true},
        {"an external entity, never loaded", "<!DOCTYPE r [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><r>&e;</r>", true},
        {"an entity of an external DTD that is never read", "<!DOCTYPE r SYSTEM 'https://x.example/d.dtd'><r>&e;</r>", true},
        {"nested entity expansion", laughs(), true},
        {"one big entity used many times", quadratic(), true},
        {"entities expanding past the cap on all text", pastTheTextCap(), true},
    };
    // The general parser and the links reader get the same bodies and must agree. A rejected body
    // has to come out of the links reader as no file, which differs from the empty document that
    // an empty body gives.
    for (const auto& c : cases) {
        EXPECT_EQ(!XmlDocument::parse(c.body), c.rejected) << c.what;
        EXPECT_EQ(!readLinksFile(c.body, 16), c.rejected) << c.what;
    }
}

TEST(RemoteXml, DeepNestingIsReadWithoutRecursion) {
    // A hostile file cannot exhaust the stack.
    std::string deep = "<r><KORVA_TV_LINKS><link1 id='x'>";
    // The nesting sits inside link1, so the reader has to get through 200,000 open elements while
    // it is within an entry it wants.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    // At this point nothing is closed, so the body is rejected at its deepest level. The same
    // string is then completed and must be read.
    EXPECT_FALSE(readLinksFile(deep, 16));
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    deep += "</link1></KORVA_TV_LINKS></r>";
    ASSERT_TRUE(readLinksFile(deep, 16));
    // The id belongs to link1 itself, so the elements nested below it must not change it.
    EXPECT_EQ(readLinksFile(deep, 16)->displayText(1), "x");
}

TEST(Links, OnlyTheSchemeOfTheirUseIsAllowed) {
    struct Case {
        const char* url;
        bool web, mail;
    } cases[] = {
        {"https://example.com/a?b=c", true, false},
        {"HTTP://example.com", true, false},
        {"mailto:prizes@example.com?subject=x", false, true},
        {"javascript:alert(1)", false, false},
        {"file:///etc/passwd", false, false},
        {"https:example.com", false, false},
        {"https:///x", false, false},
        {"https://exa mple.com", false, false},
        {"https://example.com/\n", false, false},
        {"", false, false},
        {"example.com", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linkAllowed(c.url, LinkUse::Web), c.web) << c.url;
        EXPECT_EQ(linkAllowed(c.url, LinkUse::Mail), c.mail) << c.url;
    }
}

TEST(Links, HandedOverWithBlanksEncodedOnlyWhenAllowed) {
    struct Case {
        const char* url;
        LinkUse use;
        // No value means the link is refused; otherwise this is the exact string to hand over.
        // Only blanks change: two in a row become %20%20, and %C5%BE stays as it is instead of
        // having its percent signs encoded again. A leading blank or a tab is refused, not
        // encoded.
        std::optional<std::string> handed;
    } cases[] = {
        // The share link keeps its text's blanks; no opener may split it at one.
        {"http://s.example.com/share?url=https://x?id=1&text=I won @Me!", LinkUse::Web,
         "http://s.example.com/share?url=https://x?id=1&text=I%20won%20@Me!"},
        {"mailto:a@example.com?subject=I WON: %C5%BE&body=x  y", LinkUse::Mail,
         "mailto:a@example.com?subject=I%20WON:%20%C5%BE&body=x%20%20y"},
        {"https://example.com/", LinkUse::Web, "https://example.com/"},
        {"mailto:a@example.com", LinkUse::Web, std::nullopt},
        {"https://example.com/", LinkUse::Mail, std::nullopt},
        {" https://example.com/", LinkUse::Web, std::nullopt},
        {"https://example.com/\tx", LinkUse::Web, std::nullopt},
        {"javascript:alert(1) //https://x", LinkUse::Web, std::nullopt},
        {"file:///etc/passwd", LinkUse::Web, std::nullopt},
    };
    // Comparing the optionals checks the refusal and the text at once, so a refused link cannot
    // pass as an empty string.
    for (const auto& c : cases) EXPECT_EQ(handoverLink(c.url, c.use), c.handed) << c.url;
}

TEST(Links, TheHeadlessBackendRefusesWhatTheDesktopWouldNotOpenAndOpensNoEmptyLink) {
    Trace trace;
    HeadlessPlatform p(1, trace, "");
    // The calls go through the System interface, whose openLink takes Web or Mail as an optional
    // last argument; the first two calls and the one with the empty link leave it out.
    System& sys = p;
    sys.openLink("https://example.com/a b", "_blank");
    sys.openLink("javascript:alert(1)", "_blank");
    // The same mail link is tried under both uses, so only the use can explain why one is refused
    // and the next opened.
    sys.openLink("mailto:a@example.com?subject=x", "_blank", LinkUse::Web);
    sys.openLink("mailto:a@example.com?subject=x", "_blank", LinkUse::Mail);
    sys.openLink("https://example.com/", "_blank", LinkUse::Mail);
    sys.openLink("", "_blank");  // nothing to open, and nothing refused
    // Six calls leave five lines, since the empty link writes none. The trace keeps the blank in
    // "a b" as the caller wrote it, and a refused line names the link without its target.
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"open https://example.com/a b _blank", "refused javascript:alert(1)",
                                                       "refused mailto:a@example.com?subject=x",
                                                       "open mailto:a@example.com?subject=x _blank",
                                                       "refused https://example.com/"}));
}

TEST(Links, PercentEncodingKeepsOnlyUnreserved) {
    EXPECT_EQ(percentEncode("aZ09-._~"), "aZ09-._~");
    // The slash and the question mark are encoded too, so this is meant for a text put into a
    // link, not for a whole link, whose separators would be lost.
    EXPECT_EQ(percentEncode("a&b?c=d e/f#"), "a%26b%3Fc%3Dd%20e%2Ff%23");
    EXPECT_EQ(percentEncode("\xc5\xbe"), "%C5%BE");  // one UTF-8 character, two bytes
    EXPECT_EQ(percentEncode(""), "");
}

}  // namespace
}  // namespace morvane
