// Places on the 640 x 480 screen that more than one subsystem writes to.
#pragma once

// Where the message bar's text starts (small font); messages, the information windows and
// the train prompts all write from here.
inline constexpr int messageTextX = 245, messageTextY = 84;
