// libasound's own error lines kept off the terminal while the audio device opens. On a machine without a sound
// card it prints a screenful before the game says, in one line, that it runs silent.
#pragma once

namespace morvane {

// While alive, libasound's error lines go nowhere; after, its own handler is back. It reaches the library SDL
// loads by its name, never linking it, and does nothing where the library is not there.
class QuietAlsa {
public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    void* library_ = nullptr;
    void* setHandler_ = nullptr;
};

}  // namespace morvane
