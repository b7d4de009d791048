// How kolvtool reads its calls: one parser for every command, the table of commands, and the
// kinds of `kolvtool list` as the table of lists has them.
#include <gtest/gtest.h>

#include "support/toolrunner.h"
#include "tool/commandline.h"
#include "tool/commands.h"
#include "tool/tooloptions.h"

namespace {

using tool::BadCall;
using tool::CommandLine;
using tool::Syntax;

// Differs on purpose from the call line in kProbe, so a test can tell the full help from the short
// line that refusals quote.
QString dummyUsage() { return QStringLiteral("Aufruf: kolvtool probe\n"); }

// An invented command to test the parser with: pdf and remark take a value, detail is a flag, and
// at most one file is allowed. The text is the call line for refusals, the function gives the
// help.
const Syntax kProbe{{{"pdf"}, {"remark"}, {"detail", false}},
                    1,
                    QStringLiteral("kolvtool probe DATEI --pdf AUSGABE.pdf"),
                    dummyUsage};

// What a call reads as, or the message that refuses it.
struct ReadCase {
  // Names the case in the trace of a failed check.
  const char* what;
  QStringList args;
  QString refusal;  // empty: read
  // From here on every field has a default, so a row can stop at the last one that matters; the
  // omitted ones are then expected to be empty or unset. They are compared only when the call was
  // read.
  QStringList files = {};
  QString pdf = {};
  QStringList remarks = {};
  bool detail = false;
};

// The first argument is the command's own name and does not count as a file. Reading happens in
// the constructor of CommandLine, so a refusal arrives as an exception before any value can be
// asked for.
TEST(CommandLine, ReadsOptionsAnywhereAndRefusesInGerman) {
  // Begins with a blank because a refusal is one sentence followed by this call line.
  const QString call = QStringLiteral(" Aufruf: kolvtool probe DATEI --pdf AUSGABE.pdf");
  const ReadCase cases[] = {
      {"options before and after the file",
       {"probe", "--pdf", "a.pdf", "j.dbf", "--detail"},
       {},
       {"j.dbf"},
       "a.pdf",
       {},
       true},
      {"value after an equals sign", {"probe", "j.dbf", "--pdf=b.pdf"}, {}, {"j.dbf"}, "b.pdf"},
      {"one dash as two", {"probe", "-pdf", "c.pdf", "j.dbf"}, {}, {"j.dbf"}, "c.pdf"},
      {"the next argument is the value, dashes or not", {"probe", "--pdf", "--detail"}, {}, {}, "--detail"},
      {"repeated values all kept, the last one counts",
       {"probe", "--remark", "eins", "--remark", "zwei", "--pdf", "x", "--pdf", "y"},
       {},
       {},
       "y",
       {"eins", "zwei"}},
      {"after -- everything is a file", {"probe", "--", "--pdf"}, {}, {"--pdf"}},
      {"unknown option as given",
       {"probe", "j.dbf", "--farbe=rot"},
       "Unbekannte Option \"--farbe=rot\"." + call},
      {"unknown short option", {"probe", "-x"}, "Unbekannte Option \"-x\"." + call},
      {"value missing at the end", {"probe", "j.dbf", "--pdf"}, "--pdf braucht einen Wert." + call},
      {"flag with a value", {"probe", "--detail=ja"}, "--detail nimmt keinen Wert." + call},
      {"too many files", {"probe", "a.dbf", "b.dbf"}, "Zu viele Dateien: \"b.dbf\"." + call},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both mistakes are caught: a call read although its row has a refusal fails on the first
    // check, and a call refused although its row has none fails in the handler, where the message
    // is compared with an empty text.
    try {
      const CommandLine line(c.args, kProbe);
      EXPECT_TRUE(c.refusal.isEmpty()) << "read, though refused with: " << c.refusal.toStdString();
      EXPECT_FALSE(line.helpAsked());
      EXPECT_EQ(line.files(), c.files);
      EXPECT_EQ(line.value(QStringLiteral("pdf")), c.pdf);
      EXPECT_EQ(line.values(QStringLiteral("remark")), c.remarks);
      EXPECT_EQ(line.isSet(QStringLiteral("detail")), c.detail);
    } catch (const BadCall& refused) {
      EXPECT_EQ(refused.message(), c.refusal);
    }
  }
}

// Kept outside the test because a Qt message handler is a plain function pointer, so the lambda
// installed below cannot capture a local variable.
int warnings = 0;

// Commands that share their reading ask for options of each other: never set, and no warning.
TEST(CommandLine, OptionsOfOtherCommandsAreNeverSet) {
  warnings = 0;
  // The handler applies to the whole process, so the former one is put back before the count is
  // checked. Until then any Qt message counts, whatever its kind.
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++warnings; });
  const CommandLine line({"probe", "j.dbf", "--pdf", "a.pdf"}, kProbe);
  EXPECT_FALSE(line.isSet(QStringLiteral("email")));
  EXPECT_TRUE(line.value(QStringLiteral("email")).isEmpty());
  EXPECT_TRUE(line.values(QStringLiteral("email")).isEmpty());
  qInstallMessageHandler(previous);
  EXPECT_EQ(warnings, 0);
}

