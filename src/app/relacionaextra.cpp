/*
 * Defines the two grid screens that link host codes to court codes: extra-budget accounts
 * (BALCO_TCE) and resource sources (FONGRUPOTCE). Both are TTelaGradeCodigos set up by a
 * Configuracao of captions and options, and both read their rows through registers SQL with an
 * optional only-unfilled filter. The extra-budget screen also loads the codes of the EXTRA_ORC
 * court table. F2 opens TFrmPesquisaTCE to pick a code into the current row, the table is reloaded
 * after each lookup, and codes not found in it are coloured.
 */
#include "app/relacionaextra.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "app/pesquisatce.h"
#include "core/encoders.h"
#include "registers/relacionamentos.h"

#include <QLabel>
#include <QTableView>

namespace velm::app {

namespace {
// These colours are used only by this file's colour rules, on top of the shared row colours.
const QColor kCorMarcadaExtra{0xFF, 0xB6, 0x6C};
const QColor kCorMarcadaSemCodigo{0xFF, 0x00, 0x00};
const QColor kCorForaDaTabela{0xFF, 0xFF, 0x80};

// The grid tooltip is the screen-specific first line, followed by fixed lines for arrow navigation
// and the F2 lookup, separated by newlines.
QString dicaGrade(const QString& primeira) {
    return primeira + QStringLiteral("\n- Setas de Direção = Navegação\n- ") + QStringLiteral("\"F2\"") +
           QStringLiteral(" para Selecionar (Abre tela de Pesquisa de Códigos)");
}

TTelaGradeCodigos::Configuracao configExtra() {
    TTelaGradeCodigos::Configuracao c;
    c.objeto = QStringLiteral("FrmRelacionaExtra");
    c.legenda = QStringLiteral("Relacionamento Contas Extra-Orçamentária com a Tabelas do SIM");
    c.titulo = QStringLiteral("   Relacionamento de Conta Extra-Orçamentária");
    c.dicaGrade =
        dicaGrade(QStringLiteral("- CÓDIGO SIM [F2] > Preencher com a Conta Extra-Orçamentária do SIM"));
    c.legendaSalvar = QStringLiteral("&Salvar");
    c.dicaSalvar = QStringLiteral("Grava todas as configurações acima por definitivo.");
    c.dicaVoltar = QStringLiteral("Finaliza esta janela");
    c.mensagemSucesso = QStringLiteral("Informações Salvas Com Sucesso!");
    // After a save the extra-budget screen reloads its rows; configFonte leaves this option as the
    // default.
    c.recarregaAposSalvar = true;
    c.legendaFiltro = QStringLiteral("Mostrar Somente os NÃO preenchidos");
    c.dicaFiltro = QStringLiteral("Se checado, filtra todos as Contas NÃO parametrizadas.");
    return c;
}

TTelaGradeCodigos::Configuracao configFonte() {
    TTelaGradeCodigos::Configuracao c;
    c.objeto = QStringLiteral("FrmRelacionaFonteRecurso");
    c.legenda = QStringLiteral("  Relacionamento dos Códigos da Fonte de Recurso com os Códigos SIM");
    c.titulo = QStringLiteral("   Relacionamento de Fonte de Recurso");
    c.dicaGrade =
        dicaGrade(QStringLiteral("- CÓDIGO SIM [F2] > Preencher com o Código da Fonte de Recurso do SIM"));
    c.legendaSalvar = QStringLiteral("&OK");
    c.dicaVoltar = QStringLiteral("Finaliza esta janela");
    // The help button is hidden on the resource-source screen, although its topic is still set.
    c.ajudaVisivel = false;
    c.topicoAjuda = QStringLiteral("::/IDH_Topic2050.htm");
    c.tituloSucesso = QStringLiteral("Atenção");
    c.legendaFiltro = QStringLiteral("Mostrar Somente os NÃO preenchidos");
    c.dicaFiltro = QStringLiteral("Se checado, filtra todos as Contas NÃO parametrizadas.");
    return c;
}

// Row colours of these two grids: the court code cell red when blank; a
// marked cell orange, or bright red when the row has no court code.
void coresBase(const TTelaGradeCodigos& tela, const QModelIndex& index, bool marcada,
               const QString& colunaTce, QColor* fundo, QColor* texto) {
    *texto = Qt::black;
    *fundo = (index.row() + 1) % 2 == 1 ? kCorLinhaImpar : kCorLinhaPar;
    // Row 0 gives (0+1)%2 = 1 and so the odd colour, row 1 the even one. A blank court-code cell
    // turns kCorEmBranco. Marking overrides both: bright red if the row's code is blank, orange
    // otherwise.
    const int c = tela.grade().columnIndex(colunaTce);
    const bool vazio = tela.grade().value(index.row(), c).toString().trimmed().isEmpty();
    if (index.column() == c && vazio) *fundo = kCorEmBranco;
    if (marcada) *fundo = vazio ? kCorMarcadaSemCodigo : kCorMarcadaExtra;
}
} // namespace

// ---------------------------------------------------------------- extra-budget accounts

TFrmRelacionaExtra::TFrmRelacionaExtra(Tdm& dm, QWidget* parent)
    : TTelaGradeCodigos(dm, registers::gradeExtra(), configExtra(), parent) {}

QString TFrmRelacionaExtra::sql(bool somenteNaoPreenchidos) const {
    return registers::extraSql(somenteNaoPreenchidos);
}

// The court table is read before the first show only, so the code set is ready before the grid
// paints its colours; later reloads come after each F2.
void TFrmRelacionaExtra::showEvent(QShowEvent* e) {
    if (!tabelaLida_) {
        tabelaLida_ = true;
        carregaTabelaTCE();
    }
    TTelaGradeCodigos::showEvent(e);
}

// The set is cleared first, so a failed load leaves it empty. Then every filled BALCO_TCE cell is
// painted kCorForaDaTabela, because no code is found. The table lives in the host's "D" system
// folder.
void TFrmRelacionaExtra::carregaTabelaTCE() {
    codigos_.clear();
    const QString arquivo = registers::caminhoTabela(dm().config().pastaSistema(QStringLiteral("D")),
                                                     registers::ListaTCE::ExtraOrc);
    QString erro;
    registers::TabelaTCE tabela;
    if (!registers::garanteTabela(arquivo, nullptr, &erro) || !tabela.carrega(arquivo, &erro)) {
        Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Warning, this);
        return;
    }
    for (const registers::CodigoTCE& c : tabela.linhas)
        codigos_.insert(c.codigo);
    // modelo() may still be null during the first show; when it exists, the refresh repaints the
    // colours with the new set.
    if (modelo()) modelo()->refresh();
}

