/*
 * Runs throwaway servers as Python child processes and supplies the settings, signatures and log
 * capture that go with them. Each server class prepares its folder or answers first and then calls
 * LocalServer::start(), which returns once the child has printed its port, so port() is meaningful
 * as soon as the constructor is done. What a server was asked is later read back from its standard
 * error through log(). Signatures come from key pairs computed out of fixed seed texts, so no key
 * file is needed.
 */
#include "support/serverfixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/yearfixture.h"

namespace testsupport {

namespace {

// Arguments arrive in the order root folder, account, permissions, rate. Port 0 lets the system
// choose a free port, and the flush is needed because Python buffers output to a pipe, which would
// leave start() waiting. A rate above 0 installs a data handler that limits how fast uploads are
// read.
const char* const kFtpScript = R"(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
root, account, permissions, rate = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
password = sys.stdin.readline().rstrip("\n")
authorizer = DummyAuthorizer()
authorizer.add_user(account, password, root, perm=permissions)
class Handler(FTPHandler):
    pass
Handler.authorizer = authorizer
if rate > 0:
    class SlowData(ThrottledDTPHandler):
        read_limit = rate
    Handler.dtp_handler = SlowData
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT", server.address[1], flush=True)
server.serve_forever()
)";

// The held list keeps a reference to every accepted connection. Without it Python would close each
// socket once the variable was reused, and the client would see an end of connection instead of
// silence.
const char* const kSilentScript = R"(
import socket
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(16)
print("PORT", listener.getsockname()[1], flush=True)
held = []
while True:
    connection, _ = listener.accept()
    held.append(connection)
)";

// Reads the table of answers as one JSON line, then logs "GET path" before answering and "SENT n
// OF m path" afterwards. Content-Length states the full body even if the connection is cut early,
// so a client can tell that bytes are missing. closeAfter takes precedence over trickling.
// Trickling 10 bytes at 0.5 seconds each takes about 5 seconds, and the threading server still
// answers other requests meanwhile.
const char* const kScriptedHttpScript = R"(
import base64, json, socket, sys, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
answers = json.loads(sys.stdin.readline())
class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    def log_message(self, format, *args):
        pass
    def do_GET(self):
        sys.stderr.write("GET %s\n" % self.path)
        sys.stderr.flush()
        answer = answers.get(self.path)
        if answer is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = base64.b64decode(answer["body"])
        self.send_response(answer["status"])
        if answer["location"]:
            self.send_header("Location", answer["location"])
        self.send_header("Content-Type", "text/html" if body.startswith(b"<") else "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.flush()
        sent = 0
        try:
            close_after = int(answer["closeAfter"])
            if close_after >= 0:
                self.wfile.write(body[:close_after])
                self.wfile.flush()
                sent = close_after
                self.connection.shutdown(socket.SHUT_RDWR)
            elif answer["secondsPerByte"] > 0:
                for i in range(len(body)):
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    sent += 1
                    time.sleep(answer["secondsPerByte"])
            else:
                self.wfile.write(body)
                sent = len(body)
        except OSError:
            pass
        sys.stderr.write("SENT %d OF %d %s\n" % (sent, len(body), self.path))
        sys.stderr.flush()
server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
)";

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The same seed text gives the same pair on every run. Pass nullptr for secret when just the
// public key is wanted.
std::string keyPair(const char* seedText, std::string* secret) {
  // sodium_init() returns 1 when the library is already initialised, so repeated calls pass and
  // just a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium");
  unsigned char seed[crypto_sign_SEEDBYTES] = {};
  // Copies at most 32 bytes of the text; a shorter one is filled up with zero bytes.
  for (size_t i = 0; i < sizeof seed && seedText[i]; ++i) seed[i] = static_cast<unsigned char>(seedText[i]);
  std::string publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
  std::string secretKey(crypto_sign_SECRETKEYBYTES, '\0');
  crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                           reinterpret_cast<unsigned char*>(secretKey.data()), seed);
  if (secret) *secret = secretKey;
  return publicKey;
}

// Makes a detached signature, kept apart from the message. Its length is fixed at
// crypto_sign_BYTES, so the length output is passed as nullptr.
std::string sign(const std::string& bytes, const char* seedText) {
  std::string secret;
  keyPair(seedText, &secret);
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       reinterpret_cast<const unsigned char*>(secret.data()));
  return signature;
}

// Changing this text changes testPublicKey() and the signatures of signWithTestKey() together, so
// they still match each other. The two seeds must differ, or signWithOtherKey() would produce
// signatures that the test key accepts.
const char* const kTestSeed = "kolv update signing: test key 1";
const char* const kOtherSeed = "kolv update signing: other key";

}  // namespace

