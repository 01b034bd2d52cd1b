// The intro, which leads to the main menu, and the 3-2-1 countdown, which leads to the screen in go123.
#pragma once
#include "platform/stage.hpp"

namespace morvane {

class intro_2 : public Clip {
public:
    explicit intro_2(Stage& stage);
    std::string className() const override { return "intro_2"; }

protected:
    void frameScript(int frame) override;
};

class _321_12 : public Clip {
public:
    explicit _321_12(Stage& stage);
    std::string className() const override { return "_321_12"; }

protected:
    void frameScript(int frame) override;
};

}  // namespace morvane
