// The claim screen (screen 29): the won prize's name, its code on the clipboard, the wallet address typed
// by the player, and the prize-claim e-mail handed to the mail composer before the game ends.
#pragma once
#include <string>

namespace morvane {

class kambariai_1;

// The entry script of screen 29.
void enterClaimScreen(kambariai_1& flow);
void startAgain_clicked(kambariai_1& flow);

// The prize-claim e-mail link (mailto, RFC 6068): each inserted text percent-encoded, so whatever it
// holds stays inside its own header field.
std::string claimLink(const std::string& prizeName, const std::string& wallet, const std::string& prizeCode);

}  // namespace morvane
