// The screen flow: 33 screens, start-up, music, keys, application notices, about and sharing.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "level/screen_flow.hpp"
#include "platform/links_file.hpp"
#include "platform/stage.hpp"
#include "platform/xml.hpp"
#include "shell/prize_fetch.hpp"

namespace morvane {

class kambariai_1 : public Clip, public ScreenFlow {
public:
    static constexpr int kScreens = 33;
    explicit kambariai_1(Stage& stage);
    std::string className() const override { return "kambariai_1"; }

    // ScreenFlow
    void showScreen(int screen) override { gotoAndStop(screen); }
    void nextScreen() override { nextFrame(); }
    Clip* zaidimas9() const override { return child("zaidimas9"); }
    void showScreenAndPlay(int screen) { gotoAndPlay(screen); }

    // State members that outlive a screen
    std::int32_t garsas = 0;
    std::int32_t go123 = 0;
    std::string version;
    XmlDocument descriptor;
    std::string ns;
    Sound mySounddjtrack, mySoundclick, mySoundstart, mySoundgameOver;
    // Prize wheel and claim screen texts
    std::int32_t frameNumber = 0;
    std::string frameTexta, frameTexta2, text, text2, initialText;
    Sound mySoundvirus2, mySoundbadluck1;
    // The prize fetch of the prize list (screen 25) and that of the prize wheel (screen 28)
    LinksFile myXML, myXML2;
    std::string XML_URL, XML_URL2;
    PrizeRequest myXMLURL, myXMLURL2;
    PrizeLoader myLoader, myLoader2;
    PrizeFetchMembers prizeListFetch() { return {myXML, XML_URL, myXMLURL, myLoader}; }
    PrizeFetchMembers prizeWheelFetch() { return {myXML2, XML_URL2, myXMLURL2, myLoader2}; }

    // A member by name as text, for the scenario driver; nothing for an unknown name.
    std::optional<std::string> member(const std::string& name) const;
    // Told of every screen entered, before its elements and script (the trace's "screen N").
    std::function<void(int)> onScreenEntered;

    // Handlers
    void buttonExit_clicked();
    void CheckKeypress(KeyDownEvent& e);
    void BackText();
    void MenuText();
    void SearchText();
    void handleDeactivate();
    void handleActivate();
    void play_quadlo_clicked();
    void play_about_clicked();
    void twitter_btn_clicked();
    void soundcloud_btn_clicked();
    void go_clicked();
    void go2_clicked();
    void go8_clicked();
    void go10_clicked();
    void go11_clicked();
    void go12_clicked();
    void replay_clicked();
    void play_back_clicked();
    void collect_clicked();

    static std::string shareLink();

protected:
    void onEnter(int frame) override;
    void frameScript(int frame) override;

private:
    void startUp();
    void startMusic();
    void arm(const std::string& control, void (kambariai_1::*handler)());
    void openLink(const std::string& url);
    void readVersion();
};

}  // namespace morvane
