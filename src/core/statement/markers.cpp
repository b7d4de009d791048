/*
 * Turns an account code into the short marker used in the export by scanning a fixed table of
 * joined code and marker texts. The table is searched from the front on each call, so its entries
 * need no sorting, and no state is kept between calls.
 */
#include "core/statement/markers.h"

#include <algorithm>
#include <iterator>

namespace statement {

namespace {

// The office's table as it stands, one line per code: the code, "$" and the marker.
constexpr std::string_view kMarkerLines[] = {
    "E0801$0E", "A1401$0A", "A0101$x",  "A0201$x",  "A0202$x",  "A0203$x",  "A0204$x",  "A0205$x",
    "A0206$x",  "A0301$x",  "A0302$x",  "A0303$x",  "A0304$x",  "A0405$x",  "A0503$x",  "A0602$x",
    "A0604$x",  "A0606$x",  "A0701$x",  "A0705$x",  "A0801$x",  "A0802$x",  "A0803$x",  "A0804$x",
    "A0805$x",  "A0806$x",  "A0807$x",  "A0901$x",  "A0902$x",  "A0903$x",  "A0904$x",  "A0905$x",
    "A0906$x",  "A0907$x",  "A0908$x",  "A0909$x",  "A1002$x",  "A1101$x",  "A1102$x",  "A1201$0A",
    "A1202$0A", "A1203$0A", "A1204$4A", "A1205$0A", "A1206$x",  "A1207$0A", "A1301$0A", "A1302$0A",
    "A1303$0A", "A1304$0A", "A1305$0A", "A1306$0A", "A1307$0A", "A1308$0A", "A1309$0A", "A1310$0A",
    "A1311$0A", "A1312$0A", "A1313$0A", "A1314$0A", "A1315$0A", "A1501$0A", "E0105$0E", "E0601$4E",
    "E0602$4E", "E0603$0E", "E0701$0E", "E0702$0E", "E0703$0E", "E0704$0E", "E0705$0E", "E0706$0E",
    "E0707$0E", "E0708$0E", "E0709$0E", "E0710$0E", "E0711$0E", "E0712$0E", "E0713$0E", "E0714$0E",
    "E0715$0E", "E0901$0E",
};
// Has to change together with the table, so a line lost or added by accident stops the build.
static_assert(std::size(kMarkerLines) == 82);

}  // namespace

std::string markerOf(std::string_view code) {
  const auto line =
      std::find_if(std::begin(kMarkerLines), std::end(kMarkerLines), [code](std::string_view l) {
        // The part before "$" must equal the code whole: "A01" does not find "A0101$x".
        const size_t dollar = l.find('$');
        return l.substr(0, dollar) == code;
      });
  if (line == std::end(kMarkerLines)) return {};
  // Takes up to three characters after "$": "E0801$0E" gives "0E" and "A0101$x" gives "x".
  return std::string(line->substr(line->find('$') + 1, 3));
}

}  // namespace statement