// The second call also has an unknown option and one file too many, either of which would be
// refused without -h. Help must win over both and wherever it stands in the call.
TEST(CommandLine, HelpWinsOverEverythingElse) {
  for (const QStringList& args :
       {QStringList{"probe", "--help"}, QStringList{"probe", "-h", "--farbe", "a", "b"},
        QStringList{"probe", "--pdf", "x", "--help"}}) {
    SCOPED_TRACE(args.join(u' ').toStdString());
    EXPECT_TRUE(CommandLine(args, kProbe).helpAsked());
  }
  QString out, err;
  // The action returns 7, a number the parser does not use itself: 0 here shows that help ended
  // the call without running it, and 7 below that an action's own code is passed on unchanged.
  EXPECT_EQ(tool::runCommand({"probe", "--help"}, kProbe, out, err, [](const CommandLine&) { return 7; }), 0);
  EXPECT_EQ(out, dummyUsage());
  EXPECT_TRUE(err.isEmpty());
  EXPECT_EQ(tool::runCommand({"probe", "a"}, kProbe, out, err, [](const CommandLine&) { return 7; }), 7);
  // A command can also refuse a call that was read without error. Throwing usageError gives exit
  // code 2 and the call line after the program's name, without a reason before it.
  EXPECT_EQ(tool::runCommand({"probe", "a"}, kProbe, out, err,
                             [](const CommandLine& line) -> int { throw line.usageError(); }),
            2);
  EXPECT_EQ(err, QStringLiteral("kolvtool: Aufruf: kolvtool probe DATEI --pdf AUSGABE.pdf\n"));
}

// Every command of the table: its help alone, the same text in the help of all, and a German
// refusal with exit code 2 for an option it does not know; an unknown command names them all.
TEST(Commands, EveryCommandHelpsAndRefusesAlike) {
  // The help of all and the refusal of an unknown command are fetched once; the loop then looks
  // for each command in both.
  const testsupport::ToolRun all = testsupport::runCommand(tool::runKolvtool, {QStringLiteral("--help")});
  EXPECT_EQ(all.code, 0);
  const testsupport::ToolRun unknown = testsupport::runCommand(tool::runKolvtool, {QStringLiteral("bilanz")});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("kolvtool: unbekannter Befehl. Befehle: list, ")));
  for (const tool::Command& command : tool::commands()) {
    const QString name = QString::fromLatin1(command.name);
    SCOPED_TRACE(command.name);
    const testsupport::ToolRun help =
        testsupport::runCommand(tool::runKolvtool, {name, QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.out, command.usage());
    EXPECT_TRUE(help.err.isEmpty());
    EXPECT_TRUE(all.out.contains(command.usage()));
    // The name must be followed by a blank or a line end, or the usage of a longer name that
    // begins the same way would pass too.
    EXPECT_TRUE(help.out.contains(QStringLiteral("kolvtool ") + name + u' ') ||
                help.out.contains(QStringLiteral("kolvtool ") + name + u'\n'));
    const testsupport::ToolRun refused =
        testsupport::runCommand(tool::runKolvtool, {name, QStringLiteral("--frobnicate")});
    // A refused call leaves standard output empty, so a caller that reads it does not take the
    // message for a result.
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(
        refused.err.startsWith(QStringLiteral("kolvtool: Unbekannte Option \"--frobnicate\". Aufruf: ")))
        << refused.err.toStdString();
    EXPECT_TRUE(unknown.err.contains(name));
  }
}

