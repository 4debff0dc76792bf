// The station tables. The two depots come last (10, 11) so that the nine stations keep the
// order of the line from Lipovec-Hory to Kosno, the order the departure board lists them in.
#include "layout/layout.h"

const char* const stationCodes[stationCount + 1] = {"", "LH", "NJ", "ZH", "HK", "BJ", "HR", "KL", "OJ", "KO", "dLH", "dKO"};
const char* const stationNames[stationCount + 1] = {"", "Lipovec-Hory", "Nizky Jarabov", "Za Horkou", "Hrebenska Kotlina",
    "Biely Jedlinec", "Hrebenska Rovienka", "Kriva Luka", "Orlie Jazero", "Kosno", "Lipovec-Hory depo", "Kosno depo"};
const char* const stationNamesUpper[stationCount + 1] = {"", "LIPOVEC-HORY", "NIZKY JARABOV", "ZA HORKOU", "HREBENSKA KOTLINA",
    "BIELY JEDLINEC", "HREBENSKA ROVIENKA", "KRIVA LUKA", "ORLIE JAZERO", "KOSNO", "LIPOVEC-HORY depo", "KOSNO depo"};

const char* stationText(const char* const (&table)[stationCount + 1], int stationIndex) {
    return (1 <= stationIndex && stationIndex <= stationCount) ? table[stationIndex] : "";
}
