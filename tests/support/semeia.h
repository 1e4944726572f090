/*
 * Seeds host tables for the register and relationship tests through Fixture::exec, one committed
 * transaction per insert. Tables are filled in dependency order (powers, then bodies, then units,
 * then allocations), so each function needs a fresh Fixture. A sample managers file and a helper
 * that writes a Windows-1252 text file into a temporary folder feed the file-reading tests.
 */
#pragma once
// Host rows the register and relationship tests share.
#include "core/cp1252.h"
#include "support/arquivos.h"
#include "support/fixture.h"

#include <QTemporaryDir>

namespace velm::test {

// Three host units: court codes unit/power/body 1/1/2 (CODLO "0201"),
// 2/1/2 (CODLO "0202", extra-budget only) and 3/2/5 (CODLO "0501").
inline void semeiaUnidades(Fixture& fx) {
    // Power CODTCE values are stored unpadded for power 02 ('2') but padded for power 01 ('01'),
    // so both forms reach the code under test.
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('01', 'EXECUTIVO', '01')");
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('02', 'LEGISLATIVO', '2')");
    // Body CODTCE follows the same split: '02' padded here, '5' unpadded for the Câmara body.
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '02', 'GABINETE', '02')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('02', '05', 'CAMARA', '5')");
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) VALUES "
            "('01', '02', '01', 'GABINETE DO PREFEITO', '0201', '1')");
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) VALUES "
            "('01', '02', '02', 'FUNDO EXTRA', '0202', '2')");
    // This unit's CODTCE is 'X3', not a plain number, while the summary above calls it unit 3.
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) VALUES "
            "('02', '05', '01', 'CAMARA MUNICIPAL', '0501', 'X3')");
    // Allocations (DESDIS) tie each unit to an entity; ficha 1 puts the Gabinete unit under entity
    // 1 as a budget allocation.
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '01', '02', "
            "'01', 'N')");
    // EXTRA 'S' on the only allocation of unit 0202 is what makes that unit extra-budget only.
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 1, '01', '02', "
            "'02', 'S')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (3, 2, '02', '05', "
            "'01', 'N')");
}

// Two powers; host bodies 01/02 and 02/02 (the same body code under two
// powers) and 01/03 (extra-budget allocations only); units 01 of 01/02 and
// 01 of 02/02 (the same unit code under two bodies).
inline void semeiaRelacionamentos(Fixture& fx) {
    // TCECE_REC is left NULL so tests start from a client row with no value there.
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, MEXER, TCECE_REC) VALUES ('07123456000189', 'PREFEITURA', 2015, "
            "NULL)");
    fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, PODER, BAIRRO) VALUES (1, 'PREFEITURA MUNICIPAL', '01', "
            "'CENTRO')");
    fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, PODER, BAIRRO) VALUES (2, 'CAMARA MUNICIPAL', '02', "
            "'CENTRO')");
    // Entity 3 gets no DESDIS row at all, so it has no allocation to be related through.
    fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, PODER) VALUES (3, 'SEM DOTACAO', '01')");
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('01', 'EXECUTIVO', '1')");
    fx.exec("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES ('02', 'LEGISLATIVO', '2')");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '02', 'GABINETE', '3')");
    // Bodies 02/02 and 01/03 have NULL CODTCE, unlike 01/02.
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('02', '02', 'CAMARA', NULL)");
    fx.exec("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES ('01', '03', 'SO EXTRA', NULL)");
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) VALUES "
            "('01', '02', '01', 'GABINETE DO PREFEITO', '0201', '7')");
    fx.exec("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE) VALUES "
            "('02', '02', '01', 'MESA DA CAMARA', '0501', '8')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '01', '02', "
            "'01', 'N')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (2, 2, '02', '02', "
            "'01', 'N')");
    // Ficha 3 is the only allocation of body 01/03 and is extra-budget.
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, EXTRA) VALUES (3, 1, '01', '03', "
            "'01', 'S')");
}

// A managers file as record 101 writes it, with names holding commas.
inline const QString kArquivoGestores = QStringLiteral(
    "101,057,2015,1,01,02,\"11111111111\",\"C\",\"J\",\"0000000001\",20150102,201501,\"SILVA, JOÃO "
    "DA\",0,00,1\r\n"
    "101,057,2015,9,01,02,\"22222222222\",\"N\",\"E\",\"0000000002\",0,00,\"SOUZA, MARIA, FILHA\",0,03,0\r\n"
    "101,057,2015,1,1,2,\"33333333333\",\"C\",\"J\",\"\",2015010,201501,\"PEREIRA \"\"PAI\"\" "
    "JOSE\",0,56,1\r\n");

// A text file of `dir` in Windows-1252.
inline QString gravaTexto(const QTemporaryDir& dir, const char* nome, const QString& texto) {
    // The name is taken as Latin-1 and joined to the folder path.
    const QString caminho = dir.filePath(QString::fromLatin1(nome));
    // The write's success is not checked, so the path comes back even when nothing was written.
    gravaArquivo(caminho, cp1252::encode(texto));
    return caminho;
}

} // namespace velm::test
