/*
 * Turns the raw bytes of an external text file into lines, or into one refusal naming a line, in a
 * single pass. The encoding is settled first, from the byte-order mark or from whether the bytes
 * both hold non-ASCII and decode cleanly as UTF-8. The whole text is then decoded once, and a scan
 * splits it at line ends while checking each character. Any refusal goes through one path that
 * empties the lines already collected.
 */
#include "registers/textoexterno.h"

#include "core/cp1252.h"

#include <QStringDecoder>

namespace velm::registers {

namespace {

bool temNaoAscii(const QByteArray& b) {
    // Only bytes of 0x80 and above fall outside ASCII; a pure ASCII file counts as Windows-1252,
    // which decodes it the same way.
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

bool utf8Valido(const QByteArray& b) {
    // A decoder created for this call keeps no state from an earlier text.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result is converted: only then is hasError() known.
    const QString texto = dec.decode(b);
    Q_UNUSED(texto);
    return !dec.hasError();
}

bool indefinidoWindows1252(char16_t c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

} // namespace

TextoExterno leTextoExterno(const QByteArray& bytes) {
    TextoExterno r;
    auto recusa = [&](int linha, const QString& motivo) {
        r.ok = false;
        r.linhas.clear();
        r.linhaErro = linha;
        r.erro = QStringLiteral("Linha %1: %2").arg(linha).arg(motivo);
        return r;
    };

    QByteArray dados = bytes;
    while (dados.endsWith('\x1A'))
        dados.chop(1);
    // Both byte orders of the UTF-16 mark are refused before any decoding.
    if (dados.startsWith("\xFF\xFE") || dados.startsWith("\xFE\xFF"))
        return recusa(1, QStringLiteral("arquivo em UTF-16; grave-o em Windows-1252 ou UTF-8."));
    bool utf8 = false;
    if (dados.startsWith("\xEF\xBB\xBF")) {
        dados.remove(0, 3);
        utf8 = true;
    } else {
        // Without the mark, bytes that are not valid UTF-8 fall back to Windows-1252 rather than
        // being refused.
        utf8 = temNaoAscii(dados) && utf8Valido(dados);
    }
    r.codificacao = utf8 ? kUtf8 : kWindows1252;

    QString texto;
    if (utf8) {
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        texto = dec.decode(dados);
        if (dec.hasError()) {
            // Only a file with the byte-order mark gets here: the line of the bad bytes.
            int linha = 1;
            // LF is a single ASCII byte, so splitting the bytes at it never cuts a UTF-8 sequence;
            // the first piece that fails gives the line number.
            QStringDecoder passo(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            for (const QByteArray& l : dados.split('\n')) {
                const QString parte = passo.decode(l);
                Q_UNUSED(parte);
                if (passo.hasError()) break;
                ++linha;
            }
            return recusa(linha, QStringLiteral("texto UTF-8 inválido; o arquivo não é um arquivo texto."));
        }
    } else {
        texto = cp1252::decode(dados);
    }

    const qsizetype n = texto.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype inicio = i;
        while (i < n && texto[i] != QLatin1Char('\r') && texto[i] != QLatin1Char('\n')) {
            const char16_t c = texto[i].unicode();
            // The line number is the count of lines already collected plus one.
            const int linha = int(r.linhas.size()) + 1;
            if (c == 0)
                return recusa(linha, QStringLiteral("caractere nulo; o arquivo não é um arquivo texto."));
            // Undefined bytes are checked before the general control-character test so that the
            // message names the byte, e.g. "byte 0x81".
            if (!utf8 && indefinidoWindows1252(c))
                return recusa(linha,
                              QStringLiteral("byte 0x%1 não é um caractere Windows-1252; o arquivo não é um "
                                             "arquivo texto.")
                                  .arg(QString::number(c, 16).toUpper()));
            // CR and LF never reach this test because the loop stops at them; this refuses C0
            // codes except tab, DEL and the C1 range 0x80 to 0x9F.
            if ((c < 0x20 && c != u'\t') || (c >= 0x7F && c < 0xA0))
                return recusa(
                    linha,
                    QStringLiteral("caractere de controle (código %1); o arquivo não é um arquivo texto.")
                        .arg(int(c)));
            ++i;
        }
        // The loop ends as soon as i reaches n, so a line end at the very end of the text opens no
        // empty last line.
        r.linhas << texto.mid(inicio, i - inicio);
        // A line ends at CR LF, LF or a lone CR.
        if (i < n && texto[i] == QLatin1Char('\r')) ++i;
        if (i < n && texto[i] == QLatin1Char('\n')) ++i;
    }
    r.ok = true;
    return r;
}

} // namespace velm::registers