// `kolvtool list` takes every list of the table that the tool prints, under its name, and
// allows the options of the dialogs the list's row names, and no others.
TEST(ListKinds, FollowTheTableOfLists) {
  const QString help = tool::listUsage();
  for (const print::ListSpec& list : print::lists()) {
    // A row without a tool name is a list the tool does not offer.
    if (!list.toolName) continue;
    const QString name = QString::fromLatin1(list.toolName);
    SCOPED_TRACE(list.toolName);
    // Pins the layout of the help as well: the name is padded to 13 columns, so a name of four
    // letters has nine blanks before its caption.
    EXPECT_TRUE(help.contains(
        QStringLiteral("  %1%2\n").arg(name.leftJustified(13), QString::fromUtf8(list.caption))));
    // Everything but extra is a complete, valid call, which the first check below confirms by
    // reading it with nothing added. A refusal later on is therefore due to the option under test.
    const auto read = [&](const QStringList& extra) {
      return tool::readListOptions(CommandLine(
          QStringList{"list", "kr202301.dbf", "--kind", name, "--pdf", "a.pdf"} + extra, tool::listSyntax()));
    };
    EXPECT_EQ(read({}).kind, list.choice);
    // Each row pairs options with the property of the list that permits them. Range ends are given
    // together, and --codes gets a main group such as A05 where the list chooses main groups, an
    // account such as C0101 elsewhere, so the form of the code is not what gets refused.
    const struct {
      QStringList args;
      bool allowed;
    } options[] = {
        {{"--from", "1", "--to", "9"}, list.journalRange},
        {{"--from-date", "01.01.2023", "--to-date", "31.01.2023"}, list.journalRange},
        {{"--codes", list.accounts == print::AccountChoice::MainGroups ? "A05" : "C0101"},
         list.accounts != print::AccountChoice::None},
        {{"--detail"}, list.accounts != print::AccountChoice::None},
        {{"--text", "Opfer"}, list.selection},
        {{"--start-date", "01.01.2023", "--end-date", "31.01.2023"}, list.selection},
    };
    // Options that are not allowed must be refused as a BadCall; another exception type would fail
    // the test too.
    for (const auto& option : options) {
      SCOPED_TRACE(option.args.join(u' ').toStdString());
      if (option.allowed)
        EXPECT_NO_THROW(read(option.args));
      else
        EXPECT_THROW(read(option.args), BadCall);
    }
  }
}

}  // namespace

