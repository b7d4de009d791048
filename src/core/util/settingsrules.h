#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <string>

namespace util {

// The conversions and checks of the settings window "Einstellungen" on the program-wide values.

inline constexpr const char* kRestartMessage =
    "Um die Änderungen durchzuführen müssen Sie das Programm schließen und neu starten!";
inline constexpr const char* kScaleRangeMessage = "Geben Sie eine Zahl zwischen 50 und 150 ein!";
inline constexpr const char* kMarginsMessage =
    "Seiteneinstellungen stimmen nicht! Bitte korrigieren Sie die Einstellungen oder stellen Sie sie auf "
    "\"Standard\" zurück (Differenz zwischen dem oberen und unteren Rand ist zu klein.";

inline constexpr int kMinScale = 50;
inline constexpr int kMaxScale = 150;

// A margin typed in centimetres (the locale's decimal separator, no thousands separators) held
// as 100 − round(c × 100), halves to even: "2,5" → −150, "28" → −2700. None when the text is
// no number, or one too large to hold.
std::optional<int> marginFromText(const QString& text, const QLocale& locale);
// A held margin shown in centimetres with at most two decimals: −150 → "2,5", −2700 → "28".
QString marginText(int margin, const QLocale& locale);
// The margins may stay: the bottom lies more than 10 cm below the top and at most 29 cm down.
bool marginsAcceptable(int pageTop, int pageBottom);

enum class ScaleInput {
  Unchanged,   // the scale in force typed again
  Changed,     // taken; used from the next start
  OutOfRange,  // not from 50 to 150: the scale stays
  NotANumber,  // not a whole number: the scale stays
};
// Applies a typed screen scale (percent) to the program-wide scale.
ScaleInput applyScale(int& scale, const QString& text);

// A font number as typed with every "." and "," removed: "1,5" → "15" (Windows-1252 bytes).
std::string fontNumberFromText(const QString& text);

}  // namespace util
