#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace online {

// Ed25519 (libsodium) detached signatures: a downloaded program is used only when the
// signature published beside it was made with the secret key of this public key, over the
// program together with its version and its name.
inline constexpr size_t kPublicKeyBytes = 32;
inline constexpr size_t kSignatureBytes = 64;

// The 32 key bytes of 64 hex digits; nullopt otherwise.
std::optional<std::string> keyFromHex(std::string_view hex);
// The key of this build (the build setting KOLV_UPDATE_PUBLIC_KEY); empty when the build has
// none, and then no download passes.
std::string buildUpdateKey();

// True when signature (64 bytes) was made under publicKey (32 bytes) over the message
//   "kolv-update\n" + version + "\n" + programName + "\n" + the bytes of the file at path,
// where version is the text of "ver.txt" without the blanks around it and programName the file's
// name on the server: a signed program counts only as the version and for the platform it was
// published for.
bool verifyUpdateSignature(const std::string& path, std::string_view version, std::string_view programName,
                           std::string_view signature, std::string_view publicKey);

}  // namespace online
