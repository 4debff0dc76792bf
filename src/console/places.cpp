// The place descriptions shown on the line profile screen and by F1.
#include "common/screen.h"
#include "console/world.h"

namespace {

// Kilometres run from LH on the main line, from BJ on the branch to HK and from KO on the cog
// railway; BJ and OJ also carry their position on the line that starts there.
const char* const placeTexts[30] = {
    "",
    "Zel.stanica LIPOVEC-HORY (LH), km 0.4, 675 mnm",
    "Vyhybna NIZKY JARABOV (NJ), km 5.1, 677 mnm",
    "Zastavka BUKOVINKA, km 8.3, 760 mnm",
    "Vyhybna ZA HORKOU (ZH), km 10.0, 835 mnm",
    "Zastavka NIZNY JEDLINEC, km 10.9, 890 mnm",
    "Zel.stanica BIELY JEDLINEC (BJ), km 13.1, (km 0.0), 990 mnm",
    "Zastavka MALY JEDLINEC, km 13.7, 985 mnm",
    "Zastavka KAMENEC, km 14.1, 1000 mnm",
    "Zastavka HREBENSKE CHATY, km 15.2, 1000 mnm",
    "Vyhybna HREBENSKA ROVIENKA (HR), km 16.8, 985 mnm",
    "Zastavka HORAREN, km 18.4, 995 mnm",
    "Zastavka ZADNA ROVIENKA, km 19.8, 1040 mnm",
    "Zel.stanica KRIVA LUKA (KL), km 22.3, 1100 mnm",
    "Zastavka LIPOVSKE JAZIERKO, km 27.4, 1250 mnm",
    "Zel.stanica ORLIE JAZERO (OJ), km 29.1, (km 4.6), 1320 mnm",
    "Zastavka SIRY VYHLAD, km 1.0, 970 mnm",
    "Zastavka VYSNY JEDLINEC, km 1.6, 955 mnm",
    "Zastavka HREBENSKA PASEKA, km 3.3, 915 mnm",
    "Zastavka SUCHA PASEKA, km 3.7, 870 mnm",
    "Zel.stanica HREBENSKA KOTLINA (HK), km 6.0, 850 mnm",
    "Zastavka HREBENSKY HAJ, km 1.4, 1025 mnm",
    "Zel.stanica KOSNO (KO), km 0.0, 895 mnm",
    "Zeleznicne stanice Dialkovej obsluhy zabezpecovacieho zariadenia",
    "Zastavky Hrebenskych elektrickych zeleznic a Ozubnicovej zeleznice",
    "Trat Hrebenskych elektrickych zelenic",
    "Trat Ozubnicovej zeleznice",
    "Centrum riadenia dopravy KVA a OZ Biely Jedlinec",
    "Depo LIPOVEC-HORY (dLH)",
    "Depo KOSNO (dKO)",
};

}  // namespace

// The click sounds for every description, whether or not the speaker is switched on: the
// operator hears that the pointer found a place.
std::string_view describePlace(World& w, int placeNumber) {
    w.console.shownPlace = placeNumber;
    w.messageBar().beep(BeepKind::Tick);
    if (placeNumber < 1 || placeNumber > 29) return {};
    return placeTexts[placeNumber];
}

void placeWindow(World& w, int placeNumber) {
    w.messageBar().beginInformationLine();
    w.gfx().setColor(White);
    w.gfx().outText(messageTextX, messageTextY, describePlace(w, placeNumber));
    w.messageBar().endInformationLine();
}
