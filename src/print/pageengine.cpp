/*
 * Keeps the position, fonts, columns and sums of a list and changes pages for it, on paper or on
 * the screen. A list starts with `beginPrinter` or `beginScreen`, which set the surface that the
 * other drawing calls need. Producers then ask `contr` before a line; it closes a full page and
 * opens the next, with title, column heads and carry line where the list has them. On the screen
 * it also waits for the user, whose buttons change `blaetterstatus`, and after an abort it refuses
 * further lines.
 */
#include "print/pageengine.h"

#include "data/amount.h"
#include "print/listlines.h"
#include "print/rounding.h"

namespace print {

namespace {

const QString kUebertrag = QStringLiteral("ÜBERTRAG");
const QString kSumme = QStringLiteral("SUMME");

}  // namespace

PageEngine::PageEngine() : uebertragtext(kUebertrag) {}

// Scales the fonts so that a row of `letters` times "a" at `size` would fill `target`: a measured
// width of 1200 for a target of 1440 gives 1.2, and `groesse(10)` then sets size 12. It leaves
// size 10 in force, which the measurements after it rely on.
void PageEngine::calibrate(int size, int letters, double target) {
  surface_->setFontName(QStringLiteral("Arial"));
  surface_->setBold(false);
  surface_->setFontSize(size);
  // A font number that is no positive count would divide by zero; the default stands in.
  if (letters <= 0) letters = 15;
  const int w = surface_->textWidth(Replicate(u'a', letters));
  schriftfaktor = w > 0 ? target / w : 1.0;
  groesse(10);
}

void PageEngine::beginPrinter(Surface& surface) {
  surface_ = &surface;
  // Set before `calibrate` and `zeile`, because the sign of the line step depends on the output.
  ausgabeart = kDrucker;
  blaetterstatus = kDruck;
  surface.setPenWidth(2);
  calibrate(55, settings.druckfont, 1440.0);
  linienversatz = rnd(zeile() / 10.0);
  betragsbreite = breite(QStringLiteral("999.999.999.999"));
  xLinks = 111;
  xNummer = 200;
  xDatum = 225;
  xCode = 460;
  xText = 730;
  xAusgaben = 1860;
  // The amount columns are laid out from the right edge: with `betragsbreite` 250, income ends at
  // 1610 and the difference at 1360.
  xEinnahmen = 1860 - betragsbreite;
  xDif = 1860 - 2 * betragsbreite;
  // The day journal's sums are left to `openingSums`, which clears them itself.
  if (listenart != kTagesjournal) zeroSums();
  seitenzahl = 1;
  zeilenpos = settings.seiteOben;
}

void PageEngine::beginScreen(Surface& surface) {
  surface_ = &surface;
  ausgabeart = kBildschirm;
  blaetterstatus = kZeichnen;
  surface.setPenWidth(1);
  const int sw = surface.screenWidth();
  calibrate(130, settings.bildschirmfont, sw);
  linienversatz = rnd(zeile() / 8.0);
  zeilenpos = 1;
  betragsbreite = breite(QStringLiteral("999.999.999.999.999"));
  // Columns grow with the screen: a width of 1600 gives `u` = 2, so `xCode` is 280, and a margin
  // of 80 puts `xAusgaben` at 1520.
  const double u = sw / 800.0;
  const int m = rnd(0.05 * sw);
  xLinks = rnd(1 * u);
  xNummer = rnd(35 * u);
  xDatum = rnd(55 * u);
  xCode = rnd(140 * u);
  xText = rnd(230 * u);
  xDif = sw - 2 * betragsbreite - m;
  xEinnahmen = sw - betragsbreite - m;
  xAusgaben = sw - m;
  if (listenart != kTagesjournal) zeroSums();
}

void PageEngine::zeroSums() {
  summeTotal.clear();
  summeArt.clear();
  summeHaupt.clear();
  summeUnter.clear();
  summeAnlagen.clear();
}

// On paper y falls towards the foot of the page, so the step is negative there: an em height of 40
// gives -48 on paper and 48 on the screen. Adding `zeile` therefore moves down on both.
int PageEngine::zeile() {
  const double c = surface_->emHeight();
  return printing() ? rnd(-1.2 * c) : rnd(1.2 * c);
}

bool PageEngine::contr() {
  const bool journalPage = listenart == kTagesjournal && !anhangmodus;
  if (printing()) {
    // `linienversatz` is negative on paper, so the limit lies a little above `seiteUnten`: with
    // 200 and -5 the page changes below 205.
    if (zeilenpos < settings.seiteUnten - linienversatz) {
      if (journalPage) {
        uebertragtext = kSumme;
        liniensumme();
        zeilenpos -= linienversatz;
        ubertrag();
        uebertragtext = kUebertrag;
      }
      // Reset before `kopf` is called below, whose own `contr` would otherwise change the page
      // again.
      zeilenpos = settings.seiteOben;
      // The number belongs to the page just filled, so it is drawn before `newPage`.
      pageNumber(seitenzahl);
      ++seitenzahl;
      surface_->newPage();
      if (journalPage) {
        drucktitel();
        kopf();
        ubertrag();
      }
    }
    return true;
  }
  // An aborted screen list draws nothing more.
  if (blaetterstatus == kAbbruch) return false;
  const int h = surface_->screenHeight();
  // The lowest quarter stays free of new lines: at a height of 800 the page changes once
  // `zeilenpos` passes 600.
  if (zeilenpos <= h - rnd(h / 4.0)) return true;
  if (journalPage) {
    uebertragtext = kUebertrag;
    liniensumme();
    ubertrag();
    uebertragtext = kSumme;
  }
  if (wait) wait(WaitKind::NextPage);
  // A status still at `kZeichnen` means that no button was pressed, and this counts as an abort.
  if (blaetterstatus == kZeichnen) Button9Click();
  if (blaetterstatus == kAbbruch) return false;
  surface_->clear();
  zeilenpos = 1;
  blaetterstatus = kZeichnen;
  if (journalPage) {
    drucktitel();
    kopf();
    uebertragtext = kUebertrag;
    ubertrag();
  }
  if (listenart == kAlleBewegungen || listenart == kHauptUndUntergruppen || listenart == kNurHauptgruppen)
    Kopfformulare(*this);
  return true;
}

// Zero gives an empty text, which `rechts` skips, so the column stays blank.
QString PageEngine::euro(int64_t cents) const {
  if (cents == 0) return {};
  return data::formatAmount(cents);
}

// The strokes end where those of the next line begin, so rows drawn one after another get unbroken
// column lines.
void PageEngine::linien() {
  if (!linesOn()) return;
  const int top = zeilenpos - linienversatz;
  const int bottom = zeilenpos + zeile() - linienversatz;
  const int e = xEinnahmen - breite(QStringLiteral("EINNAHMEN")) - 10;
  for (int x : {xLinks, xDatum - 10, xCode - 10, xText - 10, e, xEinnahmen + 10, xAusgaben + 10})
    surface_->line(x, top, x, bottom);
}

// Frames just the two amount columns of the current line.
void PageEngine::liniensumme() {
  if (!linesOn()) return;
  const int top = zeilenpos - linienversatz;
  const int bottom = zeilenpos + zeile() - linienversatz;
  const int e = xEinnahmen - breite(QStringLiteral("EINNAHMEN")) - 10;
  for (int x : {e, xEinnahmen + 10, xAusgaben + 10}) surface_->line(x, top, x, bottom);
  surface_->line(e, top, xAusgaben + 10, top);
  surface_->line(e, bottom, xAusgaben + 10, bottom);
}

void PageEngine::kopf() {
  // With lines switched off `contr` isn't asked, so no page change can happen here.
  if (!linesOn() || !contr()) return;
  text(xLinks, zeilenpos, QStringLiteral("  Nr."));
  text(xDatum, zeilenpos, QStringLiteral("Datum"));
  text(xCode, zeilenpos, QStringLiteral("Code  -  (Kassa)"));
  text(xText, zeilenpos, QStringLiteral("Beschreibung"));
  rechts(xEinnahmen, zeilenpos, QStringLiteral("Einnahmen"));
  rechts(xAusgaben, zeilenpos, QStringLiteral("Ausgaben"));
  fett(false);
  if (cellRules()) {
    linien();
    const int top = zeilenpos - linienversatz;
    const int bottom = zeilenpos + zeile() - linienversatz;
    surface_->line(xLinks, top, xAusgaben + 10, top);
    surface_->line(xLinks, bottom, xAusgaben + 10, bottom);
  }
  zeilenpos += zeile();
}

// Clears the surface, so it must come before anything else on a page.
void PageEngine::drucktitel() {
  surface_->clear();
  groesse(12);
  fett(true);
  text(xLinks, zeilenpos,
       QStringLiteral("Journal der Pfarrei: ") + header.parish + QStringLiteral(", ") + header.place +
           QStringLiteral(" - Rechnungsjahr ") + header.yearText);
  zeilenpos += 2 * zeile();
  fett(false);
  groesse(10);
}

// Must not ask `contr`, which calls it in the middle of a page change.
void PageEngine::ubertrag() {
  text(xText, zeilenpos, uebertragtext);
  difText(summeUnter.diff());
  rechts(xEinnahmen, zeilenpos, euro(summeUnter.einnahme));
  rechts(xAusgaben, zeilenpos, euro(summeUnter.ausgabe));
  linien();
  zeilenpos += zeile();
}

void PageEngine::difText(int64_t cents) {
  text(xDif - betragsbreite - breite(QStringLiteral("Dif.:")), zeilenpos, QStringLiteral("(Dif.:"));
  // The closing bracket is added even to an empty amount, so a zero difference shows as both
  // brackets with a gap between.
  rechts(xDif, zeilenpos, euro(cents) + QStringLiteral(")"));
}

void PageEngine::finishScreenList() {
  if (printing() || blaetterstatus >= kAbbruch) return;
  // The wait loop runs only while this status holds.
  blaetterstatus = kZeichnen;
  if (wait) wait(WaitKind::EndOfList);
  if (blaetterstatus == kZeichnen) Button1Click();
}

void PageEngine::endPrinted() {
  // `contr` numbers a page when it leaves it, so the last page still lacks its number here.
  pageNumber(surface_->pageNumber());
  surface_->finish();
}

void PageEngine::pageNumber(int number) {
  text(950, settings.seiteUnten - 50, QStringLiteral("- %1 -").arg(number));
}

void PageEngine::Button6Click() { blaetterstatus = kWeiter; }

void PageEngine::Button9Click() {
  zeilenpos = 1;
  blaetterstatus = kAbbruch;
}

void PageEngine::Button1Click() { Button9Click(); }

void PageEngine::groesse(int k) { surface_->setFontSize(rnd(k * schriftfaktor)); }

void PageEngine::fett(bool bold) { surface_->setBold(bold); }

int PageEngine::breite(const QString& text) { return surface_->textWidth(text); }

void PageEngine::text(int x, int y, const QString& text) {
  if (!text.isEmpty()) surface_->text(x, y, text);
}

// The width is measured in the current font, so size and bold must be set beforehand.
void PageEngine::rechts(int xRight, int y, const QString& text) {
  if (!text.isEmpty()) surface_->text(xRight - breite(text), y, text);
}

}  // namespace print
