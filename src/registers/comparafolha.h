#pragma once
// The comparison of a month's payroll liquidations with the totals of a
// payroll file (record 958, FP*.CPF), and the copy of that file into the
// month's export folder.
//
// The liquidations are those of the submission the file belongs to (the
// municipality and entities of a generation run, EscopoFolha) whose
// commitment's category is payroll in TCMCE_FOLHA (the most specific
// pattern the category matches says TIPO 'F') with the payroll kind of the
// commitment (DESPES.TCMCE_TIPOFOLHA) as TIPO_FOLHA. The file is read
// whole and checked first: a line that cannot be read refuses the file.
#include "core/decimal.h"
#include "registers/rowset.h"

#include <QDate>
#include <QString>
#include <vector>

namespace velm::registers {

// The comparison's period: the month of the exercise, from its day 1 (day 2
// in January) to its last day.
struct PeriodoFolha {
    QDate inicio, fim;
};
PeriodoFolha periodoComparacao(int ano, int mes);

// Whose liquidations are compared: the municipality's bodies
// (ORGAO_PRESTACAO.CODMUNTCE) and, among their entities, those of the
// submission the payroll file belongs to, as a generation run chooses them
// for a month: the Prefeitura's consolidated submission every entity but the
// Câmara and those not exported; the Prefeitura alone its entity (type 1);
// the Câmara its entity (type 2); a managing unit the entity named.
struct EscopoFolha {
    QString municipio;                          // the court's code, 3 digits
    QString responsavel = QStringLiteral("PR"); // PR, CA or UG
    QString empresa;                            // UG: the entity's code
    bool consolidar = true;                     // PR: consolidated
};
// The scope of the generation screen's saved parameters (TCMCEPARAM.ini,
// section TCMCE: UNIDADE, RESPONSAVELENVIO, EMPRESA, CheckConsolidar).
EscopoFolha escopoDosParametros(const QString& arquivoParametros);
// What is wrong with a scope ("" when it can be used).
QString confereEscopo(const EscopoFolha& escopo);
// "Município 057 - Prefeitura (consolidado)"
QString descricaoEscopo(const EscopoFolha& escopo);

// The liquidations grid: CATEC, TIPO, "ORGÃO", "ENT.", "DATA", "EMPENHO",
// "PARCELA", "DT LIQ.", ANO, MES, "VALOR"; and its statement for a period
// and a scope, every value bound (added to *params).
TableDefinition liquidacoesFolhaTable();
QString liquidacoesFolhaSql(const PeriodoFolha& periodo, const EscopoFolha& escopo, db::Params* params);
// Sum of VALOR of the rows.
Decimal totalLiquidacoesFolha(const RowSet& liquidacoes);

// One line of the payroll file as the comparison reads it.
struct LinhaComparacao {
    QString arq, mun, orgao, unid, ref, tipo; // ref as "mm/yyyy"
    QDate data;
    Decimal valor;
};

struct LeituraComparacao {
    bool ok = false;
    std::vector<LinhaComparacao> linhas;
    Decimal total;
    QString codificacao;
    int linha = 0; // where the refusal is (0: the file as a whole)
    int item = -1;
    QString motivo;
    QString mensagem() const; // "Linha 3, item 9: ..."
};

// Reads a payroll file for the comparison: the text as leTextoExterno reads
// it, every line split by the payroll import's item reader (itensLinhaFolha);
// item 0 the file's record, 1 the municipality, 3 the body, 4 the unit, 5 the
// month (yyyymm), 6 the payroll type, 7 the date (yyyymmdd), 9 the amount,
// read with "." as the decimal point whatever the machine's locale (empty:
// zero) and kept, as the currency it stands for, to four decimals. Blank
// lines are skipped. A line with fewer than 10 items, an open quote, a month
// or a date that is not one, or an amount that is not a number refuses the
// whole file.
LeituraComparacao leComparacao(const QByteArray& conteudo);
LeituraComparacao leArquivoComparacao(const QString& caminho);

// The file grid: "ARQUIVO", "MUNICIPIO", "ÓRGÃO", "UNIDADE", "REFÊRENCIA",
// DATA, TIPO, VALOR, and its rows.
TableDefinition arquivoComparacaoTable();
std::vector<std::vector<db::Value>> linhasComparacao(const LeituraComparacao& leitura);
// Saves the rows as the comparison table file "TCMCE_FOLHA.XML".
bool gravaTabelaComparacao(const QString& caminho, const LeituraComparacao& leitura, QString* erro);
inline const QString kArquivoTabelaComparacao = QStringLiteral("TCMCE_FOLHA.XML");

// The two totals compared as currency amounts.
bool valoresConferem(const Decimal& liquidacoes, const Decimal& arquivo);
inline const QString kValoresConferem = QStringLiteral("Os Valores Conferem");
inline const QString kValoresNaoConferem =
    QStringLiteral("Valores não Conferem - Analise com Atenção para Localizar as Diferênças");
inline const QString kArquivoProcessado = QStringLiteral("Arquivo Processado Com Sucesso!");

// ---- the copy of the payroll file

// Where the copy goes: the generation output folder, the month's two digits,
// and the file's own name; empty without an output folder.
QString destinoCopiaFolha(const QString& pastaGeracao, int mes, const QString& origem);

enum class ResultadoCopia {
    Copiado,
    OrigemNaoEncontrada,
    Falhou, // the folder could not be made, or the file not written (the message says why)
};
// Copies `origem` over any file named `destino`, making the destination's
// folder (one level) when missing. The destination is written whole or not
// at all: a failed copy leaves an older file of that name as it was.
ResultadoCopia copiaArquivoFolha(const QString& origem, const QString& destino, QString* erro);
inline const QString kOrigemNaoEncontrada = QStringLiteral("Arquivo de Origem Não Encontrado!");
inline const QString kArquivoCopiado = QStringLiteral("Arquivo Copiado Com Sucesso!");

} // namespace velm::registers
