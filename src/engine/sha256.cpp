/*
 * Wraps an OpenSSL digest context in a class that is set up for SHA-256 when constructed, fed
 * through addData and finished once by result. sha256File streams a file through it in 64 KiB
 * reads and gives the digest as hexadecimal.
 */
#include "engine/sha256.h"

#include <QFile>
#include <openssl/evp.h>
#include <stdexcept>

namespace velm::engine {

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    // When the context cannot be made or set up, it is freed (EVP_MD_CTX_free accepts null) before
    // the throw, because the destructor does not run for an object whose constructor threw.
    if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx_);
        throw std::runtime_error("SHA-256 is not available");
    }
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(ctx_);
}

void Sha256::addData(QByteArrayView data) {
    if (!data.isEmpty()) EVP_DigestUpdate(ctx_, data.data(), size_t(data.size()));
}

QByteArray Sha256::result() {
    QByteArray out(EVP_MAX_MD_SIZE, '\0');
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx_, reinterpret_cast<unsigned char*>(out.data()), &n);
    out.truncate(int(n));
    return out;
}

QString sha256File(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    Sha256 h;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(buffer.data(), buffer.size());
        if (n < 0) return {};
        if (n == 0) break;
        h.addData(QByteArrayView(buffer.constData(), n));
    }
    return QString::fromLatin1(h.result().toHex());
}

} // namespace velm::engine
