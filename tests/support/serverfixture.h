#pragma once

// Real servers on 127.0.0.1 for the online tests, the installation settings file, a test key
// for update signatures, and a recorder of the log lines the program makes.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A server process of Debian's python on 127.0.0.1 at a port the system chose; it ends with the
// object.
class LocalServer {
 public:
  LocalServer() = default;
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  ~LocalServer();
  int port() const { return port_; }
  // What the server wrote to its standard error so far.
  QString log();
  // Ends the server at once, as a crash or a pulled plug would (callable from any thread).
  void kill();

 protected:
  // Starts python with args, hands it input, and reads the port from the first line it prints
  // (the first number after "port" or "PORT").
  void start(const QStringList& args, const QByteArray& input = {});

 private:
  QProcess process_;
  qint64 pid_ = 0;
  int port_ = 0;
  QString log_;
};

// pyftpdlib with one account whose home holds the empty folder "kolv". permissions: pyftpdlib's
// letters ("elradfmw" all; without "l" the account may not list folders). readBytesPerSecond > 0
// makes uploads slow.
class FtpServer : public LocalServer {
 public:
  FtpServer(const std::string& account, const std::string& password,
            const std::string& permissions = "elradfmw", int readBytesPerSecond = 0);
  std::string uploadFolder() const;  // the server's "/kolv", with trailing '/'
  std::map<std::string, std::string> uploads() const;

 private:
  QTemporaryDir root_;
};

// python3 -m http.server over a folder whose "upload/verwaltung/" is the download folder.
class HttpServer : public LocalServer {
 public:
  HttpServer();
  void put(const std::string& name, const std::string& bytes);
  std::string downloadFolder() const;
  // Requests the server answered so far ("GET /upload/verwaltung/ver.txt").
  QStringList requests();

 private:
  QTemporaryDir root_;
};

// An HTTP server that answers each path as told: any status (a redirect with its Location, a
// login page with "200 OK"), a body that trickles a byte at a time, or one that stops half-way
// and closes the connection. Other paths get "404 Not Found".
struct HttpAnswer {
  int status = 200;
  std::string body;
  std::string location;            // sent as "Location:" when not empty
  double secondsPerByte = 0;       // > 0: the body trickles
  long long closeAfterBytes = -1;  // >= 0: the connection closes after that many body bytes
};
class ScriptedHttpServer : public LocalServer {
 public:
  // answers: by path below the download folder ("ver.txt"), as the program asks for it.
  explicit ScriptedHttpServer(const std::map<std::string, HttpAnswer>& answers);
  // Paths asked for so far ("ver.txt").
  QStringList requests();
};

// Accepts connections and never says a word: a network that hangs.
class SilentServer : public LocalServer {
 public:
  SilentServer();
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();

struct ServerSetup {
  std::string host = "127.0.0.1";
  int ftpPort = 0;
  int httpPort = 0;
  std::string account = "pfarrei-upload";  // 13 characters, as the supplied account
  std::string password = "Kx7#pWq2Lm";     // 10 characters, as the supplied password
  int timeoutSeconds = 2;
  std::string tls;  // "Pflicht": TLS is required
};
// Writes kolv-server.ini into folder (with trailing '/'); keys set to "" are left out.
void writeServerSettings(const std::string& folder, const ServerSetup& setup);
std::string serverSettingsText(const ServerSetup& setup);

// The public key of the test key pair, and a signature of bytes with its secret key (or with
// another key, which the program must refuse).
std::string testPublicKey();
std::string signWithTestKey(const std::string& bytes);
std::string signWithOtherKey(const std::string& bytes);
// What the office signs for an update, written out here as its signing script does:
// "kolv-update\n" + version + "\n" + program name on the server + "\n" + the program's bytes.
std::string updateMessage(const std::string& version, const std::string& programName,
                          const std::string& bytes);
// The signature of that message with the test key.
std::string signUpdate(const std::string& version, const std::string& programName, const std::string& bytes);

// Everything Qt logs (qDebug, qWarning, ...) while the object lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  QStringList lines;
};

// Files of a folder whose names mark an unfinished download (".…part").
std::vector<std::string> leftoverDownloads(const std::string& folder);

}  // namespace testsupport
