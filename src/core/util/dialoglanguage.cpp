/*
 * Looks up the captions and button texts of message dialogs in constant tables, indexed by the
 * enum's value. One pointer shared by the whole program says which table is in force; it starts at
 * the toolkit's English texts. Both lookups read it anew on each call, so a change of language
 * shows in texts fetched afterwards, not in strings already handed out.
 */
#include "core/util/dialoglanguage.h"

#include <array>

namespace util {

namespace {

struct Texts {
  std::array<const char*, 4> captions;
  std::array<const char*, 11> buttons;
};

// Order of DialogType (without Custom) and of DialogButton.
constexpr Texts kToolkit{{"Warning", "Error", "Information", "Confirm"},
                         {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All",
                          "Yes to &All", "&Help"}};
constexpr Texts kGerman{{"Warnung", "Fehler", "Information", "Bestätigung"},
                        {"&Ja", "&Nein", "Ok", "Abbrechen", "&Abbrechen", "&Wiederholen", "&Ignorieren",
                         "A&lle", "A&lle Nein", "A&lle Ja", "&Hilfe"}};
constexpr Texts kItalian{{"Avvertimento", "Errore", "Informazione", "Conferma"},
                         {"&Si", "&No", "Ok", "Cancellare", "A&bortire", "&Ripetere", "&Ignorare", "&Tutti",
                          "Tutti N&o", "T&utti Si", "&Aiuto"}};

const Texts*& current() {
  static const Texts* texts = &kToolkit;
  return texts;
}

}  // namespace

QString dialogCaption(DialogType type) {
  // Custom has the value 4, one past the four captions, so it must leave before the lookup.
  if (type == DialogType::Custom) return {};
  return QString::fromUtf8(current()->captions[static_cast<size_t>(type)]);
}

QString dialogButtonText(DialogButton button) {
  return QString::fromUtf8(current()->buttons[static_cast<size_t>(button)]);
}

void setDialogLanguage(int language) {
  if (language == 1) current() = &kGerman;
  if (language == 2) current() = &kItalian;
}

}  // namespace util
