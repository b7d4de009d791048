/*
 * Rebuilds the signed message in memory from its parts and the file's bytes and lets libsodium
 * check the detached signature over it. The raw key bytes come from hex text first. Whatever goes
 * wrong, from a wrong length to a read error, ends in false or nullopt, so a caller has one
 * refusal to handle.
 */
#include "core/online/signature.h"

#include <sodium.h>

#include <fstream>
#include <iterator>
#include <mutex>

namespace online {

namespace {

bool sodiumReady() {
  static std::once_flag once;
  static bool ready = false;
  // sodium_init gives 1 when the library was already set up, for example by drawUploadCode, so 1
  // counts as success like 0.
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

// No program is larger; a bigger file is refused before it is read.
constexpr std::streamoff kLargestSignedFile = std::streamoff{512} << 20;

constexpr std::string_view kUpdateMessageTag = "kolv-update\n";

std::string messageHead(std::string_view version, std::string_view programName) {
  std::string head(kUpdateMessageTag);
  head.append(version).append("\n").append(programName).append("\n");
  return head;
}

}  // namespace

std::optional<std::string> keyFromHex(std::string_view hex) {
  if (hex.size() != 2 * kPublicKeyBytes) return std::nullopt;
  std::string key(kPublicKeyBytes, '\0');
  size_t length = 0;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), hex.data(), hex.size(),
                     nullptr, &length, nullptr) != 0 ||
      length != kPublicKeyBytes)
    return std::nullopt;
  return key;
}

// An unusable setting becomes an empty key, which the length test in verifyUpdateSignature
// refuses.
std::string buildUpdateKey() { return keyFromHex(KOLV_UPDATE_PUBLIC_KEY).value_or(std::string()); }

bool verifyUpdateSignature(const std::string& path, std::string_view version, std::string_view programName,
                           std::string_view signature, std::string_view publicKey) {
  if (!sodiumReady() || signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes)
    return false;
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kLargestSignedFile) return false;
  file.seekg(0);
  std::string message = messageHead(version, programName);
  const size_t head = message.size();
  // The file is read straight behind the head: version "1.5" and name "kolv1" make 12 + 4 + 6 = 22
  // bytes, so the file starts at offset 22.
  message.resize(head + static_cast<size_t>(size));
  if (!file.read(message.data() + head, size)) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
}

}  // namespace online
