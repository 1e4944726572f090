#pragma once
// SHA-256 of the files a run writes, through OpenSSL's libcrypto (which uses
// the processor's SHA instructions where there are some): the run hashes
// every byte it writes, some 100 MB in a large municipality's month, several
// times faster than QCryptographicHash's portable code.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct evp_md_ctx_st;

namespace velm::engine {

class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView data);
    // The digest (32 bytes); the object is not used after it.
    QByteArray result();

  private:
    evp_md_ctx_st* ctx_;
};

// The SHA-256 of a file in lower-case hexadecimal; empty when it cannot be read.
QString sha256File(const QString& path);

} // namespace velm::engine
