/*
 * Computes an MD5 digest through OpenSSL's EVP interface and spells it in hexadecimal. The context
 * is freed on every way out, including the throw when a step fails.
 */
#include "engine/services/Md5.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace engine {

std::string Md5::hex(std::string_view bytes) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1)
        throw std::runtime_error("MD5 digest failed");
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High four bits first, then the low four: 0xAF becomes "af".
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

}  // namespace engine
