/*
 * Works the upload window the way a user would and compares what a local FTP server receives,
 * which page would open in the browser and what the user is told. showModally() installs a driver
 * that takes the place of the modal loop, feeds the window scripted upload codes and records its
 * status texts while a script types and clicks. Account, ports and settings come from setup, which
 * has to be written to the program folder before the window is shown. The window object outlives a
 * single test, so everything tied to the fixture is set up again on each run.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <fstream>

#include "core/data/cp1252.h"
#include "core/util/scriptedprompter.h"
#include "gui/online/uploadwindow.h"
#include "gui/utilities/modal.h"
#include "support/guifixture.h"
#include "support/onlinewindowfixture.h"

namespace {

using testsupport::FtpServer;
using testsupport::ServerSetup;

// Has to equal the password that setup puts into the settings, or the log-in of the first test
// would fail. It is also the text that expectPasswordNowhere() searches for.
const char* const kPassword = "Kx7#pWq2Lm";

// Handling one event can post another, so several rounds are run before the state is looked at.
void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The upload window on the open year 2023-01, with scripted answers, a recorded browser and
// everything the program logs captured.
class UploadWindowTest : public ::testing::Test {
 protected:
  UploadWindowTest() {
    folder.createYear("2023", "St. Martin", "Brixen", "Eisacktal");
    // These two names return in the uploads with the code in front, and in the address of the
    // check page.
    folder.values.journalFile = "Kr202301.dbf";
    folder.values.planFile = "Kw202301.dbf";
    util::setPrompter(&prompter);
  }
  ~UploadWindowTest() override {
    // Both globals refer to this fixture or its members and must be reset before it is gone.
    util::setModalDriver({});
    util::setPrompter(nullptr);
  }

  // Runs the window modally; script works it inside its own event loop.
  int showModally(const std::function<void(online::UploadWindow&)>& script) {
    // Stays -1 if no dialog was ever run, which no dialog result expected here equals.
    int result = -1;
    util::setModalDriver([&](QDialog& dialog) {
      auto& window = static_cast<online::UploadWindow&>(dialog);
      // Codes are taken from the front of the list. Once it is empty every draw gives 99999, so a
      // test can make the window meet the same code again and again.
      window.setCodeSource([this] {
        const std::string code = codes.empty() ? std::string("99999") : codes.front();
        if (!codes.empty()) codes.erase(codes.begin());
        return code;
      });
      // The window lives on between tests; the connection ends with this one.
      QObject::connect(window.statusBar, &QStatusBar::messageChanged, &connections,
                       [this, &window](const QString& text) {
                         // An empty text only means that the status bar was cleared.
                         if (text.isEmpty()) return;
                         status << text;
                         // Once false it stays false: a single status text that arrives while
                         // Start is visible is enough to fail the test.
                         startHiddenDuringRun = startHiddenDuringRun && window.startButton->isHidden();
                       });
      settle();
      script(window);
      result = window.result();
      settle();
    });
    online::showUploadWindow(folder.values, nullptr);
    // The driver holds references to locals of this call and must not be used after it returns.
    util::setModalDriver({});
    return result;
  }

  static void typeInto(QWidget* edit, const QString& text) {
    edit->setFocus();
    testsupport::Gui::type(edit, text, false);
  }

  // Nothing the user or a log could see holds the password.
  void expectPasswordNowhere() {
    // Gathers status texts, prompts, log lines and opened addresses, so the check has to come
    // after the run whose traces it examines.
    QStringList seen = status + prompter.texts() + log.lines;
    for (const QUrl& url : opener.opened) seen << url.toString();
    for (const QString& text : seen)
      EXPECT_FALSE(text.contains(QLatin1String(kPassword))) << text.toStdString();
  }

  QObject connections;
  testsupport::DataFolder folder;
  util::ScriptedPrompter prompter;
  testsupport::RecordingOpener opener;
  testsupport::LogCapture log;
  ServerSetup setup;
  std::vector<std::string> codes = {"48213"};
  QStringList status;
  bool startHiddenDuringRun = true;
};

TEST_F(UploadWindowTest, SendsTheYearWithTwoRemarkLinesAndOpensTheCheckPage) {
  FtpServer ftp(setup.account, kPassword);
  setup.ftpPort = ftp.port();
  // No server listens here for the test; the port only has to turn up in the address handed to the
  // recorded browser.
  setup.httpPort = 8080;
  testsupport::writeServerSettings(folder.values.programFolder, setup);

  const int result = showModally([](online::UploadWindow& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Web Upload"));
    EXPECT_EQ(w.instructionText->toPlainText(),
              QString::fromUtf8(
                  "Bitte geben Sie Ihre Emailadresse ein und drücken Sie dann \n'Start der Übertragung'"));
    EXPECT_EQ(w.emailEdit->accessibleName(), QStringLiteral("Email-Adresse der Pfarrei"));
    EXPECT_EQ(w.remarksEdit->accessibleName(), QStringLiteral("Bemerkungen"));
    EXPECT_EQ(w.startButton->text(), QString::fromUtf8("Start der Übertragung"));
    EXPECT_EQ(w.cancelButton->text(), QStringLiteral("Abbruch"));
    typeInto(w.emailEdit, QStringLiteral("pfarramt@st-martin.example"));
    typeInto(w.remarksEdit, QStringLiteral("Belege folgen"));
    // Return splits the remarks into two lines. The info file further down must hold them in one
    // line, joined by a blank, so that the field does not break the line format.
    QTest::keyClick(w.remarksEdit, Qt::Key_Return);
    testsupport::Gui::type(w.remarksEdit, QString::fromUtf8("Grüße aus Brixen"), false);
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    // Checked right after the click: the transfer is over by then, both fields are empty for the
    // next use and Start is back.
    EXPECT_TRUE(w.emailEdit->text().isEmpty());
    EXPECT_TRUE(w.remarksEdit->toPlainText().isEmpty());
    EXPECT_FALSE(w.startButton->isHidden());
  });

  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_TRUE(prompter.shown().empty()) << prompter.texts().join(u'\n').toStdString();
  const std::map<std::string, std::string> arrived = ftp.uploads();
  // The info text, the journal and the plan, all under the same code.
  ASSERT_EQ(arrived.size(), 3u);
  const std::string info = arrived.at("48213info.txt");
  // Compares only from the address onwards. The bytes are Windows-1252, where ü and ß take one
  // byte each. If "Email:" were missing, substr would throw and the test would fail as well.
  EXPECT_EQ(info.substr(info.find("Email:")),
            data::utf8ToCp1252(
                "Email: pfarramt@st-martin.example|\r\nBemerkungen:  Belege folgen Grüße aus Brixen\r\n"));
  EXPECT_TRUE(arrived.count("48213Kr202301.dbf"));
  EXPECT_TRUE(arrived.count("48213Kw202301.dbf"));
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(
      opener.opened[0].toString(),
      QStringLiteral(
          "http://127.0.0.1:8080/upload/kolv/checkkolv.php?cod=48213&kr=Kr202301.dbf&kw=Kw202301.dbf&spr=d"));
  EXPECT_TRUE(status.contains(QString::fromUtf8("Übertragung von 48213info.txt ...")))
      << status.join(u'\n').toStdString();
  // Was collected with every status text during the run, since after the run the button is visible
  // again.
  EXPECT_TRUE(startHiddenDuringRun) << "Start stays hidden while the files are on their way";
  expectPasswordNowhere();
}

TEST_F(UploadWindowTest, RefusedAddressesSendNothingAndKeepTheWindowOpen) {
  FtpServer ftp(setup.account, kPassword);
  setup.ftpPort = ftp.port();
  testsupport::writeServerSettings(folder.values.programFolder, setup);
  // Nothing typed, only blanks, and a text without the @ sign.
  for (const QString& typed :
       {QString(), QStringLiteral("    "), QStringLiteral("pfarramt.st-martin.example")}) {
    prompter.clear();
    showModally([&typed](online::UploadWindow& w) {
      typeInto(w.emailEdit, typed);
      QTest::mouseClick(w.startButton, Qt::LeftButton);
      EXPECT_TRUE(w.isVisible()) << typed.toStdString();
      // The refused text stays in the field so that the user can correct it.
      EXPECT_EQ(w.emailEdit->text(), typed);
      QTest::mouseClick(w.cancelButton, Qt::LeftButton);
    });
    EXPECT_EQ(prompter.texts(),
              QStringList{QString::fromUtf8("Geben Sie bitte eine gültige Emailadresse ein")})
        << typed.toStdString();
  }
  EXPECT_TRUE(ftp.uploads().empty());
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(UploadWindowTest, AFailedLogInShowsTheMessageAndStillOpensTheCheckPage) {
  // The server expects another password than the settings hold, so the connection works and only
  // the log-in fails.
  FtpServer ftp(setup.account, "ein-anderes-Passwort");
  setup.ftpPort = ftp.port();
  setup.httpPort = 8080;
  testsupport::writeServerSettings(folder.values.programFolder, setup);
  const int result = showModally([](online::UploadWindow& w) {
    typeInto(w.emailEdit, QStringLiteral("pfarramt@st-martin.example"));
    QTest::mouseClick(w.startButton, Qt::LeftButton);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(prompter.texts(),
            QStringList{QStringLiteral(
                "Kontrollieren Sie bitte den Internetzugang und wiederholen Sie den Vorgang ...)")});
  ASSERT_EQ(opener.opened.size(), 1u);
  // The page opens with the drawn code even though no file arrived, and the dialog still ends as
  // accepted.
  EXPECT_TRUE(opener.opened[0].toString().contains(QStringLiteral("cod=48213&kr=Kr202301.dbf")));
  EXPECT_TRUE(ftp.uploads().empty());
  // The failure path writes its own messages and log lines, so the search is repeated here.
  expectPasswordNowhere();
}

TEST_F(UploadWindowTest, WithoutServerSettingsNothingIsSentAndTheWindowSaysWhy) {
  // No settings were written for this test, so the window can learn of it only when Start is
  // pressed.
  showModally([](online::UploadWindow& w) {
    typeInto(w.emailEdit, QStringLiteral("pfarramt@st-martin.example"));
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.startButton->isHidden());
    QTest::mouseClick(w.cancelButton, Qt::LeftButton);
  });
  ASSERT_EQ(prompter.texts().size(), 1);
  EXPECT_TRUE(
      prompter.texts()[0].startsWith(QStringLiteral("Die Server-Einstellungen dieser Installation fehlen")))
      << prompter.texts()[0].toStdString();
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(UploadWindowTest, AnAddressThatWouldForgeLinesOrLoseCharactersSendsNothing) {
  FtpServer ftp(setup.account, kPassword);
  setup.ftpPort = ftp.port();
  testsupport::writeServerSettings(folder.values.programFolder, setup);
  struct Case {
    const char* name;
    QString pasted;  // pasted after the typed address
  };
  // In the info file the address ends with | and a line break. A pasted line break would therefore
  // add a Rechnungsjahr line of its own, and ś would be lost when the text is turned into
  // Windows-1252.
  const Case cases[] = {
      {"line break pasted", QStringLiteral("\r\nRechnungsjahr: 1999|")},
      {"a letter Windows-1252 has not", QString::fromUtf8("ś")},
  };
  for (const Case& c : cases) {
    prompter.clear();
    showModally([&c](online::UploadWindow& w) {
      typeInto(w.emailEdit, QStringLiteral("pfarramt@st-martin.example"));
      QGuiApplication::clipboard()->setText(c.pasted);
      QTest::keyClick(w.emailEdit, Qt::Key_V, Qt::ControlModifier);
      // Makes sure the field took the pasted text unchanged; otherwise the refusal below would
      // prove nothing.
      ASSERT_TRUE(w.emailEdit->text().endsWith(c.pasted))
          << c.name << ": " << w.emailEdit->text().toStdString();
      QTest::mouseClick(w.startButton, Qt::LeftButton);
      EXPECT_TRUE(w.isVisible()) << c.name;
      EXPECT_FALSE(w.startButton->isHidden()) << c.name;
      QTest::mouseClick(w.cancelButton, Qt::LeftButton);
    });
    // One message per case, and a different one from that for an address without the @ sign.
    EXPECT_EQ(prompter.texts(), QStringList{QString::fromUtf8(online::kUnsendableEmail)}) << c.name;
  }
  EXPECT_TRUE(ftp.uploads().empty());
  EXPECT_TRUE(opener.opened.empty());
}

TEST_F(UploadWindowTest, WhenEveryCodeIsTakenNoCheckPageOpens) {
  FtpServer ftp(setup.account, kPassword);
  setup.ftpPort = ftp.port();
  testsupport::writeServerSettings(folder.values.programFolder, setup);
  // Another parish already holds this code on the server, so the window must not write under it.
  std::ofstream(ftp.uploadFolder() + "99999info.txt") << "St. Anna";
  codes.clear();  // every draw gives 99999
  const int result = showModally([](online::UploadWindow& w) {
    typeInto(w.emailEdit, QStringLiteral("pfarramt@st-martin.example"));
    QTest::mouseClick(w.startButton, Qt::LeftButton);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(prompter.texts(),
            QStringList{QStringLiteral(
                "Kontrollieren Sie bitte den Internetzugang und wiederholen Sie den Vorgang ...)")});
  EXPECT_TRUE(opener.opened.empty()) << "the page of code 99999 is another parish's";
  // The one file is that of the other parish; none of this year's files was sent.
  EXPECT_EQ(ftp.uploads().size(), 1u);
}

}  // namespace
