// The message bar and the information box, which blank themselves a simulated minute after
// their last text, and the three beeps of the speaker: what every subsystem tells the operator
// through, so it lies below them all and knows nothing of what they tell.
#pragma once

#include <string_view>

#include "common/types.h"

class Platform;

struct MessageState {
    // When each area blanks itself (idleTime: it is blank).
    SimTime messageBarClearTime = 0;
    SimTime infoBoxClearTime = 0;
    bool soundEnabled = false;
    // The page of the key help in the information box, 0 when it is not there: whatever else
    // the box shows replaces it.
    int keyHelpPage = 0;
};

// The two areas that blank themselves.
enum class MessageArea { Bar = 1, InfoBox = 2 };
// The information box's frame, corners inclusive.
inline constexpr int infoBoxX1 = 180, infoBoxY1 = 380, infoBoxX2 = 500, infoBoxY2 = 479;
// The speaker's three sounds: a short tick, a low tone and a high one (the warning's).
enum class BeepKind { Tick = 1, Low = 2, High = 3 };

// The two areas on the PC the run talks to, at the simulated time of the run.
class MessageBar {
public:
    MessageBar(Platform& pc, MessageState& state, const SimTime& now) : pc_(pc), state_(state), now_(now) {}

    // A warning in red; it beeps when the sound is on.
    void show(std::string_view text);
    void armClearTimer(MessageArea area);
    // The grey information form of the message bar, for texts that inform rather than warn:
    // begin hides the pointer and leaves the small font set for text from (messageTextX,
    // messageTextY); end shows the pointer and arms the bar's clear timer.
    void beginInformationLine();
    void endInformationLine();
    // The information box's frame with a rule under its heading at ruleY, the pointer hidden
    // and the small font set; the caller shows the pointer and arms the box's timer.
    void beginInfoBox(int ruleY);
    void scanClearTimers();
    // Blanks the message bar or the information box at once, leaving its clear timer running.
    void blankMessageBar();
    void blankInfoBox();
    void beep(BeepKind kind);

private:
    void blankArea(MessageArea area);

    Platform& pc_;
    MessageState& state_;
    const SimTime& now_;
};
