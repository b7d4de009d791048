#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "print/printsettings.h"
#include "print/sums.h"
#include "print/surface.h"

namespace print {

// Values of `Listenart`.
enum ListKind : int {
  kTagesjournal = -1,
  kAlleBewegungen = 0,
  kHauptUndUntergruppen = 1,
  kNurHauptgruppen = 2,
  kAbrechnung = 3,
  kKontenplan = 4,
};

// Values of `Ausgabeart`.
enum Output : int { kBildschirm = 0, kDrucker = 1, kAbgebrochen = 3 };

// Values of `Blaetterstatus`.
enum Paging : int { kZeichnen = 0, kWeiter = 1, kAbbruch = 3, kDruck = 6 };

// What the screen page waits for: the next page of a list, or the end of a list.
enum class WaitKind { NextPage, EndOfList };

// The page engine of the print window `TFDrucken`: one instance, its state shared by every
// list. Producers ask `contr` before each line, draw at `zeilenpos` and add `zeile`.
class PageEngine {
 public:
  PageEngine();

  // Menu and list state.
  int listenart = kAlleBewegungen;
  int kassenwahl = 0;
  int auswahlart = 0;
  int ausgabeart = kBildschirm;
  int blaetterstatus = kZeichnen;
  bool anhangmodus = false;

  // Page state.
  int zeilenpos = 0;
  int linienversatz = 0;
  int seitenzahl = 1;
  double schriftfaktor = 1.0;
  int betragsbreite = 0;
  int xLinks = 0, xNummer = 0, xDatum = 0, xCode = 0, xText = 0, xDif = 0, xEinnahmen = 0, xAusgaben = 0;
  SumPair summeTotal, summeArt, summeHaupt, summeUnter, summeAnlagen;
  QString uebertragtext;

  PrintSettings settings;
  ListHeader header;

  // Runs the screen page's message loop until `blaetterstatus` is no longer 0; the button
  // handlers below end it. Without one, a screen list ends at its first full page.
  std::function<void(WaitKind)> wait;

  // Set-up of printed output (`drucken` steps 3 to 7) and of the screen page (`listeClick`
  // steps 2 to 4) on a surface that stays valid until the list ends.
  void beginPrinter(Surface& surface);
  void beginScreen(Surface& surface);
  Surface& surface() const { return *surface_; }
  bool printing() const { return ausgabeart == kDrucker; }

  int zeile();
  bool contr();
  QString euro(int64_t cents) const;
  static QString Replicate(QChar c, int n) { return QString(n, c); }
  void linien();
  void liniensumme();
  void kopf();
  void drucktitel();
  void ubertrag();
  // End of a screen list: wait for "ENDE DER LISTE" unless aborted.
  void finishScreenList();
  // End of a printed list: the last page number, then the document is closed.
  void endPrinted();
  void zeroSums();

  // Button handlers: "Weiterblättern", "Abbruch", "ENDE DER LISTE".
  void Button6Click();
  void Button9Click();
  void Button1Click();

  // Drawing helpers in the engine's coordinates and fonts.
  void groesse(int k);  // font size rnd(k × Schriftfaktor)
  void fett(bool bold);
  int breite(const QString& text);
  void text(int x, int y, const QString& text);
  void rechts(int xRight, int y, const QString& text);  // right-aligned on xRight
  void pageNumber(int number);
  // Left edge of "(Dif.:" and its amount right-aligned on `xDif`, at `zeilenpos`.
  void difText(int64_t cents);
  bool linesOn() const { return settings.grLinie != "0"; }
  bool cellRules() const { return settings.grLinie == "1"; }

 private:
  void calibrate(int size, int letters, double target);
  Surface* surface_ = nullptr;
};

}  // namespace print
