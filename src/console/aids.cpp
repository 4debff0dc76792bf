// Training aids (--aids): what the console as specified leaves the trainee to guess. A
// refused route or cancellation and an F7 that changes nothing say why in the message bar; a
// start signal that waits for its second click blinks in a box; the release-delay boxes count
// down; KONIEC asks first; the key help has two more pages. Without --aids none of it runs.
#include <string>

#include "console/hit_tables.h"
#include "console/world.h"
#include "messages/question_box.h"

namespace {

// The box colour is one the diagram never uses, so its off phase can tell its own pixels from
// whatever was drawn over them meanwhile.
constexpr int markColour = LightMagenta;
// Blink cadence on the PC clock, in hundredths: on for the first part of each period.
constexpr int blinkPeriod = 80, blinkOn = 50;

// The quit prompt, drawn like the depot prompts, above the button panel.
constexpr int quitX = 515, quitY = 386;

const HitRect* firstRectOf(int id) {
    for (const HitRect& r : elementHitTable)
        if (r.id == id) return &r;
    return nullptr;
}

// Calls f(x, y) for every pixel of the two-pixel box with outer corners (x1, y1), (x2, y2).
template <class F>
void forMarkPixels(int x1, int y1, int x2, int y2, F f) {
    for (int ring = 0; ring < 2; ++ring) {
        const int a = x1 + ring, b = y1 + ring, c = x2 - ring, d = y2 - ring;
        for (int x = a; x <= c; ++x) {
            f(x, b);
            f(x, d);
        }
        for (int y = b + 1; y < d; ++y) {
            f(a, y);
            f(c, y);
        }
    }
}

void drawMark(World& w, const HitRect& r) {
    PendingMark& m = w.console.pendingMark;
    // The box stands one pixel outside the signal's click rectangle, whose bounds are open.
    m.x1 = r.x1 - 2;
    m.y1 = r.y1 - 2;
    m.x2 = r.x2 + 2;
    m.y2 = r.y2 + 2;
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    int n = 0;
    forMarkPixels(m.x1, m.y1, m.x2, m.y2, [&](int x, int y) {
        if (n < pendingMarkCapacity) m.saved[n++] = uint8_t(g.getPixel(x, y));
        g.putPixel(x, y, markColour);
    });
    w.pc->showPointer();
    m.shown = true;
}

void eraseMark(World& w) {
    PendingMark& m = w.console.pendingMark;
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    int n = 0;
    forMarkPixels(m.x1, m.y1, m.x2, m.y2, [&](int x, int y) {
        if (n < pendingMarkCapacity && g.getPixel(x, y) == markColour) g.putPixel(x, y, m.saved[n]);
        ++n;
    });
    w.pc->showPointer();
    m.shown = false;
}

void refreshMark(World& w) {
    const InterlockingState& ilk = w.ilk;
    const int pending = ilk.clickCount == 1 ? ilk.selectedStart : 0;
    const HitRect* r = pending != 0 ? firstRectOf(pending) : nullptr;
    const RealTime t = w.pc->now();
    const int hundredths = ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
    const bool on = r != nullptr && hundredths % blinkPeriod < blinkOn;
    PendingMark& m = w.console.pendingMark;
    if (m.shown && (!on || m.x1 != r->x1 - 2 || m.y1 != r->y1 - 2)) eraseMark(w);
    if (on && !m.shown) drawMark(w, *r);
}

void refreshCountdowns(World& w) {
    const char kinds[2] = {'A', 'C'};
    for (int k = 0; k < 2; ++k) {
        DelayCountdown now;
        for (int i = 1; i <= releaseTimerSlots; ++i) {
            const ReleaseTimer& t = w.ilk.releaseTimers[i];
            if (t.kind != kinds[k] || t.expiry == idleTime) continue;
            ++now.timers;
            if (t.expiry > now.latest) now.latest = t.expiry;
        }
        DelayCountdown& shown = w.console.countdowns[k];
        if (now.timers == 0) {
            shown = DelayCountdown{};
            continue;
        }
        // Whole seconds left until the last delay of the kind ends and its box goes out.
        const SimTime left = now.latest - w.console.simTime;
        now.seconds = left <= 0 ? 0 : int((left + 9) / 10);
        if (now.timers == shown.timers && now.latest == shown.latest && now.seconds == shown.seconds) continue;
        showDelayCountdown(w, kinds[k], now.seconds);
        shown = now;
    }
}

void eraseQuitPrompt(World& w) {
    w.pc->hidePointer();
    eraseQuestionBox(w.gfx(), quitX, quitY);
    w.pc->showPointer();
}

}  // namespace