// A row out of range, including -1 when there is no current row, changes nothing and returns
// false. An empty code is stored as a null value, not an empty string.
bool TFrmRelacionaExtra::defineCodigo(int linha, const QString& codigo) {
    if (linha < 0 || linha >= grade().rowCount()) return false;
    grade().setValue(linha, QStringLiteral("BALCO_TCE"), codigo.isEmpty() ? db::Value() : db::Value(codigo));
    modelo()->refresh();
    return true;
}

// The lookup's status line shows "BALCO - DESCRICAO" of the current row. Cancelling, or leaving no
// current row in the lookup, keeps the cell as it was. Returns true to mark the key as handled.
bool TFrmRelacionaExtra::teclaF2() {
    const int linha = linhaAtual();
    TFrmPesquisaTCE pesquisa(dm());
    pesquisa.VarLISTA = QStringLiteral("EXTRA_ORC");
    pesquisa.lblTitulo->setText(QStringLiteral("Relação de Conta Extra-Orçamentária do SIM"));
    if (linha >= 0)
        pesquisa.lblStatus->setText(grade().value(linha, QStringLiteral("BALCO")).toString() +
                                    QStringLiteral(" - ") +
                                    grade().value(linha, QStringLiteral("DESCRICAO")).toString());
    if (exibeDialogo(&pesquisa) == QDialog::Accepted && pesquisa.temLinhaAtual())
        defineCodigo(linha, pesquisa.codigoAtual());
    // The table is reloaded even after a cancel, because the lookup can insert, edit or import
    // rows in the same file.
    carregaTabelaTCE();
    return true;
}

// The out-of-table check applies only to the BALCO_TCE cell of an unmarked row that has a code.
// The code is compared after sim::SoDigitos against the set loaded from the table.
void TFrmRelacionaExtra::cores(const QModelIndex& index, bool marcada, QColor* fundo, QColor* texto) const {
    coresBase(*this, index, marcada, QStringLiteral("BALCO_TCE"), fundo, texto);
    const int c = grade().columnIndex(QStringLiteral("BALCO_TCE"));
    if (marcada || index.column() != c) return;
    const QString codigo = grade().value(index.row(), c).toString();
    if (!codigo.trimmed().isEmpty() && !codigos_.contains(sim::SoDigitos(codigo))) *fundo = kCorForaDaTabela;
}

// ---------------------------------------------------------------- resource sources

TFrmRelacionaFonteRecurso::TFrmRelacionaFonteRecurso(Tdm& dm, QWidget* parent)
    : TTelaGradeCodigos(dm, registers::gradeFonteRecurso(), configFonte(), parent) {}

QString TFrmRelacionaFonteRecurso::sql(bool somenteNaoPreenchidos) const {
    return registers::fonteRecursoSql(somenteNaoPreenchidos);
}

// Resource sources use only the base colour rules; there is no court-table lookup, so
// kCorForaDaTabela never appears here.
void TFrmRelacionaFonteRecurso::cores(const QModelIndex& index, bool marcada, QColor* fundo,
                                      QColor* texto) const {
    coresBase(*this, index, marcada, QStringLiteral("FONGRUPOTCE"), fundo, texto);
}

} // namespace velm::app
