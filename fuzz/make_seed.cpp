// Writes seed inputs for the fuzz targets: small journals with tags of every key type, and the
// 3-row journal again with bytes after its end mark and with a deletion flag that is neither.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "dbase/table.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string out = argv[1];
  // The sizes give an index without keys, one with a handful, and one with 150 rows under each
  // tag.
  for (int rows : {0, 3, 150}) {
    const std::string dbf = out + "/seed.dbf";
    std::remove(dbf.c_str());
    std::remove((out + "/seed.mdx").c_str());
    dbase::Table::create(dbf, {{"NUMMER", dbase::FieldType::Float, 10, 0},
                               {"DATUM", dbase::FieldType::Date, 8, 0},
                               {"COD", dbase::FieldType::Character, 6, 0},
                               {"BETRAG", dbase::FieldType::Numeric, 12, 2}});
    {
      // The inner block ends the table's life before the files are read back below. The tags are
      // made on the empty table, so their trees grow with the appends.
      auto t = dbase::Table::open(dbf, dbase::OpenMode::Exclusive);
      t->addTags({{"nummer", "NUMMER"}, {"datum", "DATUM"}, {"cod", "COD"}, {"betrag", "BETRAG"}});
      for (int i = 0; i < rows; ++i) {
        auto r = t->blankRecord();
        // Gives 0, 7, 14 up to 49, then 6, 13 and so on: the keys arrive out of order, and from
        // the 51st row on they repeat, so 150 rows hold each number three times.
        r.setNumber("NUMMER", i * 7 % 50);
        r.setDate("DATUM", dbase::Date{2024, 1 + i % 12, 1 + i % 28});
        r.setText("COD", " A0" + std::to_string(100 + i % 30));
        // The first five amounts are negative, from -50.00 to -0.64, so the numeric tag gets keys
        // of both signs.
        r.setScaled("BETRAG", i * 1234 - 5000, 2);
        t->append(r);
        if (i % 9 == 0) t->setDeleted(static_cast<uint32_t>(i + 1), true);
      }
    }
    auto slurp = [](const std::string& p) {
      std::ifstream in(p, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      return ss.str();
    };
    const std::string d = slurp(dbf), m = slurp(out + "/seed.mdx");
    auto writeSeed = [&](const std::string& name, const std::string& table) {
      std::ofstream seed(out + "/seed-" + name, std::ios::binary);
      const uint32_t n = static_cast<uint32_t>(table.size());
      // The length goes in front with its lowest byte first, as fuzz::writeTable reads it.
      const char len[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
      seed.write(len, 4);
      seed << table << m;
    };
    writeSeed(std::to_string(rows), d);
    if (rows == 3) {
      // The length 7 is given because the text starts with zero bytes, at which a plain C string
      // would end.
      writeSeed("tail", d + std::string("\0\0 rest", 7));
      std::string flagged = d;
      // Bytes 8 and 9 of a dBASE header hold the header's length, low byte first, which is where
      // the first record starts. Its first byte is the deletion flag, normally a blank or an
      // asterisk.
      flagged[static_cast<size_t>(static_cast<uint8_t>(d[8]) | static_cast<uint8_t>(d[9]) << 8)] = 'X';
      writeSeed("flag", flagged);
    }
  }
  std::remove((out + "/seed.dbf").c_str());
  std::remove((out + "/seed.mdx").c_str());
  return 0;
}
