/*
 * Records drawing calls as data instead of drawing them. The font, size, bold and pen setters
 * change the current state, and text() and line() copy it into an operation on the last page, so a
 * later setter leaves earlier operations as they were. Page::rows() and dump() then turn the
 * operations back into readable text.
 */
#include "support/recorder.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace print {

namespace {

// Advance widths in thousandths of an em, close to a sans-serif face.
int advance(QChar c) {
  if (c.isDigit()) return 556;
  if (c == u' ' || c == u'.' || c == u',' || c == u':' || c == u'(' || c == u')' || c == u'-') return 278;
  if (c.isUpper()) return 667;
  if (c == u'i' || c == u'l' || c == u'j') return 222;
  if (c == u'm' || c == u'w') return 833;
  return 556;
}

}  // namespace

// The first page exists from the start, so pages_.back() is valid before the first drawing call.
// Each page carries its own printer flag because Page::rows() has no access to the recorder.
Recorder::Recorder(bool printer, int unitsPerInch, int width, int height)
    : printer_(printer), unitsPerInch_(unitsPerInch), width_(width), height_(height) {
  pages_.emplace_back();
  pages_.back().printer = printer_;
}

Recorder Recorder::printer() { return Recorder(true, 254, 0, 0); }

Recorder Recorder::screen(int width, int height) { return Recorder(false, 96, width, height); }

int Recorder::emHeight() { return static_cast<int>(std::lround(size_ * unitsPerInch_ / 72.0)); }

// Sums thousandths of an em and rounds once at the end, using the exact em and not the rounded
// emHeight(). On paper at 10 points, "1,5" is 556 + 278 + 556 = 1390; times 35.28 / 1000 gives 49
// units. Bold adds a twentieth: 1459, or 51 units.
int Recorder::textWidth(const QString& text) {
  long thousandths = 0;
  for (QChar c : text) thousandths += advance(c);
  if (bold_) thousandths = thousandths * 21 / 20;
  return static_cast<int>(std::lround(thousandths * (size_ * unitsPerInch_ / 72.0) / 1000.0));
}

void Recorder::text(int x, int y, const QString& text) {
  Op op;
  op.kind = Op::Kind::Text;
  op.x = x;
  op.y = y;
  op.text = text;
  op.font = font_;
  op.size = size_;
  op.bold = bold_;
  pages_.back().ops.push_back(op);
}

void Recorder::line(int x1, int y1, int x2, int y2) {
  Op op;
  op.kind = Op::Kind::Line;
  op.x = x1;
  op.y = y1;
  op.x2 = x2;
  op.y2 = y2;
  op.pen = pen_;
  pages_.back().ops.push_back(op);
}

void Recorder::newPage() {
  pages_.emplace_back();
  pages_.back().printer = printer_;
}

void Recorder::clear() {
  // A cleared screen page that showed something becomes the next recorded page.
  if (!printer_ && !pages_.back().ops.empty()) newPage();
}

// The pointers lead into ops, so drawing more on this page can invalidate them.
std::vector<const Recorder::Op*> Recorder::Page::texts() const {
  std::vector<const Op*> out;
  for (const Op& op : ops)
    if (op.kind == Op::Kind::Text) out.push_back(&op);
  return out;
}

std::vector<const Recorder::Op*> Recorder::Page::lines() const {
  std::vector<const Op*> out;
  for (const Op& op : ops)
    if (op.kind == Op::Kind::Line) out.push_back(&op);
  return out;
}

QStringList Recorder::Page::rows() const {
  // Top to bottom: on paper y grows upward, on the screen downward.
  std::map<int, std::vector<const Op*>> byY;
  // Negating y on paper lets the ascending map start at the top: 2000 and 1900 become -2000 and
  // -1900. Texts share a row only if their y is exactly equal.
  for (const Op* op : texts()) byY[printer ? -op->y : op->y].push_back(op);
  QStringList out;
  for (auto& [y, row] : byY) {
    std::stable_sort(row.begin(), row.end(), [](const Op* a, const Op* b) { return a->x < b->x; });
    QStringList parts;
    for (const Op* op : row) parts << op->text;
    out << parts.join(QStringLiteral(" | "));
  }
  return out;
}

QStringList Recorder::dump() const {
  QStringList out;
  for (size_t i = 0; i < pages_.size(); ++i) {
    out << QStringLiteral("=== page %1").arg(i + 1);
    out << pages_[i].rows();
  }
  return out;
}

}  // namespace print
