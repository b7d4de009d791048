#include "core/data/cp1252.h"
#include "core/print/rounding.h"
#include "core/statement/formlines.h"
#include "core/statement/forms.h"

namespace statement {

using namespace detail;
using print::roundHalfEven;

FormTitle formTitle(const data::PlanLookup& plan, std::string year, std::string version) {
  FormTitle t;
  if (const data::PlanRecord* header = plan.headerRecord()) {
    t.parish = header->text;
    t.place = header->texth;
    t.deanery = header->texta;
  }
  t.year = std::move(year);
  t.version = std::move(version);
  return t;
}

void drawTitlePage(print::PageEngine& e, const FormTitle& title) {
  e.linePos = e.printing() ? e.settings.pageTop : 10;
  e.setSize(10);
  e.setBold(false);
  const int w = e.textWidth(QStringLiteral("20.09"));
  const int indent = e.xDate + w;
  const int right = e.xExpense - w;
  const auto centred = [&](const QString& t) { return roundHalfEven((right - e.textWidth(t)) / 2.0); };
  // A centred text no wider than this keeps the left margin.
  const auto centredRoom = [&] { return right - 2 * e.xLeft; };

  advance(e, 4);
  e.setSize(12);
  e.setBold(true);
  const QString diocese = QStringLiteral("DIÖZESE LENDRIA");
  e.text(indent, e.linePos, diocese);
  const int versionLeft = indent + e.textWidth(diocese + QStringLiteral("  "));
  const QString version = QStringLiteral("(") + data::fromCp1252(title.version) + QStringLiteral(")");
  e.text(versionLeft, e.linePos, version);
  // A long deanery stops two blanks after the version, as the form heads stop a long parish.
  const int deaneryRoom = right - versionLeft - e.textWidth(version + QStringLiteral("  "));
  const QString deanery = cut(e, QStringLiteral("Dekanat: ") + capitals(title.deanery), deaneryRoom);
  e.text(right - e.textWidth(deanery), e.linePos, deanery);

  advance(e, 6);
  e.setSize(14);
  const QString parish = cut(e, QStringLiteral("Pfarrei ") + capitals(title.parish), centredRoom());
  e.text(centred(parish), e.linePos, parish);
  advance(e, 2);
  const QString place = cut(e, QStringLiteral("in ") + capitals(title.place), centredRoom());
  e.text(centred(place), e.linePos, place);
  advance(e, 6);
  e.setSize(20);
  e.text(indent, e.linePos, QStringLiteral("RECHNUNG"));

  // The screen shows the approval part on a page of its own; paper goes on.
  e.setSize(12);
  e.setBold(false);
  if (!e.ensureRoomOnNewScreenPage()) return;
  advance(e, 4);
  e.text(indent, e.linePos, QStringLiteral("über die ordentliche Verwaltung der Pfarrei"));
  advance(e, 2);
  e.text(indent, e.linePos, QStringLiteral("über das Jahr ") + data::fromCp1252(title.year));
  advance(e, 8);
  e.text(indent, e.linePos, QStringLiteral("vom Vermögensverwaltungsrat der Pfarrei"));
  advance(e, 2);
  e.text(indent, e.linePos, QStringLiteral("genehmigt am _______________________"));
  advance(e, 5);
  {
    // The two signatures share a line; where the calibrated font makes them meet, both are set
    // smaller until two blanks stand between them.
    const QString priest = QStringLiteral("der Pfarrer - gesetzlicher Vertreter");
    const QString council = QStringLiteral("für den Pfarrverwaltungsrat, stellv. Vorsitzender");
    print::Surface& surface = e.surface();
    const int size = surface.fontSize();
    const auto meet = [&] {
      return e.xNumber + e.textWidth(priest + QStringLiteral("  ")) > e.xExpense - e.textWidth(council);
    };
    for (int smaller = size; smaller > 1 && meet();) surface.setFontSize(--smaller);
    e.text(e.xNumber, e.linePos, priest);
    e.textRight(e.xExpense, e.linePos, council);
    surface.setFontSize(size);
  }
  advance(e, 3);
  e.text(roundHalfEven((e.xExpense - e.xDate) / 2.0) + e.xNumber, e.linePos, QStringLiteral("L.S"));
  advance(e, 6);
  e.text(e.xNumber, e.linePos, QStringLiteral("Datum"));
}

}  // namespace statement
