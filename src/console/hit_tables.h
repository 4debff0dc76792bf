// The constant hit tables of the console: which element or place lies under a point, and
// which elements the information and closure keys accept.
#pragma once

struct HitRect {
    int id;
    int x1, x2, y1, y2;
};

// A point lies in a rectangle when x1 < x < x2 and y1 < y < y2: shared borders belong to neither.
inline bool insideOpen(const HitRect& r, int x, int y) { return r.x1 < x && x < r.x2 && r.y1 < y && y < r.y2; }

inline constexpr int elementHitCount = 165;
inline constexpr int placeHitCount = 25;
extern const HitRect elementHitTable[elementHitCount];
extern const HitRect placeHitTable[placeHitCount];

// The element id under a point, 0 when none.
int elementAt(int x, int y);

// Elements accepted by F3/F5, by F4/F6 and by F7.
bool isTrainInfoId(int id);
bool isReadinessId(int id);
bool isClosureId(int id);