LocalServer::~LocalServer() {
  // Killing and then waiting lets the child be reaped before the QProcess member is destroyed,
  // which would otherwise happen with the process still running.
  process_.kill();
  process_.waitForFinished(10000);
}

QString LocalServer::log() {
  // Reading empties the process buffer, so the text is collected in log_. That way requests() can
  // search the whole log again on each call.
  log_ += QString::fromUtf8(process_.readAllStandardError());
  return log_;
}

void LocalServer::kill() {
  // Signals the stored process id and leaves process_ alone, since a QProcess must not be used
  // from another thread. The check matters because kill() with 0 would hit the caller's own
  // process group.
  if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGKILL);
}

// Returns with port_ set or throws. The input is written before the output is read, because the
// scripts that expect a line print their port after reading it.
void LocalServer::start(const QStringList& args, const QByteArray& input) {
  // The program under test changes the current folder, which a finished test may have removed.
  process_.setWorkingDirectory(QDir::tempPath());
  process_.start(QStringLiteral(KOLV_PYTHON), args);
  if (!process_.waitForStarted(20000)) throw std::runtime_error("python does not start");
  pid_ = process_.processId();
  if (!input.isEmpty()) process_.write(input);
  // Ends the child's input once the pending bytes are written, so a script reading from it cannot
  // wait forever.
  process_.closeWriteChannel();
  QByteArray output;
  QElapsedTimer timer;
  timer.start();
  static const QRegularExpression portText(QStringLiteral("(?:port|PORT)\\s+(\\d+)"));
  // Waits in steps of up to a second for about 30 seconds in total.
  while (timer.elapsed() < 30000) {
    process_.waitForReadyRead(1000);
    output += process_.readAllStandardOutput();
    const QRegularExpressionMatch match = portText.match(QString::fromUtf8(output));
    if (match.hasMatch()) {
      port_ = match.captured(1).toInt();
      return;
    }
    // A child that has ended, for example because a Python module is absent, is reported at once
    // with its error text instead of after the full wait.
    if (process_.state() == QProcess::NotRunning) break;
  }
  throw std::runtime_error("server did not start: " + process_.readAllStandardError().toStdString());
}

FtpServer::FtpServer(const std::string& account, const std::string& password, const std::string& permissions,
                     int readBytesPerSecond) {
  // The folder must exist before the server starts, since uploads go into it. With -c, Python
  // counts the arguments after the script from sys.argv[1], so their order here has to match the
  // script.
  QDir(root_.path()).mkpath(QStringLiteral("kolv"));
  // The password reaches the server on its input, not on its command line.
  start({QStringLiteral("-c"), QString::fromUtf8(kFtpScript), root_.path(), QString::fromStdString(account),
         QString::fromStdString(permissions), QString::number(readBytesPerSecond)},
        QByteArray::fromStdString(password + "\n"));
}

std::string FtpServer::uploadFolder() const { return root_.path().toStdString() + "/kolv/"; }

std::map<std::string, std::string> FtpServer::uploads() const { return folderBytes(uploadFolder()); }

HttpServer::HttpServer() {
  QDir(root_.path()).mkpath(QStringLiteral("upload/verwaltung"));
  // The -u switch turns off Python's output buffering, so the line with the port reaches start()
  // at once. Port 0 again leaves the choice to the system.
  start({QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
         QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), root_.path()});
}

std::string HttpServer::downloadFolder() const { return root_.path().toStdString() + "/upload/verwaltung/"; }

void HttpServer::put(const std::string& name, const std::string& bytes) {
  writeFile(downloadFolder() + name, bytes);
}

QStringList HttpServer::requests() {
  QStringList found;
  // http.server logs a request as "GET /upload/verwaltung/ver.txt HTTP/1.1" in quotes, followed by
  // the status. The capture stops at the space before the protocol, and requests answered with an
  // error are listed too.
  static const QRegularExpression request(QStringLiteral("\"(GET [^ \"]+)"));
  auto matches = request.globalMatch(log());
  while (matches.hasNext()) found << matches.next().captured(1);
  return found;
}