namespace {

// kolvdbf reads its calls with the same parser: a bad call says why, then shows the usage.
TEST(KolvdbfCalls, BadCallsSayWhyThenShowTheUsage) {
  // The blank at the end matters: the reason for a bad info call also contains "kolvdbf info
  // FILE", but with a line end after it, so only the usage table can match.
  const QString usageHead = QStringLiteral("kolvdbf info FILE ");
  const struct {
    QStringList args;
    const char* reason;  // nullptr: the usage alone
  } bad[] = {
      {{}, nullptr},
      {{"frobnicate"}, "kolvdbf: unbekannter Befehl \"frobnicate\"."},
      {{"info"}, "kolvdbf: Aufruf: kolvdbf info FILE\n"},
      {{"addtag", "x.dbf", "NAME"}, "kolvdbf: Aufruf: kolvdbf addtag FILE NAME FIELD\n"},
      {{"dump", "x.dbf", "--tag"}, "kolvdbf: --tag braucht einen Wert."},
      {{"check", "a.dbf", "b.dbf"}, "kolvdbf: Zu viele Dateien: \"b.dbf\"."},
      {{"pack", "x.dbf", "--force"}, "kolvdbf: Unbekannte Option \"--force\"."},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    // Runs the real program, so the exit code and the split between the two streams are tested
    // too: errors leave standard output empty, and help further down leaves standard error empty.
    const testsupport::ToolRun run = testsupport::runProgram(QStringLiteral(KOLVDBF), c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.out.isEmpty());
    if (c.reason) {
      EXPECT_TRUE(run.err.startsWith(QString::fromUtf8(c.reason))) << run.err.toStdString();
    }
    EXPECT_TRUE(run.err.contains(usageHead));
  }
  for (const QStringList& args : {QStringList{"--help"}, QStringList{"dump", "--help"}}) {
    const testsupport::ToolRun help = testsupport::runProgram(QStringLiteral(KOLVDBF), args);
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains(usageHead));
    EXPECT_TRUE(help.err.isEmpty());
  }
}

}  // namespace

namespace {

// Only the commands that draw pages start the GUI application; the rest run on the core one,
// also where no display platform can start at all.
TEST(Commands, OnlyDrawingCommandsNeedTheGuiApplication) {
  // The arguments are those after the program's name, so an empty list is a call without a
  // command.
  struct Case {
    QStringList args;
    bool paints;
  };
  // The command alone does not decide: list draws, but list with --help only prints text. The
  // office row shows that --help followed by a further argument still counts as drawing.
  const Case cases[] = {
      {{}, false},
      {{QStringLiteral("--help")}, false},
      {{QStringLiteral("balance"), QStringLiteral("kr202401.dbf")}, false},
      {{QStringLiteral("xlsx"), QStringLiteral("kr202401.dbf"), QStringLiteral("--out"), QStringLiteral("m.xlsx")},
       false},
      {{QStringLiteral("backup")}, false},
      {{QStringLiteral("bilanz")}, false},
      {{QStringLiteral("list"), QStringLiteral("kr202401.dbf")}, true},
      {{QStringLiteral("list"), QStringLiteral("--help")}, false},
      {{QStringLiteral("statement"), QStringLiteral("kr202401.dbf"), QStringLiteral("--pdf"), QStringLiteral("a.pdf")},
       true},
      {{QStringLiteral("office"), QStringLiteral("--help"), QStringLiteral("x")}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    EXPECT_EQ(tool::callPaints(c.args), c.paints);
  }

  // Child processes inherit this variable, so a tool that started the GUI application would end
  // there for want of a platform. The value is put back before the checks, so that later tests
  // find it again.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  qputenv("QT_QPA_PLATFORM", "keine-solche-plattform");
  const testsupport::ToolRun help = testsupport::kolvtool({QStringLiteral("--help")});
  // A missing file serves here because its refusal with code 2 and the tool's own message shows
  // that the command itself was reached.
  const testsupport::ToolRun missing =
      testsupport::kolvtool({QStringLiteral("balance"), QStringLiteral("/nirgends/kr202401.dbf")});
  qputenv("QT_QPA_PLATFORM", platform);
  EXPECT_FALSE(help.crashed);
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.contains(QStringLiteral("kolvtool balance"))) << help.out.toStdString();
  EXPECT_FALSE(missing.crashed);
  EXPECT_EQ(missing.code, 2) << missing.err.toStdString();
  EXPECT_TRUE(missing.err.startsWith(QStringLiteral("kolvtool: "))) << missing.err.toStdString();
}

}  // namespace