std::string_view refusalText(RouteRefusal why) {
    switch (why) {
    case RouteRefusal::None: return {};
    case RouteRefusal::NotAStart: return "Vlakova cesta sa zacina kliknutim na navestidlo.";
    case RouteRefusal::SignalNotAtStop: return "Z navestidla uz vedie postavena vlakova cesta.";
    case RouteRefusal::NotAnEnd: return "Koniec vlakovej cesty nie je kolaj, vyber bol zruseny.";
    case RouteRefusal::NoSuchRoute: return "Vlakova cesta z tohto navestidla na tuto kolaj neexistuje.";
    case RouteRefusal::SectionOccupied: return "Vlakovu cestu nemozno postavit, usek je obsadeny vlakom.";
    case RouteRefusal::SectionClosed: return "Vlakovu cestu nemozno postavit, kolaj je vylucena.";
    case RouteRefusal::ConflictingRoute: return "Vlakovu cestu nemozno postavit, je postavena nepriatelska cesta.";
    case RouteRefusal::SectionReleasing: return "Vlakovu cestu nemozno postavit, usek je v zavere zrusenej cesty.";
    case RouteRefusal::SectionNotFree: return "Vlakovu cestu nemozno postavit, usek nie je volny.";
    case RouteRefusal::LineOtherWay: return "Vlakovu cestu nemozno postavit, trat ma opacny smer.";
    case RouteRefusal::LineOccupied: return "Vlakovu cestu nemozno postavit, tratovy usek nie je volny.";
    case RouteRefusal::NoLineRule: return "Vlakovu cestu nemozno postavit, nevedie na trat.";
    case RouteRefusal::TableFull: return "Vlakovu cestu nemozno postavit, je postavenych 20 ciest.";
    case RouteRefusal::RestoreTableFull: return "Cestu nemozno obnovit, je postavenych 20 ciest.";
    case RouteRefusal::CancelInUse: return "Cestu nemozno zrusit, vlak uz do nej vosiel.";
    case RouteRefusal::CancelNoTimer: return "Cestu nemozno zrusit, bezi 20 casovych zaverov.";
    }
    return {};
}

void showRefusal(World& w, RouteRefusal why) {
    const std::string_view text = refusalText(why);
    if (!text.empty()) w.messageBar().show(text);
}

void showClosureRefusal(World& w, int elementId, TrackSectionState stateBefore) {
    if (elementId == 0) {
        w.messageBar().show("F7: pod ukazovatelom nie je kolaj.");
    } else if (elementId < 101 || elementId > 200) {
        w.messageBar().show("F7: vylucit mozno len kolaj v stanici.");
    } else if (!isClosureId(elementId)) {
        w.messageBar().show("F7: tuto kolaj nemozno vylucit.");
    } else if (stateBefore == TrackSectionState::Occupied) {
        w.messageBar().show("Kolaj je obsadena vlakom, vyluku nemozno zacat.");
    } else if (stateBefore == TrackSectionState::Locked) {
        w.messageBar().show("Kolaj je v zavere vlakovej cesty, vyluku nemozno zacat.");
    } else {
        w.messageBar().show("Kolaj nie je volna, vyluku nemozno zacat.");
    }
}

void keyHelpRequested(World& w) {
    const int shown = w.console.messages.keyHelpPage;
    const int page = w.console.aids && shown != 0 ? shown % keyHelpPages + 1 : 1;
    showKeyHelpPage(w, page);
    w.messageBar().armClearTimer(MessageArea::InfoBox);
}

void refreshAids(World& w) {
    refreshMark(w);
    refreshCountdowns(w);
}

void showQuitPrompt(World& w) {
    Graphics& g = w.gfx();
    w.pc->hidePointer();
    g.setLineStyle(SolidLine);
    drawQuestionBox(g, quitX, quitY, "Ukoncit program?");
    w.pc->showPointer();
    w.console.quitPromptOpen = true;
}

bool serveQuitPrompt(World& w) {
    ConsoleState& c = w.console;
    if (!c.quitPromptOpen || c.operatorMode != 1) return false;
    const Answer answer = answerAt(c.pointerX, c.pointerY, quitX, quitY);
    if (answer == Answer::None) return false;
    eraseQuitPrompt(w);
    c.quitPromptOpen = false;
    c.operatorMode = 0;
    if (answer == Answer::Yes) c.quitRequested = true;
    return true;
}