// The JSON keys must match those the script looks up, so rename them in both places.
ScriptedHttpServer::ScriptedHttpServer(const std::map<std::string, HttpAnswer>& answers) {
  QJsonObject table;
  for (const auto& [name, answer] : answers) {
    QJsonObject entry;
    entry[QStringLiteral("status")] = answer.status;
    // The body may hold arbitrary bytes, which a JSON string cannot carry, so it travels as base64
    // and the script decodes it.
    entry[QStringLiteral("body")] = QString::fromLatin1(QByteArray::fromStdString(answer.body).toBase64());
    entry[QStringLiteral("location")] = QString::fromStdString(answer.location);
    entry[QStringLiteral("secondsPerByte")] = answer.secondsPerByte;
    entry[QStringLiteral("closeAfter")] = static_cast<double>(answer.closeAfterBytes);
    table[QStringLiteral("/upload/verwaltung/") + QString::fromStdString(name)] = entry;
  }
  // Compact output contains no line breaks, which the script needs because it reads a single line;
  // the added newline ends that line.
  start({QStringLiteral("-c"), QString::fromUtf8(kScriptedHttpScript)},
        QJsonDocument(table).toJson(QJsonDocument::Compact) + "\n");
}

QStringList ScriptedHttpServer::requests() {
  QStringList found;
  // Anchoring to whole lines skips the "SENT" lines in the same log. A request counts as soon as
  // it arrives, even while its answer is still trickling.
  static const QRegularExpression request(QStringLiteral("^GET /upload/verwaltung/(\\S+)$"),
                                          QRegularExpression::MultilineOption);
  auto matches = request.globalMatch(log());
  while (matches.hasNext()) found << matches.next().captured(1);
  return found;
}

SilentServer::SilentServer() { start({QStringLiteral("-c"), QString::fromUtf8(kSilentScript)}); }

// Binds to port 0 so that the system assigns a number, reads that number back and closes the
// socket. listen() is never called.
int closedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The socket address holds the port in network byte order.
  return ntohs(address.sin_port);
}

std::string serverSettingsText(const ServerSetup& setup) {
  std::string text = "; Server der Sorvat für Upload und Update\n[Server]\n";
  const auto line = [&text](const char* key, const std::string& value) {
    // An empty value leaves out the whole line. Ports and timeout use this by turning 0 into "",
    // so ftpPort 2121 gives "FTP-Port=2121" and 0 gives no such key.
    if (!value.empty()) text += std::string(key) + "=" + value + "\n";
  };
  line("Adresse", setup.host);
  line("FTP-Port", setup.ftpPort ? std::to_string(setup.ftpPort) : "");
  line("HTTP-Port", setup.httpPort ? std::to_string(setup.httpPort) : "");
  line("FTP-Konto", setup.account);
  line("FTP-Passwort", setup.password);
  line("Wartezeit", setup.timeoutSeconds ? std::to_string(setup.timeoutSeconds) : "");
  line("TLS", setup.tls);
  return text;
}

void writeServerSettings(const std::string& folder, const ServerSetup& setup) {
  const std::string path = folder + "kolv-server.ini";
  writeFile(path, serverSettingsText(setup));
  // Replaces the whole mode with read and write for the owner, whatever the umask had given the
  // file.
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

std::string testPublicKey() { return keyPair(kTestSeed, nullptr); }
std::string signWithTestKey(const std::string& bytes) { return sign(bytes, kTestSeed); }
std::string signWithOtherKey(const std::string& bytes) { return sign(bytes, kOtherSeed); }

std::string updateMessage(const std::string& version, const std::string& programName,
                          const std::string& bytes) {
  // Version and program name are part of the signed bytes, so a signature made for one version
  // does not verify for another, even if the program is the same.
  return "kolv-update\n" + version + "\n" + programName + "\n" + bytes;
}

std::string signUpdate(const std::string& version, const std::string& programName, const std::string& bytes) {
  return signWithTestKey(updateMessage(version, programName, bytes));
}

namespace {
// Qt takes a plain function as message handler, which cannot carry an object, so the handler finds
// the capture through this pointer. It holds one capture at a time; a second one would take over
// the lines.
LogCapture*& activeCapture() {
  static LogCapture* capture = nullptr;
  return capture;
}
}  // namespace

LogCapture::LogCapture() {
  // Set before the handler is installed, so the first message already finds its capture.
  activeCapture() = this;
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
    if (activeCapture()) activeCapture()->lines << text;
    // Installing a handler replaces Qt's own output, so the text is passed on to standard error to
    // stay visible in the test run.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  });
}

LogCapture::~LogCapture() {
  // nullptr brings back Qt's default handler, not one that was installed earlier. This comes
  // before the pointer is cleared.
  qInstallMessageHandler(nullptr);
  activeCapture() = nullptr;
}

// Looks at the folder itself, not at its subfolders, and returns bare names in no particular
// order. A folder that does not exist makes the iterator throw.
std::vector<std::string> leftoverDownloads(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Demands at least one character before the ending: "kolv.part" counts, a file named just
    // ".part" does not.
    if (name.size() > 5 && name.substr(name.size() - 5) == ".part") names.push_back(name);
  }
  return names;
}

}  // namespace testsupport
