// The checks of the layout data. They come in three groups: the records on their own (ranges,
// ids, references), the records against what the program fixes itself (click rectangles,
// track-number labels, decorations, line tables, the sets of the function keys, the trainset
// stations), and the geometry that later checks build on (sections that meet share an end
// point). Each check has its file (kvac/layout_checks.h lists them); this one runs them in
// the order their messages come out.
#include "kvac/validator.h"

#include "kvac/layout_checks.h"

void validateLayout(const LayoutSource& src, std::vector<std::string>& errors) {
    using namespace layoutChecks;
    std::vector<std::string> found;
    LayoutCheck c(src, found);
    checkRecords(c);
    // Geometry on broken references would only repeat them.
    if (found.empty()) {
        DrawnLayout drawn(c);
        checkClickRectangles(c, drawn);
        checkMeetingPoints(c);
        checkLineChains(c);
        checkLetters(c);
        checkKeySets(c);
        checkDrawnDiagram(c, drawn);
    }
    errors.insert(errors.end(), found.begin(), found.end());
}
