/*
 * Turns a won prize into a mail draft and then ends the game. On entry the prize name and code are
 * copied from frameTexta and frameTexta2 into text and text2. The press handler later joins those
 * copies with the typed wallet address to build the mailto link, so entry has to run before it.
 */
#include "shell/claim_screen.hpp"

#include "build_settings.hpp"
#include "platform/links.hpp"
#include "platform/plain_text.hpp"
#include "shell/kambariai.hpp"

namespace morvane {

std::string claimLink(const std::string& prizeName, const std::string& wallet, const std::string& prizeCode) {
    return std::string("mailto:") + settings::kClaimEmail + "?subject=" + "I WON: " + percentEncode(prizeName) +
           "&body=" + "Hello I compleated all Morvane levels, here is my Wallet Address: " + percentEncode(wallet) +
           "  and here is my Unique Code: " + percentEncode(prizeCode);
}

void enterClaimScreen(kambariai_1& flow) {
    flow.stop();
    flow.text = flow.frameTexta;
    if (auto* name = flow.childAs<TextField>("lasField")) name->setText(flow.text);
    flow.text2 = flow.frameTexta2;
    flow.initialText.clear();
    // The code comes from a remote file: pasted into a terminal, a line break in it would run a command.
    flow.stage().services().system->setClipboard(clipboardLine(flow.frameTexta2));
    if (Clip* send = flow.child("startAgain"))
        send->addListener(PointerEvent::Press, "startAgain_clicked", [&flow] { startAgain_clicked(flow); });
}

void startAgain_clicked(kambariai_1& flow) {
    auto* box = flow.childAs<TextField>("myTextBox");
    // Without the text box the wallet is an empty string, and the mail link is still built and
    // opened.
    flow.initialText = box ? box->text() : std::string();
    Sound(flow.stage(), "click").play();
    Services& s = flow.stage().services();
    s.log->line(flow.initialText);
    s.log->line(flow.text);
    s.log->line(flow.text2);
    s.system->openLink(claimLink(flow.text, flow.initialText, flow.text2), "_blank", LinkUse::Mail);
    // Exit comes last, after the log lines and the link have been handed over.
    s.app->exit();
}

}  // namespace morvane
